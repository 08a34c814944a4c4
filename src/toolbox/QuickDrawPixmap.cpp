/*
 * Allocates packed pixel buffers and converts single pixels between 0xAARRGGBB values and A, R, G,
 * B bytes, checking coordinates on each access.
 */
#include "toolbox/QuickDraw.h"

#include <stdexcept>

namespace Mirel {

ARGBPixmap::ARGBPixmap(int32_t w, int32_t h) : width(w), height(h)
{
    // Tested before the casts below, which would turn a negative size into a huge one.
    if (w < 0 || h < 0)
        throw std::invalid_argument("ARGBPixmap: negative dimensions");
    data.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < data.size(); i += 4) {
        data[i + 0] = 0xFF;
        data[i + 1] = 0xFF;
        data[i + 2] = 0x00;
        data[i + 3] = 0xFF;
    }
}

void ARGBPixmap::Plot(int32_t x, int32_t y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("ARGBPixmap::Plot: out of bounds");
    uint8_t* p = GetPixelAddress(x, y);
    // Shifting fixes the byte order on any host: 0xFF102030 is stored as FF 10 20 30.
    p[0] = uint8_t(color >> 24);
    p[1] = uint8_t(color >> 16);
    p[2] = uint8_t(color >> 8);
    p[3] = uint8_t(color);
}

uint32_t ARGBPixmap::GetPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("ARGBPixmap::GetPixel: out of bounds");
    const uint8_t* p = &data[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace Mirel
