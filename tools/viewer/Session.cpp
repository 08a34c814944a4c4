#include "Session.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "frontend/TitleScreens.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Viewer {
namespace {

QD3DViewInfo* gView = nullptr;
std::filesystem::path gConfigFolder;

// A tool has nobody to click a message box away: alerts go to standard error.
int PrintMessageBox(uint32_t, const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    return 0;
}

// A fatal alert saves the preferences on its way out; they go to a scratch folder so
// that the viewer never touches the player's own settings.
void UseScratchPreferences()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gorvalix-viewer-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder for preferences");
    gConfigFolder = pattern;
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
}

SDL_Window* CreateWindowWithSamples(int width, int height, int samples)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    return SDL_CreateWindow("Gorvalix viewer", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
}

}  // namespace

void StartSession(const std::filesystem::path& dataFolder, int width, int height)
{
    UseScratchPreferences();
    SetMessageBoxFunc(PrintMessageBox);

    Mirel::Files::Init();
    Mirel::QuickDraw::Init();
    gCoverWindow = GetScreenPort();
    gCoverWindowPixPtr = reinterpret_cast<uint32_t*>(GetPixBaseAddr(GetGWorldPixMap(gCoverWindow)));

    InitDefaultPrefs();
    gGamePrefs.fog = 0;
    gGamePrefs.aspectRatio = 0;

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    // Smooth edges when the driver offers multisampling; plain pixels otherwise.
    gSDLWindow = CreateWindowWithSamples(width, height, 4);
    if (!gSDLWindow)
        gSDLWindow = CreateWindowWithSamples(width, height, 0);
    if (!gSDLWindow)
        throw std::runtime_error(std::string("window: ") + SDL_GetError());
    gGLContext = SDL_GL_CreateContext(gSDLWindow);
    if (!gGLContext)
        throw std::runtime_error(std::string("GL context: ") + SDL_GetError());
    RefreshDrawableSize();
    if (gWindowWidth != width || gWindowHeight != height)
        throw std::runtime_error("the window is " + std::to_string(gWindowWidth) + " x " +
                                 std::to_string(gWindowHeight) + ", not the size asked for");

    gDataSpec = Mirel::Files::HostPathToFSSpec(dataFolder / "Skeletons");

    InitSkeletonManager();
    Init3DMFManager();
    InitObjectManager();
    // Animation sound events stay silent, as on the title screen.
    gIsInTitleScreen = true;
    gFadeOverlayOpacity = 0.0f;
}

void StopSession()
{
    if (gGLContext) {
        DeleteAllObjects();
        FlushObjectDeleteQueues();
        FreeAllSkeletonTypes(-1);
        DeleteAll3DMFGroups();
        if (gView)
            QD3D_DisposeWindowSetup(&gView);
        gGameViewInfoPtr = nullptr;
        SDL_GL_DeleteContext(gGLContext);
        gGLContext = nullptr;
    }
    if (gSDLWindow) {
        SDL_DestroyWindow(gSDLWindow);
        gSDLWindow = nullptr;
    }
    // SDL_Quit would unload the GL driver before the leak checker of a sanitizer
    // build could name the driver's own process-lifetime allocations.
    if (!gConfigFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(gConfigFolder, ignored);
    }
}

QD3DViewInfo* MakeView(const Lighting& lighting, TQ3ColorRGBA clearColor)
{
    if (gView)
        QD3D_DisposeWindowSetup(&gView);

    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    def.clearColor = clearColor;
    def.keepBackdropAspectRatio = 0;
    def.useFog = 0;
    def.ambientBrightness = lighting.ambient;
    def.numFillLights = 2;
    def.fillDirection[0] = lighting.key;
    def.fillDirection[1] = lighting.fill;
    def.fillBrightness[0] = 1.1f;
    def.fillBrightness[1] = 0.45f;
    QD3D_SetupWindow(&def, &gView);
    gGameViewInfoPtr = gView;
    return gView;
}

}  // namespace Viewer
