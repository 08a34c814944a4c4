/*
 * Keeps a texture copy of a screen port's pixels and draws it as the 2D backdrop. Allocation
 * uploads the whole port; after that, changed pixels are marked as a damaged rectangle, and the
 * next draw uploads just that part before drawing the quad. Each step asks for the current port
 * again, so the port must keep the size given at allocation for as long as the texture lives.
 * Without a texture, a draw does no more than the optional clear.
 */
#include "render/RendererInternal.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "render/RendererStateCache.h"
#include "toolbox/QuickDraw.h"

#include <algorithm>

int64_t gBackdropTexelsUploaded = 0;

namespace {

GLuint gBackdropTextureName = 0;
int32_t gBackdropWidth = 0;
int32_t gBackdropHeight = 0;

// The screen port whose pixels the backdrop mirrors.
GrafPort* BackdropPort()
{
    return gCoverWindow ? gCoverWindow : GetScreenPort();
}

uint8_t* BackdropPixels(GrafPort* port)
{
    return port->pixels.data.data();
}

// Uploads the port's damaged rectangle, clipped to the backdrop, and clears the damage.
void UploadDamagedRect(GrafPort* port)
{
    if (!port->damaged)
        return;

    // Damage may reach past the backdrop: with a width of 640, left -10 and right 700 become 0 and
    // 640. A rectangle wholly outside comes out empty and uploads nothing, yet still counts as
    // handled.
    const Rect& d = port->damageRegion;
    int32_t left = std::max<int32_t>(d.left, 0);
    int32_t top = std::max<int32_t>(d.top, 0);
    int32_t right = std::min<int32_t>(d.right, gBackdropWidth);
    int32_t bottom = std::min<int32_t>(d.bottom, gBackdropHeight);

    if (right > left && bottom > top) {
        // Pixels take four bytes, in rows of gBackdropWidth: for width 640, top 2 and left 3 the
        // offset is (2 * 640 + 3) * 4 = 5132 bytes.
        const uint8_t* first = BackdropPixels(port) + (size_t(top) * size_t(gBackdropWidth) + size_t(left)) * 4;
        // Rows of the rectangle lie a full port row apart in memory. The setting goes back to 0
        // afterwards, as it would skew later uploads of tightly packed images.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, gBackdropWidth);
        glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                        first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        Render_CheckGLError("Render_DrawBackdrop", 942);
        gBackdropTexelsUploaded += int64_t(right - left) * (bottom - top);
    }

    port->damaged = false;
    port->damageRegion = Rect{0, 0, 0, 0};
}

}  // namespace

void Render_AllocBackdrop(int32_t width, int32_t height)
{
    GAME_ASSERT_MESSAGE_AT(gBackdropTextureName == 0, "cover texture already allocated", 865);

    GrafPort* port = BackdropPort();
    // The texture reads width x height pixels from the port.
    GAME_ASSERT(port && port->pixels.width == width && port->pixels.height == height);

    gBackdropWidth = width;
    gBackdropHeight = height;
    gBackdropTextureName = Render_LoadTexture(GL_RGBA, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                                              BackdropPixels(port),
                                              kRendererTextureFlags_ClampU | kRendererTextureFlags_ClampV);
    // The load has just sent the whole port, so older damage needs no second upload.
    port->damaged = false;
    port->damageRegion = Rect{0, 0, 0, 0};
}

void Render_FreeBackdrop()
{
    if (gBackdropTextureName) {
        Render_DeleteTexture(gBackdropTextureName);
        gBackdropTextureName = 0;
    }
}

void Render_ClearBackdrop(uint32_t argbColor)
{
    GrafPort* port = BackdropPort();
    if (!port)
        return;

    // The bytes are stored as alpha, red, green, blue: 0xFF204060 becomes FF 20 40 60. On a
    // little-endian machine that is the layout GL_BGRA with GL_UNSIGNED_INT_8_8_8_8 reads.
    uint8_t bytes[4] = {uint8_t(argbColor >> 24), uint8_t(argbColor >> 16), uint8_t(argbColor >> 8),
                        uint8_t(argbColor)};
    std::vector<uint8_t>& data = port->pixels.data;
    for (size_t i = 0; i + 4 <= data.size(); i += 4)
        std::copy(bytes, bytes + 4, data.begin() + std::ptrdiff_t(i));

    port->damaged = true;
    port->damageRegion = port->portRect;
}

