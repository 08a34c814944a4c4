// A real GL context for the render suites: one Xvfb per test process on a free
// display number, an SDL window of 1280 x 720 with a GL 2.0 compatibility context as
// the game makes it, and the screen port as the backdrop's source.
#pragma once

#include "../objects/SceneTestSupport.h"

#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <array>

namespace GLTest {

inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;

// Starts Xvfb and the window on first use; false (with a reason) when that is
// impossible here.
bool EnsureGLWindow(std::string* whyNot);

struct RGB {
    int r, g, b;
};

// Pixel of the back buffer, x from the left, y from the bottom.
RGB ReadPixel(int x, int y);
float ReadDepth(int x, int y);

class GLTestBase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A view looking from (0, 0, 100) at the origin over the whole window, no fog.
    void MakeView(QD3DPaneClip clip = {0, 0, 0, 0});

    // One frame as QD3D_DrawScene makes it, without the swap, so the back buffer can
    // be read: clear to clearColor, submissions, sort and draw.
    template <typename Submit>
    void DrawFrame(Submit submit, TQ3ColorRGBA clearColor = {0, 0, 0, 1})
    {
        Render_StartFrame();
        Render_SetViewportClearColor(clearColor);
        Render_SetViewport(0, 0, float(kWindowWidth), float(kWindowHeight));
        QD3D_UpdateFrustumPlanes();
        submit();
        Render_EndFrame();
    }

    QD3DViewInfo* view = nullptr;
    PrefsType savedPrefs{};
};

// The same with MakeView's default view made for every case.
class GLViewTestBase : public GLTestBase {
protected:
    void SetUp() override
    {
        GLTestBase::SetUp();
        if (IsSkipped())
            return;
        MakeView();
    }
};

// A unit square in the xy plane at depth z, centred on the origin, size s, facing +z.
class Quad {
public:
    Quad(float z, float s, TQ3ColorRGBA color);
    ~Quad();
    Quad(const Quad&) = delete;
    Quad& operator=(const Quad&) = delete;

    TQ3TriMeshData* mesh;
    RenderModifiers mods;
    TQ3Point3D centre;
};

}  // namespace GLTest
