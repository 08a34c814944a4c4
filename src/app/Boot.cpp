/*
 * Takes the program from start to a window, loaded preferences and a known data folder, and shuts
 * it down again. Boot keeps a fixed order, because the window needs the display and antialiasing
 * level from the preferences, and the controller mappings need the data folder. QD3D_Boot must
 * follow Boot, since it makes the GL context for that window. Failures of SDL video throw, while
 * unreadable mappings only raise an alert.
 */
#include "app/Boot.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "app/WindowGeometry.h"
#include "frontend/Prefs.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

DataFolderSearch gDataFolderSearch;

constexpr uint32_t kWindowFlags =
    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

// Call this right after the failing SDL call, since SDL_GetError holds the latest message and
// another call could replace it.
[[noreturn]] void ThrowSDLError(const char* what)
{
    throw std::runtime_error(std::string(what) + SDL_GetError());
}

void RequestGLAttributes(int antialiasingLevel)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // With 0 samples the multisample attributes are left untouched, so this alone doesn't withdraw
    // an earlier request.
    if (const int samples = GetMultisampleCount(antialiasingLevel); samples != 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
}

SDL_Window* CreateGameWindow()
{
    for (;;) {
        // The saved display may be gone: with one display attached, a stored index of 1 becomes 0.
        if (gGamePrefs.preferredDisplay >= SDL_GetNumVideoDisplays())
            gGamePrefs.preferredDisplay = 0;
        const int display = gGamePrefs.preferredDisplay;

        RequestGLAttributes(gGamePrefs.antialiasingLevel);

        SDL_Rect usable = {0, 0, 640, 480};
        bool haveBounds = SDL_GetDisplayUsableBounds(display, &usable) == 0;
        IntSize size = CalcInitialWindowSize(haveBounds, usable.w, usable.h);

        SDL_Window* window = SDL_CreateWindow("Gorvalix 1.4.4", int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                                              int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), size.width, size.height,
                                              kWindowFlags);
        if (window)
            return window;

        // At level 0 no fallback remains. The retry below sets that level, so the loop makes at
        // most one more attempt.
        if (gGamePrefs.antialiasingLevel == 0)
            ThrowSDLError("Couldn't create SDL window: ");

        std::printf("Couldn't create SDL window with the requested MSAA level. Retrying without MSAA...\n");
        std::fflush(stdout);
        gGamePrefs.antialiasingLevel = 0;
        // Restarting video returns SDL's GL attributes to their defaults, which drops the
        // multisample request; the next pass sets the others again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            ThrowSDLError("Couldn't init SDL video subsystem: ");
    }
}

void LoadControllerMappings(const std::filesystem::path& dataFolder)
{
    std::string path = (dataFolder / "System" / "gamecontrollerdb.txt").string();  // UTF-8 on this host
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // The argument 1 makes SDL close the stream.
    if (SDL_GameControllerAddMappingsFromRW(file, 1) == -1)
        DoAlert("Couldn't load gamecontrollerdb.txt! No big deal, but gamepads may not work.");
}

}  // namespace

int GetMultisampleCount(int antialiasingLevel)
{
    // The level comes from the preferences file as it stands; shifting by a large one
    // would be undefined.
    constexpr int kMaxAntialiasingLevel = 3;  // MSAA 8x
    if (antialiasingLevel < 1 || antialiasingLevel > kMaxAntialiasingLevel)
        return 0;
    return 1 << antialiasingLevel;
}

void ShutdownForExit()
{
    Mirel::ShutdownToolbox();
    // An assertion leaves without the clean quit, which would have deleted it.
    if (gGLContext) {
        // The context must go before SDL_Quit ends the video subsystem it belongs to. Clearing the
        // pointer keeps a second call from deleting it again.
        SDL_GL_DeleteContext(gGLContext);
        gGLContext = nullptr;
    }
    SDL_Quit();
}

void Boot()
{
    StartupTrace_Mark("main");
    Mirel::InitToolbox();

    // Defaults go in first, so a setting that LoadPrefs doesn't fill still has a value.
    InitDefaultPrefs();
    LoadPrefs(&gGamePrefs);

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        ThrowSDLError("Couldn't init SDL video subsystem: ");

    gSDLWindow = CreateGameWindow();
    StartupTrace_Mark("window");

    // All 2D artwork is composed in the screen port; the renderer shows its pixels.
    gCoverWindow = GetScreenPort();
    gCoverWindowPixPtr = reinterpret_cast<uint32_t*>(GetPixBaseAddr(GetGWorldPixMap(gCoverWindow)));

    std::filesystem::path dataFolder = LocateDataFolder();

    SDL_Init(SDL_INIT_JOYSTICK);
    LoadControllerMappings(dataFolder);
}

std::filesystem::path LocateDataFolder()
{
    gDataFolderSearch = SearchDataFolder(CurrentDataFolderInputs());
    const std::filesystem::path& dataFolder = gDataFolderSearch.chosen;
    gDataSpec = Mirel::Files::HostPathToFSSpec(dataFolder / "Skeletons");
    return dataFolder;
}

const DataFolderSearch& GetDataFolderSearch()
{
    return gDataFolderSearch;
}

void QD3D_Boot()
{
    GAME_ASSERT_MESSAGE_AT(gSDLWindow, "Gotta have a window to create a context", 58);
    GAME_ASSERT_MESSAGE_AT(!gGLContext, "GL context already created!", 59);
    gGLContext = SDL_GL_CreateContext(gSDLWindow);
    // The macro evaluates SDL_GetError only in its failing branch, so the text is the one left by
    // the context creation.
    GAME_ASSERT_MESSAGE_AT(gGLContext, SDL_GetError(), 62);
}
