// A stand-in creature for trying the creature sheet before the real ones exist: two
// boxes on two joints (a textured body and a head on a neck joint) with animations
// of two keyframes each, written with the game's skeleton writer.
#pragma once

#include <filesystem>

namespace Viewer {

// Writes the creature's resource file and model into <dataFolder>/Skeletons as the
// files of the skeleton type (0..5).
void WriteTestCreature(const std::filesystem::path& dataFolder, int skeletonType);

}  // namespace Viewer
