/*
 * Reports warnings and fatal errors on the console and in a message box, and ends the game where
 * needed. The console line is printed and flushed before the game window is hidden and the box
 * shown. A warning then brings the window back and returns, while the fatal reports end in a quit
 * request, thrown directly or through CleanQuit, which first shuts down sound and GL and saves the
 * prefs.
 */
#include "app/Alerts.h"

#include "app/Shell.h"
#include "app/TerminalSignals.h"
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
// Keeps a second CleanQuit from tearing down sound and GL again. It is set before the teardown, so
// a CleanQuit reached from inside that skips to saving the prefs.
bool gCleanQuitTeardownDone = false;

// Prints the console line, then shows the box with the game window out of its way.
void Report(const char* linePrefix, const char* lineText, uint32_t flags, const char* title, const char* text)
{
    std::printf("%s%s\n", linePrefix, lineText);
    std::fflush(stdout);
    HideGameWindow();
    ShowMessageBox(flags, title, text);
}

}  // namespace

void DoAlert(const char* message)
{
    Report("GORVALIX ALERT: ", message, SDL_MESSAGEBOX_WARNING, kProductTitle, message);
    // A terminal signal closed the box: the game ends instead of going on.
    if (TerminalSignalReceived())
        CleanQuit();
    ShowGameWindow();
}

void DoFatalAlert(const char* message)
{
    Report("GORVALIX FATAL ALERT: ", message, SDL_MESSAGEBOX_ERROR, "Gorvalix: Fatal Alert", message);
    CleanQuit();
}

// Throws straight away, skipping CleanQuit, so no sound is stopped and no prefs are saved here.
void DoFatalAlert2(const char* message, const char* secondText)
{
    std::snprintf(gFatalAlert2Text, sizeof gFatalAlert2Text, "%s\n%s", message, secondText);
    Report("GORVALIX FATAL ALERT: ", gFatalAlert2Text, SDL_MESSAGEBOX_ERROR, "Gorvalix: Fatal Alert",
           gFatalAlert2Text);
    Mirel::ThrowQuitRequest();
}

void DoAssert(const char* expression, const char* function, int32_t line)
{
    // Not through Report: the console gets one line, the box two.
    std::printf("GORVALIX ASSERTION FAILED: %s - %s:%d\n", expression, function, line);
    std::fflush(stdout);
    std::snprintf(gAssertText, sizeof gAssertText, "%s\n%s:%d", expression, function, line);
    HideGameWindow();
    ShowMessageBox(SDL_MESSAGEBOX_ERROR, "Gorvalix: Assertion Failed!", gAssertText);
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
    // Outside the guard, so the prefs are saved on every call.
    SavePrefs(&gGamePrefs);
    Mirel::ThrowQuitRequest();
}
