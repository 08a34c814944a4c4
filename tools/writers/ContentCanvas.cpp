/*
 * Provides an offscreen 32-bit drawing surface and helpers that paint gradients, ellipses and
 * text. The helpers take no target, so an OffscreenCanvas is constructed first to make its world
 * current, and Take is called before it is destroyed. Canvases that overlap in lifetime must be
 * destroyed in reverse order, because each restores the world it found.
 */
#include "writers/ContentCanvas.h"

#include "toolbox/Font.h"

#include <algorithm>
#include <cmath>

namespace Content::Canvas {

OffscreenCanvas::OffscreenCanvas(int width, int height) : width_(width), height_(height)
{
    GetGWorld(&saved_, &savedDevice_);
    Rect bounds{0, 0, int16_t(height), int16_t(width)};
    NewGWorld(&world_, 32, &bounds, 0);
    SetGWorld(world_, nullptr);
}

OffscreenCanvas::~OffscreenCanvas()
{
    // The saved world comes back first, so the current world is never a disposed one.
    SetGWorld(saved_, savedDevice_);
    DisposeGWorld(world_);
}

CardImage OffscreenCanvas::Take() const { return {width_, height_, world_->pixels.data}; }

uint32_t Opaque(uint32_t rgb) { return 0xFF000000 | rgb; }

// Expects t from 0 to 1; the result has a zero top byte, which callers here fill with Opaque.
uint32_t Lerp(uint32_t a, uint32_t b, float t)
{
    auto channel = [&](int shift) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        return uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void FillGradient(int top, int bottom, uint32_t from, uint32_t to, int bands)
{
    for (int i = 0; i < bands; i++) {
        // Neighbouring bands share an edge, so uneven heights leave no gaps: 10 rows in 3 bands
        // split at 3 and 6.
        const int y0 = top + (bottom - top) * i / bands, y1 = top + (bottom - top) * (i + 1) / bands;
        _FillRect(0, y0, kWidth, y1, Opaque(Lerp(from, to, float(i) / float(std::max(bands - 1, 1)))));
    }
}

void FillEllipse(int cx, int cy, int rx, int ry, uint32_t rgb)
{
    for (int y = -ry; y <= ry; y++) {
        const float f = 1 - float(y * y) / float(ry * ry);
        const int half = int(std::lround(float(rx) * std::sqrt(std::max(f, 0.0f))));
        // The right edge is exclusive, hence the + 1; the middle row is 2 * rx + 1 pixels wide.
        _FillRect(cx - half, cy + y, cx + half + 1, cy + y + 1, Opaque(rgb));
    }
}

int BigTextWidth(const std::string& text, int scale) { return TextWidthC(text.c_str()) * scale; }

void DrawBigText(int left, int baseline, const std::string& text, int scale, uint32_t rgb)
{
    int pen = left;
    for (char ch : text) {
        const Mirel::Font::Glyph& glyph = Mirel::Font::GetGlyph(uint8_t(ch));
        const int boxLeft = pen - Mirel::Font::kPenOffsetX * scale;
        const int boxTop = baseline - Mirel::Font::kPenOffsetY * scale;
        // Bit 0 is the leftmost column, and each set bit becomes a square of scale by scale
        // pixels.
        for (int r = 0; r < Mirel::Font::kGlyphRows; r++)
            for (int c = 0; c < Mirel::Font::kGlyphBoxWidth; c++)
                if (uint16_t(glyph.rows[r]) & (1u << c))
                    _FillRect(boxLeft + c * scale, boxTop + r * scale, boxLeft + (c + 1) * scale,
                              boxTop + (r + 1) * scale, Opaque(rgb));
        pen += (glyph.advance + Mirel::Font::kCharSpacing) * scale;
    }
}

void DrawText(int left, int baseline, const std::string& text, uint32_t rgb, uint32_t background)
{
    RGBForeColor24(rgb);
    RGBBackColor24(background);
    MoveTo(int16_t(left), int16_t(baseline));
    DrawStringC(text.c_str());
}

}  // namespace Content::Canvas
