/*
 * Turns a TGA file held in memory into a block of pixels. DecodeTGA parses the header, takes the
 * palette if there is one, and gathers the pixel data in a byte vector, unpacking run-length
 * packets on the way. Rows are then put top first, palette indices become BGR colours and, on
 * request, the pixels become ARGB. The stages update a local copy of the header as they go, and
 * the ARGB step picks its case from the depth left there, so their order matters.
 */
#include "images/ImageChecks.h"
#include "images/TGA.h"
#include "toolbox/Memory.h"
#include "toolbox/QuickDraw.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The largest pixel count whose ARGB form, with a picture header in front, still fits
// in one memory block (block sizes are signed 32-bit).
constexpr uint64_t kMaxPixelCount = (uint64_t(std::numeric_limits<int32_t>::max()) - sizeof(Picture)) / 4;

// Needs 18 readable bytes at p. The fields are copied one by one because the struct has padding
// that the file has not: the colour count sits at odd offset 5.
TGAHeader ParseHeader(const uint8_t* p)
{
    // Low byte first, whatever the host's byte order: bytes 0x40 0x01 give 320.
    auto u16 = [p](size_t at) { return uint16_t(p[at] | (p[at + 1] << 8)); };
    TGAHeader h{};
    h.idFieldLength = p[0];
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.paletteOriginLo = p[3];
    h.paletteOriginHi = p[4];
    h.paletteColorCount = u16(5);
    h.paletteBitsPerColor = p[7];
    h.xOrigin = u16(8);
    h.yOrigin = u16(10);
    h.width = u16(12);
    h.height = u16(14);
    h.bpp = p[16];
    h.imageDescriptor = p[17];
    return h;
}

// Run-length packets: a header byte h gives a count (h & 0x7F) + 1; with bit 0x80 one
// pixel follows and is repeated, otherwise count literal pixels follow. Every packet is
// checked against both ends, so a stream that stops early or overshoots cannot make us
// read or write outside a buffer. The output grows as it is produced, so a tiny file
// that claims a huge image fails before much memory is spent.
Bytes DecompressRLE(const uint8_t* in, const uint8_t* eod, uint64_t pixelCount, size_t bytesPerPixel)
{
    Bytes out;
    // One input byte yields at most 128 pixels, so 10 remaining bytes at 3 bytes per pixel reserve
    // no more than 3840 bytes, whatever size the header claims.
    out.reserve(size_t(std::min<uint64_t>(pixelCount * bytesPerPixel, uint64_t(eod - in) * 128 * bytesPerPixel)));
    uint64_t pixelsProcessed = 0;
    while (pixelsProcessed < pixelCount) {
        IMAGE_CHECK(in < eod, "DecompressRLE", 37);
        const uint8_t packetHeader = *in++;
        const uint64_t packetLength = uint64_t(packetHeader & 0x7F) + 1;
        // A packet may not run past the image: with 90 of 100 pixels done, header 0x8F (16 pixels)
        // fails.
        IMAGE_CHECK(pixelsProcessed + packetLength <= pixelCount, "DecompressRLE", 42);

        if (packetHeader & 0x80) {
            IMAGE_CHECK(in + bytesPerPixel <= eod, "DecompressRLE", 46);
            for (uint64_t i = 0; i < packetLength; i++)
                out.insert(out.end(), in, in + bytesPerPixel);
            in += bytesPerPixel;
        } else {
            const size_t packetBytes = size_t(packetLength) * bytesPerPixel;
            IMAGE_CHECK(in + packetBytes <= eod, "DecompressRLE", 58);
            out.insert(out.end(), in, in + packetBytes);
            in += packetBytes;
        }
        pixelsProcessed += packetLength;
    }
    return out;
}

// Swaps rows pairwise from the outside in: of 5 rows, 0 and 4, then 1 and 3 trade places and row 2
// stays. With no rows, rows - 1 wraps to a huge value, and the rows > 1 test keeps the loop from
// running.
void FlipRows(Bytes& pixels, size_t rowBytes, size_t rows)
{
    for (size_t top = 0, bottom = rows - 1; rows > 1 && top < bottom; top++, bottom--)
        std::swap_ranges(pixels.begin() + long(top * rowBytes), pixels.begin() + long((top + 1) * rowBytes),
                         pixels.begin() + long(bottom * rowBytes));
}

Bytes ConvertColormappedToBGR(const Bytes& indices, const Bytes& palette, size_t bytesPerColor,
                              size_t paletteColorCount)
{
    IMAGE_CHECK(bytesPerColor == 3, "ConvertColormappedToBGR", 78);
    Bytes out(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); i++) {
        const size_t colorIndex = indices[i];
        // The index comes from the file and is checked before it addresses the palette: with 16
        // colours, index 16 fails.
        IMAGE_CHECK(colorIndex < paletteColorCount, "ConvertColormappedToBGR", 84);
        std::memcpy(&out[i * 3], &palette[colorIndex * 3], 3);
    }
    return out;
}

