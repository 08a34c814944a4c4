// Start-up of the viewer as the game starts up: the toolbox's file layer and screen
// port, default preferences, an SDL window with a GL 2.0 compatibility context, the
// model, skeleton and object managers, and a view whose lights the caller chooses.
#pragma once

#include "render/QD3DSupport.h"

#include <filesystem>

namespace Viewer {

// Everything up to and including the GL context; the window is exactly width x height
// drawable pixels. The data folder's "Skeletons" item becomes gDataSpec, as in the
// game. Throws std::runtime_error when SDL cannot give a window or context.
void StartSession(const std::filesystem::path& dataFolder, int width, int height);

// Releases the model groups, skeleton types, objects and the view, and closes SDL.
void StopSession();

// Directional key and fill lights, given as the directions the light travels.
struct Lighting {
    TQ3Vector3D key;
    TQ3Vector3D fill;
    float ambient = 0.35f;
};

// The view of the session (replacing any earlier one): no fog, no backdrop pane.
QD3DViewInfo* MakeView(const Lighting& lighting, TQ3ColorRGBA clearColor);

}  // namespace Viewer
