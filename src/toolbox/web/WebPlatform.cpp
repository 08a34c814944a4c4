// What the browser does differently from the desktop, below the game: a WebGL 2
// context instead of a desktop compatibility one, buffer swaps that wait for the
// page's next animation frame (the loops of every screen yield there), and message
// boxes shown as an overlay in the page that waits for the player.
#include "app/Alerts.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>

extern "C" {

// Yields to the browser until its next animation frame, which paces the loops; the
// page counts the frames shown.
EM_ASYNC_JS(void, WebPlatform_WaitForAnimationFrame, (), {
    Module.framesShown = (Module.framesShown || 0) + 1;
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

// Shows the box in the page and waits until the player dismisses it.
EM_ASYNC_JS(void, WebPlatform_ShowAlertOverlay, (const char* title, const char* text), {
    await Module.showAlert(UTF8ToString(title), UTF8ToString(text));
});

int WebPlatform_GL_SetAttribute(SDL_GLattr attr, int value)
{
    // The desktop asks for a GL 2.0 compatibility context; the back end draws with
    // WebGL 2 (textures of any size may repeat there).
    switch (attr) {
    case SDL_GL_CONTEXT_PROFILE_MASK: return SDL_GL_SetAttribute(attr, SDL_GL_CONTEXT_PROFILE_ES);
    case SDL_GL_CONTEXT_MAJOR_VERSION: return SDL_GL_SetAttribute(attr, 3);
    case SDL_GL_CONTEXT_MINOR_VERSION: return SDL_GL_SetAttribute(attr, 0);
    default: return SDL_GL_SetAttribute(attr, value);
    }
}

void WebPlatform_GL_SwapWindow(SDL_Window* window)
{
    SDL_GL_SwapWindow(window);
    WebPlatform_WaitForAnimationFrame();
}

}  // extern "C"

namespace {

int ShowOverlay(uint32_t, const char* title, const char* text)
{
    WebPlatform_ShowAlertOverlay(title ? title : "", text ? text : "");
    return 0;
}

// Alerts go to the page from the first one on. Web Audio is the one audio driver that
// runs without threads here: a headless game, which asks for SDL's dummy driver only
// when none is named, gets it too.
[[maybe_unused]] const bool gInstalled = [] {
    setenv("SDL_AUDIODRIVER", "emscripten", 0);
    SetMessageBoxFunc(ShowOverlay);
    return true;
}();

}  // namespace
