/*
 * Encodes a buffer of A, R, G, B bytes as a TGA image in memory and optionally writes it to disk.
 * EncodeTGA checks the options, converts each pixel to its stored form, puts the rows in file
 * order, and then emits header, palette and pixel data. EncodeRunLength packs the converted pixels
 * when the image type asks for it, so it works on whole stored pixels of one to four bytes.
 * WriteTGAFile is a thin layer that adds the folder and the file.
 */
#include "writers/TGAWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace TGAWriter {

namespace {

// Added to a base type it selects the packed variant: 1, 2 and 3 become 9, 10 and 11.
constexpr uint8_t kRunLengthBit = 8;

void PutU16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

// The weights add up to 1000, so white stays 255, and the 500 rounds to nearest. Pure red gives
// (76245 + 500) / 1000 = 76.
uint8_t Luminance(const uint8_t* argb)
{
    return uint8_t((299u * argb[1] + 587u * argb[2] + 114u * argb[3] + 500u) / 1000u);
}

}  // namespace

// Emits packets of a header byte and pixels. The top bit marks a run, which stores its pixel once;
// the low seven bits hold the count minus one, which limits a packet to 128 pixels. A row A A A B
// C C becomes 82 A, 00 B, 81 C. Packets never cross a row end, as each row starts afresh.
std::vector<uint8_t> EncodeRunLength(const std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel)
{
    const size_t bpp = size_t(bytesPerPixel);
    std::vector<uint8_t> out;
    for (int y = 0; y < height; y++) {
        const uint8_t* row = pixels.data() + size_t(y) * size_t(width) * bpp;
        auto same = [&](int a, int b) { return std::memcmp(row + size_t(a) * bpp, row + size_t(b) * bpp, bpp) == 0; };
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 128 && same(x, x + run))
                run++;
            if (run >= 2) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                out.insert(out.end(), row + size_t(x) * bpp, row + size_t(x + 1) * bpp);
                x += run;
                continue;
            }
            // Literal pixels up to the next pair of equal neighbours.
            int count = 1;
            // Stops before a pixel that equals its right neighbour, so that the pair can open a
            // run packet. The last pixel of a row has no such neighbour and joins the literal.
            while (x + count < width && count < 128 && !(x + count + 1 < width && same(x + count, x + count + 1)))
                count++;
            out.push_back(uint8_t(count - 1));
            out.insert(out.end(), row + size_t(x) * bpp, row + size_t(x + count) * bpp);
            x += count;
        }
    }
    return out;
}

