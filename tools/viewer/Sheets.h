// The viewer's two pictures. Both expect a started session (Session.h) whose window
// is the picture's size, and write the picture as a PNG file.
#pragma once

#include <filesystem>

namespace Viewer {

// Every model of the model file in a grid, each framed by its bounding box.
inline constexpr int kModelSheetWidth = 1024;
inline constexpr int kModelSheetHeight = 768;
void DrawModelSheet(const std::filesystem::path& modelFile, const std::filesystem::path& outFile);

// Three poses of the skeleton type side by side, seen from the front left.
inline constexpr int kCreatureSheetWidth = 1200;
inline constexpr int kCreatureSheetHeight = 480;
void DrawCreatureSheet(int skeletonType, const std::filesystem::path& outFile);

// The island through the play area's camera at six places (the start, the lava field,
// a pond, a nest, a portal, a pack of enemies): <out folder>/island-<place>.png, each
// the 3D pane of a window of this size.
inline constexpr int kIslandViewWidth = 1280;
inline constexpr int kIslandViewHeight = 960;
void DrawIslandViews(const std::filesystem::path& outFolder);

}  // namespace Viewer