Bytes ConvertToARGB(const Bytes& in, int bpp, size_t pixelCount)
{
    // Refused before anything is allocated: a depth below 8 bits has no pixel bytes at
    // all, so the image size alone says nothing about the file.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        DoAssert("TGA: Unsupported bpp for conversion to RGBA", "ConvertToARGB", 172);
    Bytes out(pixelCount * 4);
    uint8_t* d = out.data();
    const uint8_t* s = in.data();
    switch (bpp) {
        case 8:
            for (size_t i = 0; i < pixelCount; i++, s += 1, d += 4) {
                // Grey is repeated in all three colours. Palette images do not get here as 8-bit,
                // since they have already been expanded to BGR.
                d[0] = 0xFF;
                d[1] = d[2] = d[3] = s[0];
            }
            break;
        case 16:
            for (size_t i = 0; i < pixelCount; i++, s += 2, d += 4) {
                // Five bits each for red, green and blue, scaled from 0..31 to 0..255: 0x4210
                // holds 16 in all three, and each becomes 131. The top bit is ignored and the
                // pixel is opaque.
                const unsigned x = unsigned(s[0]) | (unsigned(s[1]) << 8);
                d[0] = 0xFF;
                d[1] = uint8_t(((x >> 10) & 31) * 255 / 31);
                d[2] = uint8_t(((x >> 5) & 31) * 255 / 31);
                d[3] = uint8_t((x & 31) * 255 / 31);
            }
            break;
        case 24:
            for (size_t i = 0; i < pixelCount; i++, s += 3, d += 4) {
                d[0] = 0xFF;
                d[1] = s[2];
                d[2] = s[1];
                d[3] = s[0];
            }
            break;
        case 32:
            for (size_t i = 0; i < pixelCount; i++, s += 4, d += 4) {
                // The only depth whose alpha comes from the file; the others are set to 255.
                d[0] = s[3];
                d[1] = s[2];
                d[2] = s[1];
                d[3] = s[0];
            }
            break;
    }
    return out;
}

}  // namespace

OSErr DecodeTGA(const uint8_t* data, size_t size, Ptr* outPixels, TGAHeader* outHeader, bool convertToARGB)
{
    if (size < kTGAHeaderSize)
        return eofErr;
    TGAHeader header = ParseHeader(data);
    const uint8_t* in = data + kTGAHeaderSize;
    const uint8_t* eod = data + size;

    switch (header.imageType) {
        case 1: case 2: case 3: case 9: case 10: case 11: break;
        default: return badFormat;
    }
    // An ID field would lie between the header and the palette or pixels, and in already points
    // just past the header.
    IMAGE_CHECK(header.idFieldLength == 0, "ReadTGA", 240);

    // Clearing the run-length bit maps type 9 to 1, so both palette types match.
    const bool colorMapped = (header.imageType & ~kTGARunLengthBit) == 1;
    Bytes palette;
    size_t paletteColorCount = 0;
    const size_t bytesPerColor = header.paletteBitsPerColor / 8;
    if (colorMapped) {
        IMAGE_CHECK(8 == header.bpp, "ReadTGA", 249);
        // The palette must start at colour 0, because pixel values index it directly.
        IMAGE_CHECK(header.paletteOriginLo == 0 && header.paletteOriginHi == 0, "ReadTGA", 250);
        paletteColorCount = header.paletteColorCount;
        IMAGE_CHECK(paletteColorCount <= 256, "ReadTGA", 251);
        const size_t paletteBytes = paletteColorCount * bytesPerColor;
        const size_t readCount = std::min(paletteBytes, size_t(eod - in));
        IMAGE_CHECK(readCount == paletteBytes, "ReadTGA", 257);
        palette.assign(in, in + paletteBytes);
        in += paletteBytes;
    }

    // 16-bit dimensions can multiply to more pixels than a memory block can hold.
    const uint64_t pixelCount = uint64_t(header.width) * header.height;
    // Checked before any pixels are stored: 65535 x 65535 is about 4.3 billion, while the limit
    // lies below 537 million.
    IMAGE_CHECK(pixelCount <= kMaxPixelCount, "ReadTGA", __LINE__);

    const size_t bytesPerPixel = header.bpp / 8;
    Bytes pixels;
    if (header.imageType & kTGARunLengthBit) {
        pixels = DecompressRLE(in, eod, pixelCount, bytesPerPixel);
        header.imageType = uint8_t(header.imageType & ~kTGARunLengthBit);
    } else {
        const size_t pixelDataLength = size_t(pixelCount) * bytesPerPixel;
        const size_t readCount = std::min(pixelDataLength, size_t(eod - in));
        // Missing pixel data is refused, but extra bytes after it are ignored.
        IMAGE_CHECK(readCount == pixelDataLength, "ReadTGA", 273);
        pixels.assign(in, in + pixelDataLength);
    }

    // Must come before the conversions, because the row length uses the file's own bytes per
    // pixel.
    if (!(header.imageDescriptor & kTGATopDownBit)) {
        FlipRows(pixels, size_t(header.width) * bytesPerPixel, header.height);
        header.imageDescriptor |= kTGATopDownBit;
    }

    if (colorMapped) {
        pixels = ConvertColormappedToBGR(pixels, palette, bytesPerColor, paletteColorCount);
        // ConvertToARGB below chooses its case by this depth, which must now be that of the
        // palette colours and no longer the 8 bits of an index.
        header.bpp = header.paletteBitsPerColor;
        header.imageType = 2;
    }

    if (convertToARGB) {
        pixels = ConvertToARGB(pixels, header.bpp, size_t(pixelCount));
        header.imageType = kTGATypeARGB;
        header.bpp = 32;
    }

    Ptr block = NewPtr(Size(pixels.size()));
    if (!pixels.empty())
        std::memcpy(block, pixels.data(), pixels.size());
    // The outputs are written only here, so a returned error leaves both as the caller set them.
    if (outHeader)
        *outHeader = header;
    *outPixels = block;
    return noErr;
}
