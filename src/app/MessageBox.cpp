// The seam every message box of the program goes through. It stands apart from the
// alerts so that the toolbox's own tests link it without the game behind them.
#include "app/Alerts.h"

#include "app/TerminalSignals.h"

#include <SDL.h>

#include <cstdio>

namespace {

int ShowSDLMessageBox(uint32_t flags, const char* title, const char* text)
{
    // SDL's box waits for a click only: a terminal signal must still end the program.
    return ShowBoxClosedBySignals([=] { return SDL_ShowSimpleMessageBox(flags, title, text, nullptr); });
}

MessageBoxFunc gMessageBox = ShowSDLMessageBox;

}  // namespace

void SetMessageBoxFunc(MessageBoxFunc func)
{
    gMessageBox = func ? func : ShowSDLMessageBox;
}

// Without a usable display (no X fonts, no video driver) SDL cannot show the box.
// The message must still reach the player, so it goes to stderr with SDL's reason;
// the caller then carries on (or quits) as if the box had been dismissed.
void ShowMessageBox(uint32_t flags, const char* title, const char* text)
{
    if (gMessageBox(flags, title, text) < 0) {
        std::fprintf(stderr, "Gorvalix: could not show the message box \"%s\" (%s): %s\n", title,
                     SDL_GetError(), text);
        std::fflush(stderr);
    }
}
