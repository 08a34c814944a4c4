/*
 * Draws flat quads over the whole drawable and prepares the 3D pane. 2D drawing is bracketed: the
 * enter call copies the state cache and pushes both matrices, the quad helpers draw in -1..1
 * coordinates, and the exit call pops the matrices and puts back six switches. The fade overlay
 * uses this bracket.
 */
#include "render/RendererInternal.h"

#include "app/Shell.h"
#include "render/RendererStateCache.h"

float gFadeOverlayOpacity = 0.0f;

namespace {

RendererStateCache gSaved2DState;

// Visible above this opacity only.
constexpr float kFadeOverlayThreshold = 0.01f;

}  // namespace

void Render_Enter2D()
{
    // There is a single saved copy, so 2D passes must not nest. Blend and the texture switches are
    // not put back on exit; DrawMeshList sets them for each mesh it draws.
    gSaved2DState = gState;

    Render_SetCapability(GL_LIGHTING, false);
    Render_SetCapability(GL_FOG, false);
    Render_SetCapability(GL_DEPTH_TEST, false);
    Render_SetCapability(GL_ALPHA_TEST, false);
    Render_SetClientArray(GL_COLOR_ARRAY, false);
    Render_SetClientArray(GL_NORMAL_ARRAY, false);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 0, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Render_Exit2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    Render_SetCapability(GL_LIGHTING, gSaved2DState.capabilities[8]);
    Render_SetCapability(GL_FOG, gSaved2DState.capabilities[9]);
    Render_SetCapability(GL_DEPTH_TEST, gSaved2DState.capabilities[3]);
    Render_SetCapability(GL_ALPHA_TEST, gSaved2DState.capabilities[2]);
    Render_SetClientArray(GL_COLOR_ARRAY, gSaved2DState.clientArrays[2]);
    Render_SetClientArray(GL_NORMAL_ARRAY, gSaved2DState.clientArrays[1]);
}

void Render_Draw2DQuad(const float corners[8])
{
    static const float kUVs[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    // Both triangles run counterclockwise, so they survive back-face culling, which Render_Enter2D
    // leaves as it was.
    static const GLubyte kTriangles[6] = {0, 1, 2, 1, 3, 2};

    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, kUVs);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kTriangles);
}

void Render_DrawFullscreenQuad2D()
{
    static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    Render_Draw2DQuad(kCorners);
}

void Render_SetViewport(float left, float bottom, float right, float top)
{
    GLint x = GLint(left);
    GLint y = GLint(bottom);
    GLint width = GLint(right - left);
    GLint height = GLint(top - bottom);

    // Scissor only when the rectangle is not the whole drawable.
    bool whole = GLint(left) == 0 && GLint(bottom) == 0 && GLint(right) == gWindowWidth &&
                 GLint(top) == gWindowHeight;
    // glClear ignores the viewport but obeys the scissor, which therefore keeps a smaller pane's
    // clear off the pixels around it.
    if (!whole) {
        Render_SetCapability(GL_SCISSOR_TEST, true);
        glScissor(x, y, width, height);
    } else {
        Render_SetCapability(GL_SCISSOR_TEST, false);
    }

    glViewport(x, y, width, height);
    const TQ3ColorRGBA& c = gState.viewportClearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    // A depth clear does nothing while depth writes are off, as a translucent mesh may have left
    // them.
    Render_SetDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Render_SetFadeOverlay(float percent)
{
    // The percentage is clearness: 100 gives opacity 0, 25 gives 0.75 and 0 gives 1.
    gFadeOverlayOpacity = (100.0f - percent) / 100.0f;
}

void Render_DrawFadeOverlay()
{
    if (!(gFadeOverlayOpacity > kFadeOverlayThreshold))
        return;

    // Covers the drawable, not just the last pane. The scissor has to be off by now, which
    // Render_EndFrame sees to.
    glViewport(0, 0, gWindowWidth, gWindowHeight);
    Render_Enter2D();
    Render_SetCapability(GL_BLEND, true);
    Render_SetCapability(GL_TEXTURE_2D, false);
    Render_SetClientArray(GL_TEXTURE_COORD_ARRAY, false);
    glColor4f(0, 0, 0, gFadeOverlayOpacity);
    Render_DrawFullscreenQuad2D();
    Render_Exit2D();
}
