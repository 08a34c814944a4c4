// The desktop icon: an egg in a portal ring, drawn from code and stored as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Content {

// The icon as RGBA bytes (R, G, B, A per pixel, top row first), size x size pixels.
std::vector<uint8_t> DrawIcon(int size);

// A PNG file (8-bit RGBA, no interlace) whose image data is stored uncompressed.
std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba);

// Writes the icon of the given size as a PNG file (folders are created).
void WriteIconFile(const std::filesystem::path& path, int size);

}  // namespace Content
