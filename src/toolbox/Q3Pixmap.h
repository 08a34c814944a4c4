// Decoded texture image of a 3DMF texture shader.
#pragma once

#include <cstdint>

enum : uint32_t {
    kQ3PixelTypeRGB32 = 0,
    kQ3PixelTypeARGB32 = 1,
    kQ3PixelTypeRGB16 = 2,
    kQ3PixelTypeARGB16 = 3,
    kQ3PixelTypeRGBA32 = 6,  // only edge padding knows it
};

enum : uint32_t {
    kQ3EndianBig = 0,
    kQ3EndianLittle = 1,
};

struct TQ3Pixmap {
    uint8_t* image;     // "IMAG" block of height x rowBytes bytes
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;  // width x bytes per pixel: rows are packed
    uint32_t pixelSize; // bits per pixel
    uint32_t pixelType;
    uint32_t bitOrder;  // always 0
    uint32_t byteOrder; // kQ3EndianBig or kQ3EndianLittle
};

// Gives fully transparent texels the colour (without alpha) of visible texels up to
// 8 texels away, so filtering an alpha-tested texture shows no dark fringes.
void EdgePadding(TQ3Pixmap* pixmap);
