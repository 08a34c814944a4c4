#include "input/WindowModes.h"

#include "app/Shell.h"
#include "frontend/Prefs.h"

namespace {

bool IsOnPreferredDisplay()
{
    return SDL_GetWindowDisplayIndex(gSDLWindow) == int(gGamePrefs.preferredDisplay);
}

void CentreOnPreferredDisplay()
{
    int position = int(SDL_WINDOWPOS_CENTERED_DISPLAY(gGamePrefs.preferredDisplay));
    SDL_SetWindowPosition(gSDLWindow, position, position);
}

}  // namespace

void SetFullscreenMode(bool moveToPreferredDisplay)
{
    if (!gSDLWindow)
        return;

#ifdef __EMSCRIPTEN__
    // A page may take the screen only inside a key or click handler, so SDL defers the
    // request to the next key, whose handler then resizes the canvas under the game and
    // swallows the key (Escape never paused). The page keeps its canvas size.
    const bool fullscreen = false;
#else
    const bool fullscreen = gGamePrefs.fullscreen;
#endif
    if (fullscreen) {
        if (moveToPreferredDisplay && !IsOnPreferredDisplay()) {
            // A fullscreen window cannot move between displays: leave fullscreen first.
            SDL_SetWindowFullscreen(gSDLWindow, 0);
            MoveToPreferredDisplay();
        }
        SDL_SetWindowFullscreen(gSDLWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(gSDLWindow, 0);
        if (moveToPreferredDisplay && !IsOnPreferredDisplay())
            CentreOnPreferredDisplay();
    }

    RefreshDrawableSize();
    SDL_GL_SetSwapInterval(gGamePrefs.vsync ? 1 : 0);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void MoveToPreferredDisplay()
{
    if (gSDLWindow && !IsOnPreferredDisplay())
        CentreOnPreferredDisplay();
}

void HideGameWindow()
{
    if (!gSDLWindow)
        return;
    SDL_SetWindowFullscreen(gSDLWindow, 0);
    SDL_HideWindow(gSDLWindow);
    SDL_PumpEvents();
}

void ShowGameWindow()
{
    if (!gSDLWindow)
        return;
    SDL_PumpEvents();
    SDL_ShowWindow(gSDLWindow);
    SetFullscreenMode(false);
}
