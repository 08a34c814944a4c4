/*
 * Copies rectangles of 32-bit pixels, without scaling, between two buffers. CopyBits and
 * DrawPicture each describe their source and destination as a Transfer, TransferPixels clips and
 * copies, and the rectangle it returns is added to the damage of the current port.
 * DumpGWorldToGWorld wraps CopyBits, switching ports for the copy and making the saved port
 * current again even when the copy throws.
 */
#include "toolbox/QuickDrawState.h"
#include "toolbox/Toolbox.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace Mirel::QuickDraw;

namespace {

int RectWidth(const Rect& r) { return int(r.right) - r.left; }
int RectHeight(const Rect& r) { return int(r.bottom) - r.top; }

// One block transfer between two pixel buffers. Rectangles are in the coordinates of
// their buffer's bounds; the part that falls outside either buffer is dropped, so a
// caller's rectangle can never make us read or write outside the pixels.
struct Transfer {
    // First byte of the top-left pixel. Rows follow each other without padding, so a row is
    // srcWidth x 4 bytes.
    const uint8_t* src;
    int srcWidth, srcHeight;  // pixels
    // Its top-left corner is the coordinate of pixel (0, 0); only that corner is used, the extent
    // comes from the width and height above.
    Rect srcBounds;
    uint8_t* dst;
    int dstWidth, dstHeight;
    Rect dstBounds;
};

// Returns the destination rectangle actually written (empty when nothing was).
Rect TransferPixels(const Transfer& t, const Rect& srcRect, const Rect& dstRect, bool skipBackColor)
{
    // Source and destination positions relative to their buffers.
    int sx = srcRect.left - t.srcBounds.left;
    int sy = srcRect.top - t.srcBounds.top;
    int dx = dstRect.left - t.dstBounds.left;
    int dy = dstRect.top - t.dstBounds.top;
    int w = RectWidth(dstRect);
    int h = RectHeight(dstRect);

    // Moves both starts forward by the same amount until neither is negative, so source and
    // destination pixels stay paired. With sx = -3 and dx = -5 the shift is 5: sx becomes 2, dx
    // becomes 0 and the width loses 5.
    auto clipStart = [&](int& a, int& b) {
        int shift = std::max(0, std::max(-a, -b));
        a += shift;
        b += shift;
        return shift;
    };
    w -= clipStart(sx, dx);
    h -= clipStart(sy, dy);
    // Cuts the far end to what is left in each buffer. A start beyond a buffer's edge leaves a
    // negative remainder, which the test below treats as nothing to copy.
    w = std::min({w, t.srcWidth - sx, t.dstWidth - dx});
    h = std::min({h, t.srcHeight - sy, t.dstHeight - dy});
    if (w <= 0 || h <= 0)
        return Rect{0, 0, 0, 0};

    // In the byte order of the pixels, so the comparison includes alpha: a pixel with the
    // background's RGB but another alpha is still copied.
    const uint8_t back[4] = {uint8_t(gBackColor >> 24), uint8_t(gBackColor >> 16), uint8_t(gBackColor >> 8),
                             uint8_t(gBackColor)};
    for (int row = 0; row < h; row++) {
        const uint8_t* s = t.src + ((size_t(sy + row) * size_t(t.srcWidth)) + size_t(sx)) * 4;
        uint8_t* d = t.dst + ((size_t(dy + row) * size_t(t.dstWidth)) + size_t(dx)) * 4;
        if (!skipBackColor) {
            // Source and destination may be the same pixmap, and memmove allows the two spans of a
            // row to overlap.
            std::memmove(d, s, size_t(w) * 4);
            continue;
        }
        for (int col = 0; col < w; col++, s += 4, d += 4) {
            if (std::memcmp(s, back, 4) != 0)
                std::memcpy(d, s, 4);
        }
    }
    // Back from buffer positions to the coordinates of the destination's bounds, which is what
    // damage is kept in.
    return Rect{int16_t(dy + t.dstBounds.top), int16_t(dx + t.dstBounds.left), int16_t(dy + t.dstBounds.top + h),
                int16_t(dx + t.dstBounds.left + w)};
}

Transfer MakeTransfer(const Mirel::ARGBPixmap& src, const Rect& srcBounds, Mirel::ARGBPixmap& dst,
                      const Rect& dstBounds)
{
    return Transfer{src.data.data(), src.width, src.height, srcBounds,
                    dst.data.data(), dst.width, dst.height, dstBounds};
}

}  // namespace

void CopyBits(const PixMap* srcBits, PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              void* /*maskRgn*/)
{
    if (RectWidth(*srcRect) != RectWidth(*dstRect) || RectHeight(*srcRect) != RectHeight(*dstRect))
        ReportUnimplemented("CopyBits", "can only copy between rects of same dimensions", 2);
    if (mode != srcCopy && mode != transparent)
        ReportUnimplemented("CopyBits", "unsupported CopyBits mode " + std::to_string(mode), 2);

    GrafPtr port = RequireCurrentPort("CopyBits");
    Transfer t = MakeTransfer(*srcBits->pixmap, srcBits->bounds, *dstBits->pixmap, dstBits->bounds);
    Rect written = TransferPixels(t, *srcRect, *dstRect, mode == transparent);
    DamageRect(port, written);
}

void DumpGWorldToGWorld(GWorldPtr src, GWorldPtr dst, const Rect* srcRect, const Rect* dstRect)
{
    GrafPtr saved = gCurrentPort;

    // The colours belong to no port, so black and white remain set after this function returns. A
    // null src or dst gets through SetGWorld and is reported by the handle checks below.
    SetGWorld(dst, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);
    SetGWorld(src, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);

    PixMapHandle srcMap = GetGWorldPixMap(src);
    PixMapHandle dstMap = GetGWorldPixMap(dst);
    const char* failure = nullptr;
    if (!srcMap || !*srcMap)
        failure = "Source PixMap Handle or Ptr = Null?! - DumpGWorldToGWorld:107";
    else if (!dstMap || !*dstMap)
        failure = "Dest PixMap Handle or Ptr = Null?! - DumpGWorldToGWorld:110";
    if (failure) {
        SetGWorld(saved, nullptr);
        throw std::runtime_error(failure);
    }

    try {
        CopyBits(*srcMap, *dstMap, srcRect, dstRect, srcCopy, nullptr);
    } catch (...) {
        SetGWorld(saved, nullptr);
        throw;
    }
    SetGWorld(saved, nullptr);
}

void DrawPicture(PicHandle picture, const Rect* dstRect)
{
    const Picture& pic = **picture;
    const Rect& frame = pic.picFrame;
    if (RectWidth(frame) != RectWidth(*dstRect) || RectHeight(frame) != RectHeight(*dstRect))
        ReportUnimplemented("DrawPicture", "we only support dstRect with the same width/height as the source picture", 2);

    GrafPtr port = RequireCurrentPort("DrawPicture");
    // The frame serves as both source rectangle and source bounds, so the copy starts at the
    // picture's first pixel wherever the frame lies.
    Transfer t{pic.pixels, RectWidth(frame), RectHeight(frame), frame,
               port->pixels.data.data(), port->pixels.width, port->pixels.height, port->portRect};
    Rect written = TransferPixels(t, frame, *dstRect, false);
    DamageRect(port, written);
}
