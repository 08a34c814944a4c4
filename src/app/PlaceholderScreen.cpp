/*
 * Repeats input, a clear and swap, and the frame clock, at least once; without a GL context the
 * loop still runs, undrawn.
 */
#include "app/PlaceholderScreen.h"

#include "app/FrameClock.h"
#include "app/Shell.h"
#include "input/Input.h"

#include <SDL_opengl.h>

void RunPlaceholderScreen(float red, float green, float blue)
{
    do {
        UpdateInput();
        if (gGLContext) {
            glClearColor(red, green, blue, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(gSDLWindow);
        }
        CalcFramesPerSecond();
    } while (!UserWantsOut());
}
