/*
 * Gives the render tests a real OpenGL window on a private virtual X server and puts shared
 * settings into a known state around each test. The server, window and context are started once
 * per process by EnsureGLWindow, and later calls just report the result. A failed step leaves its
 * reason in gWhyNot, and GLTestBase::SetUp then skips the test. A test calls MakeView for a
 * camera, draws quads or its own meshes and reads the picture back by pixel, and TearDown frees
 * the view and restores the preferences.
 */
#include "GLTestSupport.h"

#include "toolbox/QuickDraw.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace GLTest {
namespace {

// Process number of the running server, or -1 when there is none.
pid_t gXvfbPid = -1;
bool gTried = false;
std::string gWhyNot;

// The window and context stay until the process ends: unloading the GL driver
// early would leave the leak checker unable to name the driver's own allocations.
void StopXvfb()
{
    // The check matters because kill with -1 would signal all processes the user may signal.
    // Waiting afterwards leaves no zombie behind.
    if (gXvfbPid > 0) {
        kill(gXvfbPid, SIGTERM);
        waitpid(gXvfbPid, nullptr, 0);
        gXvfbPid = -1;
    }
}

bool StartXvfb()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        gWhyNot = "Xvfb is not installed";
        return false;
    }
    // Xvfb picks a display nobody holds and writes its number to the pipe
    // (-displayfd), so parallel test processes never share or steal a server.
    int fds[2];
    if (pipe(fds) != 0) {
        gWhyNot = "pipe failed";
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through exec or _exit, so it never runs the exit handlers it inherited
        // from the test process.
        close(fds[0]);
        if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout))
            _exit(126);
        std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must close its write end before reading. Otherwise a server that dies early would
    // never produce end of file, and the read would hang.
    close(fds[1]);
    if (pid > 0) {
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        // An empty number means the pipe closed before a display was reported, so the start failed
        // and the child is stopped and reaped below.
        if (!number.empty()) {
            close(fds[0]);
            gXvfbPid = pid;
            // Must be set before SDL_Init, which reads DISPLAY to find the server; the number 5
            // becomes ":5".
            setenv("DISPLAY", (":" + number).c_str(), 1);
            return true;
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    gWhyNot = "could not start Xvfb";
    return false;
}

bool CreateWindowAndContext()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        gWhyNot = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL applies these attributes when the window and context are created, so they come first.
    // The compatibility profile keeps the fixed-function calls available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow("Gorvalix render test", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL);
    if (!gSDLWindow) {
        gWhyNot = std::string("window: ") + SDL_GetError();
        return false;
    }
    gGLContext = SDL_GL_CreateContext(gSDLWindow);
    if (!gGLContext) {
        gWhyNot = std::string("GL context: ") + SDL_GetError();
        return false;
    }
    RefreshDrawableSize();
    return true;
}

}  // namespace

bool EnsureGLWindow(std::string* whyNot)
{
    if (!gTried) {
        // Set before the attempt, so a failed start is not repeated for each test.
        gTried = true;
        SceneTest::EnsureFilesInitialized();
        Mirel::QuickDraw::Init();
        gCoverWindow = GetScreenPort();
        gCoverWindowPixPtr = reinterpret_cast<uint32_t*>(GetPixBaseAddr(GetGWorldPixMap(gCoverWindow)));
        // The window needs the server, hence the order. If the server runs but the window or
        // context fails, it is stopped at once instead of at exit.
        if (StartXvfb() && CreateWindowAndContext())
            std::atexit(StopXvfb);
        else if (gXvfbPid > 0)
            StopXvfb();
    }
    *whyNot = gWhyNot;
    return gGLContext != nullptr;
}

RGB ReadPixel(int x, int y)
{
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return RGB{rgba[0], rgba[1], rgba[2]};
}

float ReadDepth(int x, int y)
{
    // Depth lies between 0 and 1, so -1 left in place shows that nothing was read.
    float depth = -1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

void GLTestBase::SetUp()
{
    std::string whyNot;
    if (!EnsureGLWindow(&whyNot))
        GTEST_SKIP() << "no GL: " << whyNot;
    savedPrefs = gGamePrefs;
    gGamePrefs.fog = 0;
    gGamePrefs.aspectRatio = 0;
    gFadeOverlayOpacity = 0;
}

void GLTestBase::TearDown()
{
    if (view)
        QD3D_DisposeWindowSetup(&view);
    gGameViewInfoPtr = nullptr;
    gGamePrefs = savedPrefs;
    gFadeOverlayOpacity = 0;
}

void GLTestBase::MakeView(QD3DPaneClip clip)
{
    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    def.cameraFrom = {0, 0, 100};
    def.cameraTo = {0, 0, 0};
    def.hither = 10;
    def.yon = 1000;
    def.useFog = 0;
    def.paneClip = clip;
    def.keepBackdropAspectRatio = 0;
    QD3D_SetupWindow(&def, &view);
    gGameViewInfoPtr = view;
    // Tests that submit meshes without QD3D_DrawScene still need the window's aspect ratio, and
    // the matrices must be calculated after it is set.
    view->aspectRatio = float(kWindowWidth) / float(kWindowHeight);
    CalcCameraMatrixInfo(view);
}

// A square facing +z, towards the camera that MakeView places at z = 100. The mesh is white, so
// the colour in mods sets the result.
Quad::Quad(float z, float s, TQ3ColorRGBA color)
{
    mesh = Q3TriMeshData_New(2, 4, 0);
    mesh->points[0] = {-s, -s, z};
    mesh->points[1] = {s, -s, z};
    mesh->points[2] = {s, s, z};
    mesh->points[3] = {-s, s, z};
    mesh->triangles[0] = {{0, 1, 2}};
    mesh->triangles[1] = {{0, 2, 3}};
    mesh->diffuseColor = {1, 1, 1, 1};
    mods = kDefaultRenderMods;
    mods.statusBits = 0x2000;  // unlit: the colour reaches the pixels unchanged
    mods.diffuseColor = color;
    centre = {0, 0, z};
}

Quad::~Quad()
{
    Q3TriMeshData_Dispose(mesh);
}

}  // namespace GLTest
