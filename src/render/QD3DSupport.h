// Views: the view definition a screen fills, the live view record, the camera
// matrices and frustum planes, and the frame routine QD3D_DrawScene.
#pragma once

#include "toolbox/Q3Types.h"

#include <cstdint>

inline constexpr int MAX_FILL_LIGHTS = 4;

// Pixels of the 640 x 480 screen cut away from each side of the 3D pane.
struct QD3DPaneClip {
    int16_t top, left, bottom, right;
};

struct QD3DViewDef {
    TQ3ColorRGBA clearColor;  // also the fog colour
    QD3DPaneClip paneClip;
    uint8_t keepBackdropAspectRatio;
    TQ3Point3D cameraFrom;
    TQ3Point3D cameraTo;
    TQ3Vector3D cameraUp;
    float hither;
    float yon;
    float fov;  // vertical, radians
    uint8_t useFog;
    float fogStart;  // fractions of the hither-to-yon range
    float fogEnd;
    float ambientBrightness;
    TQ3ColorRGB ambientColor;
    int32_t numFillLights;
    TQ3Vector3D fillDirection[MAX_FILL_LIGHTS];
    TQ3ColorRGB fillColor[MAX_FILL_LIGHTS];
    float fillBrightness[MAX_FILL_LIGHTS];
};

struct QD3DViewInfo {
    uint8_t isActive;
    QD3DPaneClip paneClip;
    uint8_t hasPane;  // any paneClip value non-zero
    uint8_t keepBackdropAspectRatio;
    float hither;
    float yon;
    float fov;
    float aspectRatio;  // pane width / height in pixels, recomputed every frame
    TQ3ColorRGBA clearColor;
    TQ3Point3D cameraFrom;
    TQ3Point3D cameraTo;
    TQ3Vector3D cameraUp;
    uint8_t useFog;
    float fogStart;
    float fogEnd;
    float ambientBrightness;
    TQ3ColorRGB ambientColor;
    int32_t numFillLights;
    TQ3Vector3D fillDirection[MAX_FILL_LIGHTS];  // normalised
    TQ3ColorRGB fillColor[MAX_FILL_LIGHTS];
    float fillBrightness[MAX_FILL_LIGHTS];
};

using QD3DDrawCallback = void (*)(QD3DViewInfo*);

// The view of the screen currently running; null between screens.
extern QD3DViewInfo* gGameViewInfoPtr;

extern TQ3Matrix4x4 gWorldToViewMatrix;    // model-view
extern TQ3Matrix4x4 gViewToFrustumMatrix;  // projection
extern TQ3Matrix4x4 gWorldToFrustumMatrix;
extern TQ3Matrix4x4 gViewToWorldMatrix;

// Planes (a, b, c, d) with |(a, b, c)| = 1, in the order right, left, top, bottom,
// far, near; a point p is inside when a p.x + b p.y + c p.z + d >= 0.
enum { kFrustumRight, kFrustumLeft, kFrustumTop, kFrustumBottom, kFrustumFar, kFrustumNear };
extern float gFrustumPlanes[6][4];

void QD3D_NewViewDef(QD3DViewDef* viewDef);
void QD3D_SetupWindow(QD3DViewDef* setupDefPtr, QD3DViewInfo** outputHandle);
void QD3D_DrawScene(QD3DViewInfo* setupInfo, QD3DDrawCallback drawRoutine);
// The same frame left in the back buffer, without the swap, where it can be read back.
void QD3D_RenderScene(QD3DViewInfo* setupInfo, QD3DDrawCallback drawRoutine);
void QD3D_DisposeWindowSetup(QD3DViewInfo** dataHandle);

void QD3D_UpdateCameraFrom(QD3DViewInfo* setupInfo, const TQ3Point3D* from);
void QD3D_UpdateCameraFromTo(QD3DViewInfo* setupInfo, const TQ3Point3D* from, const TQ3Point3D* to);
void QD3D_MoveCameraFromTo(QD3DViewInfo* setupInfo, const TQ3Vector3D* moveVector, const TQ3Vector3D* lookAtVector);

void CalcCameraMatrixInfo(QD3DViewInfo* setupInfo);

// Recomputes gFrustumPlanes from gWorldToFrustumMatrix.
void QD3D_UpdateFrustumPlanes();

// True unless the sphere lies entirely outside the right, left, far or near plane.
bool IsSphereInFrustum_XZ(const TQ3Point3D* where, float radius);

// The 3D pane in drawable pixels (origin bottom-left), from the clip in 640 x 480
// units, letterboxed to 4:3 when forceFourThree.
struct QD3DPaneRect {
    float left, right, bottom, top;
};
QD3DPaneRect QD3D_CalcPaneRect(const QD3DPaneClip& clip, int32_t drawableWidth, int32_t drawableHeight,
                               bool forceFourThree);
// Width / height of the pane; 1.0 for a pane less than one pixel high.
float QD3D_CalcPaneAspectRatio(const QD3DPaneRect& pane);

// Divides by (length + smallest normal float), so a zero vector stays zero.
TQ3Vector3D QD3D_NormalizeVector(TQ3Vector3D v);
