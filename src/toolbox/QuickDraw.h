// QuickDraw-style 2D surfaces: ports (offscreen worlds) owning a 32-bit ARGB pixel
// buffer, a current port, foreground and background colours, a pen, rectangles, lines,
// a built-in bitmap font, CopyBits between ports and DrawPicture of decoded images.
// Pixels are 4 bytes A, R, G, B (0xAARRGGBB stored big-endian), rows packed, top row
// first. Every drawing call adds the rectangle it touched to the current port's damage,
// which the renderer uploads to the backdrop texture and then clears.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;  // one past the last row
    int16_t right;   // one past the last column
};

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

namespace Mirel {

// A width x height block of ARGB pixels; a new one is opaque magenta.
class ARGBPixmap {
public:
    ARGBPixmap(int32_t width, int32_t height);

    int32_t width;
    int32_t height;
    std::vector<uint8_t> data;

    // Writes one pixel; throws std::out_of_range outside the pixmap.
    void Plot(int32_t x, int32_t y, uint32_t color);
    uint32_t GetPixel(int32_t x, int32_t y) const;
    uint8_t* GetPixelAddress(int32_t x, int32_t y) { return &data[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
};

}  // namespace Mirel

// Stands in for the classic PixMap: baseAddr is replaced by the port's ARGBPixmap.
struct PixMap {
    Rect bounds;
    int16_t pixelSize;  // always 32
    int16_t rowBytes;   // width x 4 with the top bit set
    Mirel::ARGBPixmap* pixmap;
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

struct GrafPort {
    Rect portRect;
    GrafPort* port;  // what SetGWorld makes current
    Mirel::ARGBPixmap pixels;
    Boolean damaged;
    Rect damageRegion;
    PixMap macpm;
    PixMap* macpmPtr;  // its address is the port's PixMapHandle
};
using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;
using GDHandle = void**;

// In-memory picture: this header, then width x height ARGB pixels in the same block;
// pixels points at them.
struct Picture {
    int16_t picSize;  // always -1
    Rect picFrame;    // (0, 0, height, width)
    uint8_t* pixels;
};
using PicPtr = Picture*;
using PicHandle = Picture**;

// Classic colour constants for ForeColor and BackColor.
enum : int32_t {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

// CopyBits transfer modes.
enum : int16_t {
    srcCopy = 0,
    transparent = 36,
};

constexpr int kScreenPortWidth = 640;
constexpr int kScreenPortHeight = 480;

namespace Mirel::QuickDraw {

// Part of the toolbox start-up: creates the screen port, makes it current and resets
// the colours and the pen.
void Init();

}  // namespace Mirel::QuickDraw

// Ports
void InitScreenPort();
GWorldPtr GetScreenPort();
PixMapHandle GetGWorldPixMap(GWorldPtr port);
Ptr GetPixBaseAddr(PixMapHandle pm);
OSErr NewGWorld(GWorldPtr* offscreenGWorld, int16_t pixelDepth, const Rect* boundsRect, uint32_t flags);
void DisposeGWorld(GWorldPtr port);
void GetGWorld(CGrafPtr* port, GDHandle* gdh);
void SetGWorld(CGrafPtr port, GDHandle gdh);
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);

// Colours and pen
void ForeColor(int32_t color);
void BackColor(int32_t color);
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void RGBForeColor24(uint32_t rgb);  // 0xRRGGBB, made opaque
void RGBBackColor24(uint32_t rgb);
uint32_t GetForeColor24();  // current colours as 0xAARRGGBB
uint32_t GetBackColor24();
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void MoveTo(int16_t x, int16_t y);
void GetPenPosition(int32_t* x, int32_t* y);

// Drawing into the current port
void _FillRect(int left, int top, int right, int bottom, uint32_t color);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void FrameRect(const Rect* r);
void LineTo(int16_t x, int16_t y);
void DrawStringC(const char* text);
int16_t TextWidthC(const char* text);
void DrawPicture(PicHandle picture, const Rect* dstRect);
void CopyBits(const PixMap* srcBits, PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              void* maskRgn);
void DumpGWorldToGWorld(GWorldPtr src, GWorldPtr dst, const Rect* srcRect, const Rect* dstRect);

// Damage of the current port, read and cleared by the renderer.
Boolean IsPortDamaged();
void GetPortDamageRegion(Rect* r);
void ClearPortDamage();
void DamagePortRegion(const Rect* r);
