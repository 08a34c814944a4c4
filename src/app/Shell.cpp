/*
 * Defines the shell's globals; the size starts at 640 x 480, and RefreshDrawableSize leaves it
 * alone without a window.
 */
#include "app/Shell.h"

SDL_Window* gSDLWindow = nullptr;
SDL_GLContext gGLContext = nullptr;
int32_t gWindowWidth = 640;
int32_t gWindowHeight = 480;
FSSpec gDataSpec{};
GWorldPtr gCoverWindow = nullptr;
uint32_t* gCoverWindowPixPtr = nullptr;

void RefreshDrawableSize()
{
    if (gSDLWindow)
        SDL_GL_GetDrawableSize(gSDLWindow, &gWindowWidth, &gWindowHeight);
}