std::vector<uint8_t> EncodeTGA(int width, int height, const std::vector<uint8_t>& argb, const Options& options)
{
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        throw std::invalid_argument("EncodeTGA: image size out of range");
    const size_t pixelCount = size_t(width) * size_t(height);
    // An empty image is accepted if its buffer is empty too; it yields a header without pixel
    // data.
    if (argb.size() != pixelCount * 4)
        throw std::invalid_argument("EncodeTGA: pixel buffer does not match the size");

    // Type 10 splits into base type 2 with run lengths. A type of 8 leaves base 0 and is rejected
    // below.
    const uint8_t baseType = uint8_t(options.imageType & ~kRunLengthBit);
    const bool runLength = options.imageType & kRunLengthBit;
    if (baseType < 1 || baseType > 3 || (options.imageType & ~(kRunLengthBit | 3)))
        throw std::invalid_argument("EncodeTGA: image type must be 1, 2, 3, 9, 10 or 11");
    const int bits = options.bitsPerPixel;
    // Only true colour offers a choice of depth; palette indices and grey values take one byte
    // each.
    if (baseType == 2 ? (bits != 16 && bits != 24 && bits != 32) : bits != 8)
        throw std::invalid_argument("EncodeTGA: unsupported depth for this image type");
    const int bytesPerPixel = bits / 8;

    // Pixels in file form, rows top first for now.
    std::vector<uint8_t> pixels(pixelCount * size_t(bytesPerPixel));
    std::vector<uint8_t> palette;
    std::map<uint32_t, uint8_t> paletteIndex;
    for (size_t i = 0; i < pixelCount; i++) {
        const uint8_t* s = &argb[i * 4];
        uint8_t* d = &pixels[i * size_t(bytesPerPixel)];
        if (baseType == 3) {
            d[0] = Luminance(s);
        } else if (baseType == 1) {
            // Alpha is left out of the key, so pixels that differ only in alpha share a palette
            // entry.
            const uint32_t rgb = (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | s[3];
            auto it = paletteIndex.find(rgb);
            if (it == paletteIndex.end()) {
                // An index is one byte. The check sits in the branch for new colours, so an image
                // with exactly 256 colours passes and the 257th throws.
                if (paletteIndex.size() == 256)
                    throw std::invalid_argument("EncodeTGA: more than 256 colours for a colour-mapped image");
                // The new index is the map's size before insertion, which is also the entry's
                // position in the palette. The palette thus lists colours by first appearance,
                // stored blue, green, red.
                it = paletteIndex.emplace(rgb, uint8_t(paletteIndex.size())).first;
                palette.insert(palette.end(), {s[3], s[2], s[1]});
            }
            d[0] = it->second;
        } else if (bits == 16) {
            // Keeps the top five bits of each colour and turns alpha into one bit, set from 128
            // up. Opaque red gives 0xFC00, stored low byte first as 00 FC.
            const unsigned x = ((s[1] >> 3) << 10) | ((s[2] >> 3) << 5) | (s[3] >> 3) | (s[0] >= 128 ? 0x8000 : 0);
            d[0] = uint8_t(x & 0xFF);
            d[1] = uint8_t(x >> 8);
        } else {
            d[0] = s[3];
            d[1] = s[2];
            d[2] = s[1];
            if (bits == 32)
                d[3] = s[0];
        }
    }

    // Rows are swapped in place, outermost pair first; the middle row of an odd height stays put.
    // This has to happen before packing, because packed rows differ in length and could not be
    // swapped.
    if (!options.topDown) {
        const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
        for (int top = 0, bottom = height - 1; top < bottom; top++, bottom--)
            std::swap_ranges(pixels.begin() + long(size_t(top) * rowBytes),
                             pixels.begin() + long(size_t(top + 1) * rowBytes),
                             pixels.begin() + long(size_t(bottom) * rowBytes));
    }

    // Zero unless the image is colour-mapped, since nothing else fills the palette.
    const unsigned paletteCount = unsigned(palette.size() / 3);
    std::vector<uint8_t> out;
    out.push_back(0);                          // no image id field
    out.push_back(baseType == 1 ? 1 : 0);      // colour map present
    out.push_back(options.imageType);
    PutU16(out, 0);                            // first palette entry
    PutU16(out, paletteCount);
    out.push_back(baseType == 1 ? 24 : 0);     // palette bits per entry
    PutU16(out, 0);                            // x origin
    PutU16(out, 0);                            // y origin
    PutU16(out, unsigned(width));
    PutU16(out, unsigned(height));
    out.push_back(uint8_t(bits));
    // Bit 0x20 says that the first stored row is the top one, so it must agree with the flip
    // above. The low bits give the number of alpha bits per pixel.
    uint8_t descriptor = options.topDown ? 0x20 : 0x00;
    if (baseType == 2 && bits == 32)
        descriptor |= 8;                       // 8 alpha bits
    else if (baseType == 2 && bits == 16)
        descriptor |= 1;                       // 1 alpha bit
    out.push_back(descriptor);

    // The palette goes between the 18-byte header and the pixels, and is never packed.
    out.insert(out.end(), palette.begin(), palette.end());
    if (runLength) {
        std::vector<uint8_t> packed = EncodeRunLength(pixels, width, height, bytesPerPixel);
        out.insert(out.end(), packed.begin(), packed.end());
    } else {
        out.insert(out.end(), pixels.begin(), pixels.end());
    }
    return out;
}

void WriteTGAFile(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& argb,
                  const Options& options)
{
    // Encoding comes first, so an image that is refused neither creates a folder nor truncates an
    // existing file.
    std::vector<uint8_t> bytes = EncodeTGA(width, height, argb, options);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that could not be opened also leaves the stream in a failed state and ends up here.
    if (!out)
        throw std::runtime_error("WriteTGAFile: cannot write " + path.string());
}

}  // namespace TGAWriter
