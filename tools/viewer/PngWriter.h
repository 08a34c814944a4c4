// A minimal PNG encoder for the viewer's screenshots: 8-bit RGB, no filtering, the
// image data in stored (uncompressed) deflate blocks, so no compression library is
// needed. The screenshot script recompresses the files with ImageMagick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Viewer {

// rgb holds height rows of width RGB triples, top row first. False when the file
// cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace Viewer
