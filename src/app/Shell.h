// Process-wide state of the application shell: the window, the GL context, the
// drawable size and the data folder.
#pragma once

#include "toolbox/Files.h"

#include <SDL.h>

extern SDL_Window* gSDLWindow;
extern SDL_GLContext gGLContext;
extern int32_t gWindowWidth;
extern int32_t gWindowHeight;
extern FSSpec gDataSpec;

// Reads the GL drawable size of the window into gWindowWidth and gWindowHeight.
void RefreshDrawableSize();
