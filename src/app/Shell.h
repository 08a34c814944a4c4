// Process-wide state of the application shell: the window, the GL context, the
// drawable size and the data folder.
#pragma once

#include "toolbox/Files.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

extern SDL_Window* gSDLWindow;
extern SDL_GLContext gGLContext;
extern int32_t gWindowWidth;
extern int32_t gWindowHeight;
extern FSSpec gDataSpec;

// The 640 x 480 screen port and its pixels: the 2D backdrop the renderer shows.
extern GWorldPtr gCoverWindow;
extern uint32_t* gCoverWindowPixPtr;

// Reads the GL drawable size of the window into gWindowWidth and gWindowHeight.
void RefreshDrawableSize();
