// Writes Targa (TGA) files of every kind the game's reader accepts: colour-mapped (1),
// true-colour (2) and grey-scale (3) images, raw or run-length encoded (9, 10, 11),
// rows stored bottom-up or top-down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace TGAWriter {

struct Options {
    uint8_t imageType = 2;      // 1, 2, 3, 9, 10 or 11
    uint8_t bitsPerPixel = 32;  // true colour: 16, 24 or 32; grey-scale and colour-mapped: 8
    bool topDown = false;       // rows stored top row first (descriptor bit 0x20)
};

// A TGA file from an ARGB image (4 bytes A, R, G, B per pixel, rows top first).
// 16-bit true colour keeps 5 bits per channel and sets the top bit for alpha >= 128;
// 24-bit drops alpha; grey-scale stores the luminance (R for grey pixels); colour-mapped
// builds a palette of 24-bit entries from the distinct colours (alpha dropped; at most
// 256 colours). Run-length encoded types use run packets for repeated pixels and raw
// packets otherwise, never crossing a row. Throws std::invalid_argument for a bad
// combination of type and depth, a size beyond 65535 or too many colours.
std::vector<uint8_t> EncodeTGA(int width, int height, const std::vector<uint8_t>& argb, const Options& options);

// The same, written to a file (folders are created).
void WriteTGAFile(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& argb,
                  const Options& options);

// Packs pixels of bytesPerPixel bytes each into run-length packets, row by row.
std::vector<uint8_t> EncodeRunLength(const std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel);

}  // namespace TGAWriter
