/*
 * Draws one frame of a view. QD3D_RenderScene reads the drawable size, turns the view's clip
 * margins into a pixel pane, rebuilds the camera for that pane's shape, prepares backdrop and
 * viewport, and then runs the draw callback. QD3D_DrawScene does the same and then swaps the
 * window, while QD3D_RenderScene alone leaves the frame unswapped.
 */
#include "render/QD3DSupport.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "app/WindowGeometry.h"
#include "frontend/Prefs.h"
#include "render/Renderer.h"

// Scales the margins to pixels. On a 1280 x 960 drawable both scales are 2, so a top margin of 40
// puts the pane's top at (480 - 40) * 2 = 880. A forced 4:3 picture is centred and its offsets are
// added after scaling.
QD3DPaneRect QD3D_CalcPaneRect(const QD3DPaneClip& clip, int32_t drawableWidth, int32_t drawableHeight,
                               bool forceFourThree)
{
    // In 640 x 480 units, y measured up from the bottom as GL does.
    const float left = clip.left;
    const float right = 640.0f - clip.right;
    const float top = 480.0f - clip.top;
    const float bottom = clip.bottom;

    float width = float(drawableWidth);
    float height = float(drawableHeight);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (forceFourThree) {
        FloatSize fitted = FitRectKeepAspectRatio(640, 480, width, height);
        offsetX = (width - fitted.width) * 0.5f;
        offsetY = (height - fitted.height) * 0.5f;
        width = fitted.width;
        height = fitted.height;
    }

    const float scaleX = width / 640.0f;
    const float scaleY = height / 480.0f;
    return QD3DPaneRect{left * scaleX + offsetX, right * scaleX + offsetX, bottom * scaleY + offsetY,
                        top * scaleY + offsetY};
}

float QD3D_CalcPaneAspectRatio(const QD3DPaneRect& pane)
{
    const float height = pane.top - pane.bottom;
    // A pane less than a pixel high would give a huge, infinite or negative ratio, which would
    // spoil the projection.
    if (height < 1.0f)
        return 1.0f;
    return (pane.right - pane.left) / height;
}

void QD3D_DrawScene(QD3DViewInfo* setupInfo, QD3DDrawCallback drawRoutine)
{
    QD3D_RenderScene(setupInfo, drawRoutine);
    SDL_GL_SwapWindow(gSDLWindow);
    StartupTrace_FrameShown();
}

void QD3D_RenderScene(QD3DViewInfo* setupInfo, QD3DDrawCallback drawRoutine)
{
    GAME_ASSERT_AT(setupInfo, 313);
    GAME_ASSERT_AT(setupInfo->isActive, 314);
    GAME_ASSERT_AT(gGLContext, 315);

    SDL_GL_GetDrawableSize(gSDLWindow, &gWindowWidth, &gWindowHeight);

    const bool forceFourThree = gGamePrefs.aspectRatio != 0;
    const QD3DPaneRect pane = QD3D_CalcPaneRect(setupInfo->paneClip, gWindowWidth, gWindowHeight, forceFourThree);

    // The projection uses this ratio, so it is stored before the matrices are rebuilt. Doing so
    // each frame follows window resizes.
    setupInfo->aspectRatio = QD3D_CalcPaneAspectRatio(pane);
    CalcCameraMatrixInfo(setupInfo);

    Render_StartFrame();

    if (setupInfo->hasPane) {
        // Render_SetViewport below clears the pane, scissored to these truncated pixels.
        const int32_t left = int32_t(pane.left), bottom = int32_t(pane.bottom);
        Render_DrawBackdropAround(setupInfo->keepBackdropAspectRatio, left, bottom, int32_t(pane.right - pane.left),
                                  int32_t(pane.top - pane.bottom));
    } else if (forceFourThree && (int32_t(pane.left) != 0 || int32_t(pane.bottom) != 0)) {
        // Letterbox bars: the backdrop call clears them.
        Render_DrawBackdrop(true);
    }

    Render_SetViewportClearColor(setupInfo->clearColor);
    Render_SetViewport(pane.left, pane.bottom, pane.right, pane.top);

    // Must follow CalcCameraMatrixInfo, whose combined matrix it reads, and precede the callback,
    // so that culling there uses this frame's camera.
    QD3D_UpdateFrustumPlanes();

    if (drawRoutine)
        drawRoutine(setupInfo);

    Render_EndFrame();
}
