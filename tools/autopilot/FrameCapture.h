// Frames of a drawn game saved as pictures, for a time-lapse of the autopilot's play.
#pragma once

#include <filesystem>

namespace Autopilot {

// Writes the window's last drawn frame to `file` as a binary PPM (P6), top row first.
// Throws std::runtime_error when the file cannot be written.
void SaveDrawnFrame(const std::filesystem::path& file);

}  // namespace Autopilot
