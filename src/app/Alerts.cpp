#include "app/Alerts.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "input/WindowModes.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr const char* kProductTitle = "Gorvalix";

char gAssertText[1024];
char gFatalAlert2Text[1024];
char gOpenGLErrorText[1024];
bool gCleanQuitTeardownDone = false;

int ShowSDLMessageBox(uint32_t flags, const char* title, const char* text)
{
    return SDL_ShowSimpleMessageBox(flags, title, text, nullptr);
}

MessageBoxFunc gMessageBox = ShowSDLMessageBox;

// Without a usable display (no X fonts, no video driver) SDL cannot show the box.
// The message must still reach the player, so it goes to stderr with SDL's reason;
// the caller then carries on (or quits) as if the box had been dismissed.
void ShowBox(uint32_t flags, const char* title, const char* text)
{
    if (gMessageBox(flags, title, text) < 0) {
        std::fprintf(stderr, "Gorvalix: could not show the message box \"%s\" (%s): %s\n", title,
                     SDL_GetError(), text);
        std::fflush(stderr);
    }
}

// Prints the console line, then shows the box with the game window out of its way.
void Report(const char* linePrefix, const char* lineText, uint32_t flags, const char* title, const char* text)
{
    std::printf("%s%s\n", linePrefix, lineText);
    std::fflush(stdout);
    HideGameWindow();
    ShowBox(flags, title, text);
}

}  // namespace

void SetMessageBoxFunc(MessageBoxFunc func)
{
    gMessageBox = func ? func : ShowSDLMessageBox;
}

void ShowMessageBox(uint32_t flags, const char* title, const char* text)
{
    ShowBox(flags, title, text);
}

void DoAlert(const char* message)
{
    Report("GORVALIX ALERT: ", message, SDL_MESSAGEBOX_WARNING, kProductTitle, message);
    ShowGameWindow();
}

void DoFatalAlert(const char* message)
{
    Report("GORVALIX FATAL ALERT: ", message, SDL_MESSAGEBOX_ERROR, "Gorvalix: Fatal Alert", message);
    CleanQuit();
}

void DoFatalAlert2(const char* message, const char* secondText)
{
    std::snprintf(gFatalAlert2Text, sizeof gFatalAlert2Text, "%s\n%s", message, secondText);
    Report("GORVALIX FATAL ALERT: ", gFatalAlert2Text, SDL_MESSAGEBOX_ERROR, "Gorvalix: Fatal Alert",
           gFatalAlert2Text);
    Mirel::ThrowQuitRequest();
}

void DoAssert(const char* expression, const char* function, int32_t line)
{
    std::printf("GORVALIX ASSERTION FAILED: %s - %s:%d\n", expression, function, line);
    std::fflush(stdout);
    std::snprintf(gAssertText, sizeof gAssertText, "%s\n%s:%d", expression, function, line);
    HideGameWindow();
    ShowBox(SDL_MESSAGEBOX_ERROR, "Gorvalix: Assertion Failed!", gAssertText);
    Mirel::ThrowQuitRequest();
}

void ShowSystemErr(int32_t err)
{
    ShowSystemErr_NonFatal(err);
    CleanQuit();
}

void ShowSystemErr_NonFatal(int32_t err)
{
    char number[256];
    NumToString(err, number);
    DoAlert(number);
}

void DoOpenGLErrorAlert(uint32_t glError, const char* function, int32_t line)
{
    std::snprintf(gOpenGLErrorText, sizeof gOpenGLErrorText, "OpenGL error 0x%x\nin %s:%d", glError, function, line);
    DoFatalAlert(gOpenGLErrorText);
}

void CleanQuit()
{
    if (!gCleanQuitTeardownDone) {
        gCleanQuitTeardownDone = true;
        StopAllEffects();
        KillSong();
        DisposeAllSoundEffects();
        if (gGLContext) {
            SDL_GL_DeleteContext(gGLContext);
            gGLContext = nullptr;
        }
    }
    SavePrefs(&gGamePrefs);
    Mirel::ThrowQuitRequest();
}
