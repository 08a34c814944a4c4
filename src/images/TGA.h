// Targa (TGA) reader: colour-mapped, true-colour and grey-scale images (types 1, 2, 3),
// raw or run-length encoded (9, 10, 11), rows stored top-down or bottom-up, decoded
// into rows top first and optionally converted to 32-bit ARGB (bytes A, R, G, B).
#pragma once

#include "toolbox/Files.h"
#include "toolbox/MacTypes.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kTGAHeaderSize = 18;
constexpr uint8_t kTGATopDownBit = 0x20;
constexpr uint8_t kTGARunLengthBit = 8;
constexpr uint8_t kTGATypeARGB = 255;  // image type reported after ARGB conversion

// The 18-byte file header, fields in file order (16-bit fields are little-endian in
// the file). After a read it describes the returned pixels.
struct TGAHeader {
    uint8_t idFieldLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint8_t paletteOriginLo;
    uint8_t paletteOriginHi;
    uint16_t paletteColorCount;
    uint8_t paletteBitsPerColor;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t bpp;
    uint8_t imageDescriptor;
};

// Decodes a whole TGA file held in memory. Returns noErr and a NewPtr block of pixels
// owned by the caller; eofErr when the data is shorter than the header; badFormat
// (-206) for an image type other than 1, 2, 3, 9, 10, 11. A structurally broken
// file is an assertion failure (DoAssert) naming the failed check. outHeader may be null.
OSErr DecodeTGA(const uint8_t* data, size_t size, Ptr* outPixels, TGAHeader* outHeader, bool convertToARGB);

// The same for a file's data fork; file-system errors are returned.
OSErr ReadTGA(const FSSpec* spec, Ptr* outPixels, TGAHeader* outHeader, bool convertToARGB);
