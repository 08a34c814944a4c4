/*
 * Creates, changes and disposes of views. A caller fills a definition with QD3D_NewViewDef,
 * adjusts it and passes it to QD3D_SetupWindow, which copies it into a newly allocated view and
 * sets up camera, lights, fog and backdrop in GL. The camera functions edit that view and reload
 * its matrices at once. QD3D_DisposeWindowSetup releases the backdrop, the shadow texture and the
 * view itself.
 */
#include "render/QD3DSupport.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "render/Renderer.h"
#include "render/ViewInternal.h"
#include "toolbox/Memory.h"

QD3DViewInfo* gGameViewInfoPtr = nullptr;

void QD3D_NewViewDef(QD3DViewDef* viewDef)
{
    *viewDef = QD3DViewDef{};
    viewDef->clearColor = TQ3ColorRGBA{0, 0, 0, 1};
    viewDef->paneClip = QD3DPaneClip{0, 0, 0, 0};
    viewDef->keepBackdropAspectRatio = 1;
    viewDef->cameraFrom = TQ3Point3D{0, 40, 200};
    viewDef->cameraTo = TQ3Point3D{0, 0, 0};
    viewDef->cameraUp = TQ3Vector3D{0, 1, 0};
    // Distances are in world units and fov is in radians, about 52 degrees. The fog values are
    // fractions of the way from hither to yon.
    viewDef->hither = 10.0f;
    viewDef->yon = 3000.0f;
    viewDef->fov = 0.9f;
    viewDef->useFog = 1;
    viewDef->fogStart = 0.4f;
    viewDef->fogEnd = 1.0f;
    viewDef->ambientBrightness = 0.25f;
    viewDef->ambientColor = TQ3ColorRGB{1, 1, 1};
    // Only the first fill light is on by default; the second has its values ready for callers that
    // raise the count to 2.
    viewDef->numFillLights = 1;
    viewDef->fillDirection[0] = QD3D_NormalizeVector(TQ3Vector3D{1.0f, -0.7f, -1.0f});
    viewDef->fillDirection[1] = QD3D_NormalizeVector(TQ3Vector3D{-1.0f, -1.0f, 0.2f});
    viewDef->fillColor[0] = TQ3ColorRGB{1, 1, 1};
    viewDef->fillColor[1] = TQ3ColorRGB{1, 1, 1};
    viewDef->fillBrightness[0] = 1.3f;
    viewDef->fillBrightness[1] = 0.3f;
}