namespace {

struct PixelRect {
    int32_t x, y, width, height;
};

// Draws the backdrop quad; with a hole, as up to four scissored draws of the same quad
// over the bands around it. Each band's pixels come out as the whole quad would draw
// them: the scissor only leaves pixels out.
void DrawBackdropQuad(bool keepAspectRatio, const PixelRect* hole)
{
    // The clear colour fills the bars that the aspect-preserving quad leaves free.
    if (keepAspectRatio) {
        const TQ3ColorRGBA& c = gState.backdropClearColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    if (!gBackdropTextureName)
        return;

    // The upload writes to the bound texture, so the bind has to come first.
    Render_BindTexture(gBackdropTextureName);
    UploadDamagedRect(BackdropPort());

    glViewport(0, 0, gWindowWidth, gWindowHeight);
    Render_Enter2D();

    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    // A 640 x 480 backdrop (1.333) on a 1920 x 1080 drawable (1.778) gets halfWidth 0.75; on 1280
    // x 1024 (1.25) it gets halfHeight 0.9375.
    if (keepAspectRatio && gWindowWidth > 0 && gWindowHeight > 0) {
        float screenAspect = float(gWindowWidth) / float(gWindowHeight);
        float backdropAspect = float(gBackdropWidth) / float(gBackdropHeight);
        if (screenAspect >= backdropAspect)
            halfWidth = backdropAspect / screenAspect;  // as high as the drawable
        else
            halfHeight = screenAspect / backdropAspect;  // as wide as the drawable
    }
    const float corners[8] = {-halfWidth, -halfHeight, halfWidth, -halfHeight,
                              -halfWidth, halfHeight,  halfWidth, halfHeight};

    glColor4f(1, 1, 1, 1);
    Render_SetCapability(GL_TEXTURE_2D, true);
    Render_SetClientArray(GL_TEXTURE_COORD_ARRAY, true);
    if (!hole) {
        Render_Draw2DQuad(corners);
    } else {
        // Clipped to the drawable, the hole splits it into the bands below, above, left
        // and right of it.
        const int32_t w = gWindowWidth, h = gWindowHeight;
        // In a 640 x 480 drawable, a 400 x 300 hole at (100, 50) gives left 100, right 500, bottom
        // 50 and top 350, so the bands measure 640 x 50, 640 x 130, 100 x 300 and 140 x 300.
        // Clamping right to at least left, and top to at least bottom, turns a hole outside the
        // drawable into an empty one.
        const int32_t left = std::clamp(hole->x, 0, w), right = std::clamp(hole->x + hole->width, left, w);
        const int32_t bottom = std::clamp(hole->y, 0, h), top = std::clamp(hole->y + hole->height, bottom, h);
        const PixelRect bands[4] = {
            {0, 0, w, bottom},
            {0, top, w, h - top},
            {0, bottom, left, top - bottom},
            {right, bottom, w - right, top - bottom},
        };
        // Render_Exit2D does not put the scissor back; the next Render_SetViewport or
        // Render_EndFrame sets it anew.
        Render_SetCapability(GL_SCISSOR_TEST, true);
        for (const PixelRect& band : bands) {
            if (band.width <= 0 || band.height <= 0)
                continue;
            glScissor(band.x, band.y, band.width, band.height);
            Render_Draw2DQuad(corners);
        }
        gRenderShortcutCounts.backdropsAroundPane++;
    }
    Render_Exit2D();
}

}  // namespace

void Render_DrawBackdrop(bool keepAspectRatio)
{
    DrawBackdropQuad(keepAspectRatio, nullptr);
}

void Render_DrawBackdropAround(bool keepAspectRatio, int32_t holeX, int32_t holeY, int32_t holeWidth,
                               int32_t holeHeight)
{
    const PixelRect hole{holeX, holeY, holeWidth, holeHeight};
    DrawBackdropQuad(keepAspectRatio, Render_IsReferenceDrawing() ? nullptr : &hole);
}