namespace {

void SetupLights(QD3DViewDef* def)
{
    // A brightness of zero makes no GL call, so the scene ambient already in force stays.
    if (def->ambientBrightness != 0.0f) {
        const float b = def->ambientBrightness;
        const GLfloat ambient[4] = {b * def->ambientColor.r, b * def->ambientColor.g, b * def->ambientColor.b, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    }

    int32_t numLights = def->numFillLights < 0 ? 0 : def->numFillLights;
    if (numLights > MAX_FILL_LIGHTS)
        numLights = MAX_FILL_LIGHTS;

    for (int32_t i = 0; i < numLights; i++) {
        // Normalises the direction in the caller's definition itself, not in a copy.
        def->fillDirection[i] = QD3D_NormalizeVector(def->fillDirection[i]);
        const TQ3Vector3D& d = def->fillDirection[i];
        const float b = def->fillBrightness[i];
        const GLenum light = GLenum(GL_LIGHT0 + i);
        // GL transforms this by the current model-view, so the camera matrix must already be
        // loaded, as QD3D_SetupWindow arranges.
        const GLfloat position[4] = {-d.x, -d.y, -d.z, 0.0f};
        const GLfloat ambient[4] = {0, 0, 0, 1};
        const GLfloat diffuse[4] = {b * def->fillColor[i].r, b * def->fillColor[i].g, b * def->fillColor[i].b, 1.0f};
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glEnable(light);
    }
    // Switches off the lights beyond the count, which a previous view may have left on.
    for (int32_t i = numLights; i < MAX_FILL_LIGHTS; i++)
        glDisable(GLenum(GL_LIGHT0 + i));
}

void SetupFog(const QD3DViewInfo* info)
{
    // Fog needs both the view's request and the player's preference.
    if (!(info->useFog && gGamePrefs.fog)) {
        Render_SetCapability(GL_FOG, false);
        return;
    }
    Render_SetCapability(GL_FOG, true);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Turns the fractions into distances: with hither 10, yon 3000 and fractions 0.4 and 1, fog
    // starts at 10 + 2990 * 0.4 = 1206 and is complete at 3000.
    const float range = info->yon - info->hither;
    glFogf(GL_FOG_START, info->hither + range * info->fogStart);
    glFogf(GL_FOG_END, info->hither + range * info->fogEnd);
    // Fog takes the clear colour so that distant geometry fades into the background.
    const GLfloat color[4] = {info->clearColor.r, info->clearColor.g, info->clearColor.b, info->clearColor.a};
    glFogfv(GL_FOG_COLOR, color);
}

}  // namespace

void QD3D_SetupWindow(QD3DViewDef* setupDefPtr, QD3DViewInfo** outputHandle)
{
    *outputHandle = reinterpret_cast<QD3DViewInfo*>(NewPtrClear(sizeof(QD3DViewInfo)));
    GAME_ASSERT_AT(*outputHandle, 146);
    GAME_ASSERT_AT(gGLContext, 151);

    QD3DViewInfo* info = *outputHandle;
    const QD3DViewDef& def = *setupDefPtr;
    info->paneClip = def.paneClip;
    // One nonzero margin is enough to make the view a pane, which QD3D_RenderScene surrounds with
    // the backdrop.
    info->hasPane = def.paneClip.top || def.paneClip.left || def.paneClip.bottom || def.paneClip.right;
    info->keepBackdropAspectRatio = def.keepBackdropAspectRatio;
    info->hither = def.hither;
    info->yon = def.yon;
    info->fov = def.fov;
    // Holds only until the first QD3D_RenderScene, which computes the ratio from the real pane.
    info->aspectRatio = 1.0f;
    info->clearColor = def.clearColor;
    info->cameraFrom = def.cameraFrom;
    info->cameraTo = def.cameraTo;
    info->cameraUp = def.cameraUp;
    info->useFog = def.useFog;
    info->fogStart = def.fogStart;
    info->fogEnd = def.fogEnd;
    info->ambientBrightness = def.ambientBrightness;
    info->ambientColor = def.ambientColor;
    info->numFillLights = def.numFillLights;
    for (int i = 0; i < MAX_FILL_LIGHTS; i++) {
        // Unused lights are normalised too; a zero direction stays zero because of the tiny term
        // in QD3D_NormalizeVector.
        info->fillDirection[i] = QD3D_NormalizeVector(def.fillDirection[i]);
        info->fillColor[i] = def.fillColor[i];
        info->fillBrightness[i] = def.fillBrightness[i];
    }
    info->isActive = 1;

    // Loads the camera first, because SetupLights places its lights under the current model-view.
    CalcCameraMatrixInfo(info);
    Render_InitState();
    SetupLights(setupDefPtr);
    SetupFog(info);

    // The screen port starts empty (transparent black) for each view.
    Render_AllocBackdrop(kScreenPortWidth, kScreenPortHeight);
    Render_ClearBackdrop(0);
}

void QD3D_DisposeWindowSetup(QD3DViewInfo** dataHandle)
{
    QD3DViewInfo* data = *dataHandle;
    GAME_ASSERT_AT(data, 216);

    // The GL resources go while the context is still current; the view's memory is released last.
    Render_FreeBackdrop();
    if (gShadowGLTextureName) {
        Render_DeleteTexture(gShadowGLTextureName);
        // Zeroing the name keeps a later disposal from deleting it again, by which time GL may
        // have reused it.
        gShadowGLTextureName = 0;
    }
    // The driver frees a deleted texture only once the frames drawn with it are done;
    // with no swap to flush them (a headless run) each view's textures would pile up.
    glFinish();
    data->isActive = 0;
    DisposePtr(reinterpret_cast<Ptr>(data));
    *dataHandle = nullptr;
}

// This and the two functions below reload the GL matrices and the global copies at once, but the
// frustum planes keep the old camera until QD3D_UpdateFrustumPlanes runs, as it does in
// QD3D_RenderScene.
void QD3D_UpdateCameraFrom(QD3DViewInfo* setupInfo, const TQ3Point3D* from)
{
    setupInfo->cameraFrom = *from;
    CalcCameraMatrixInfo(setupInfo);
}

void QD3D_UpdateCameraFromTo(QD3DViewInfo* setupInfo, const TQ3Point3D* from, const TQ3Point3D* to)
{
    setupInfo->cameraFrom = *from;
    setupInfo->cameraTo = *to;
    CalcCameraMatrixInfo(setupInfo);
}

// Both vectors are offsets, not positions. Passing the same one twice slides the camera without
// turning it.
void QD3D_MoveCameraFromTo(QD3DViewInfo* setupInfo, const TQ3Vector3D* moveVector, const TQ3Vector3D* lookAtVector)
{
    setupInfo->cameraFrom.x += moveVector->x;
    setupInfo->cameraFrom.y += moveVector->y;
    setupInfo->cameraFrom.z += moveVector->z;
    setupInfo->cameraTo.x += lookAtVector->x;
    setupInfo->cameraTo.y += lookAtVector->y;
    setupInfo->cameraTo.z += lookAtVector->z;
    CalcCameraMatrixInfo(setupInfo);
}
