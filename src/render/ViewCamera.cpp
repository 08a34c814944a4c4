/*
 * Builds the camera matrices of a view, loads them into GL and derives the culling planes from
 * them. CalcCameraMatrixInfo fills the global matrices, and QD3D_UpdateFrustumPlanes turns
 * gWorldToFrustumMatrix into gFrustumPlanes, which IsSphereInFrustum_XZ reads. The planes are not
 * refreshed along with the matrices, so QD3D_UpdateFrustumPlanes has to run after a camera change
 * before spheres are tested. Matrices are laid out for row vectors, with the translation in the
 * last row.
 */
#include "render/QD3DSupport.h"

#include "app/MathUtils.h"
#include "render/Renderer.h"
#include "render/ViewInternal.h"
#include "toolbox/Q3Matrix.h"

#include <cmath>

TQ3Matrix4x4 gWorldToViewMatrix;
TQ3Matrix4x4 gViewToFrustumMatrix;
TQ3Matrix4x4 gWorldToFrustumMatrix;
TQ3Matrix4x4 gViewToWorldMatrix;
float gFrustumPlanes[6][4];

namespace {

constexpr float kSmallestNormalFloat = 1.1754944e-38f;

TQ3Vector3D Cross(const TQ3Vector3D& a, const TQ3Vector3D& b)
{
    return TQ3Vector3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const TQ3Vector3D& a, const TQ3Point3D& p)
{
    return a.x * p.x + a.y * p.y + a.z * p.z;
}

}  // namespace

TQ3Vector3D QD3D_NormalizeVector(TQ3Vector3D v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) + kSmallestNormalFloat;
    return TQ3Vector3D{v.x / length, v.y / length, v.z / length};
}

void QD3D_CalcCameraMatrices(const QD3DViewInfo* setupInfo, TQ3Matrix4x4* worldToView, TQ3Matrix4x4* viewToFrustum)
{
    const float hither = setupInfo->hither;
    const float yon = setupInfo->yon;
    const float f = 1.0f / std::tan(setupInfo->fov * 0.5f);

    *viewToFrustum = TQ3Matrix4x4{};
    viewToFrustum->value[0][0] = f / setupInfo->aspectRatio;
    viewToFrustum->value[1][1] = f;
    // Maps depth to -1 at hither and 1 at yon. With 10 and 3000 these terms are about -1.0067 and
    // -20.067: a point at view z -10 gets clip z -10 and w 10, hence -1.
    viewToFrustum->value[2][2] = (yon + hither) / (hither - yon);
    viewToFrustum->value[2][3] = -1.0f;
    viewToFrustum->value[3][2] = 2.0f * yon * hither / (hither - yon);

    const TQ3Point3D& from = setupInfo->cameraFrom;
    const TQ3Point3D& to = setupInfo->cameraTo;
    // The camera looks down its negative z axis, so z points from the target back to the eye.
    // cameraUp must not be parallel to it, or the cross product vanishes and x and y collapse to
    // zero.
    TQ3Vector3D z = QD3D_NormalizeVector(TQ3Vector3D{from.x - to.x, from.y - to.y, from.z - to.z});
    TQ3Vector3D x = QD3D_NormalizeVector(Cross(setupInfo->cameraUp, z));
    // Needs no normalising, as z and x are already perpendicular unit vectors.
    TQ3Vector3D y = Cross(z, x);

    TQ3Matrix4x4& m = *worldToView;
    m = TQ3Matrix4x4{{{x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0},
                      {-Dot(x, from), -Dot(y, from), -Dot(z, from), 1}}};
}

void QD3D_SetFillLightPositions(const QD3DViewInfo* setupInfo)
{
    int32_t n = setupInfo->numFillLights;
    for (int32_t i = 0; i < n && i < MAX_FILL_LIGHTS; i++) {
        const TQ3Vector3D& d = setupInfo->fillDirection[i];
        // GL wants the vector towards the light, while fillDirection is the way the light travels,
        // hence the minus signs.
        const GLfloat position[4] = {-d.x, -d.y, -d.z, 0.0f};  // directional
        glLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, position);
    }
}

void CalcCameraMatrixInfo(QD3DViewInfo* setupInfo)
{
    TQ3Matrix4x4 worldToView, viewToFrustum;
    QD3D_CalcCameraMatrices(setupInfo, &worldToView, &viewToFrustum);

    glMatrixMode(GL_PROJECTION);
    // Row-vector matrices stored row by row have the same memory layout as GL's column-major ones,
    // so they load without a transpose.
    glLoadMatrixf(&viewToFrustum.value[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&worldToView.value[0][0]);

    // GL transforms light positions by the model-view current when they are set.
    QD3D_SetFillLightPositions(setupInfo);

    glGetFloatv(GL_MODELVIEW_MATRIX, &gWorldToViewMatrix.value[0][0]);
    glGetFloatv(GL_PROJECTION_MATRIX, &gViewToFrustumMatrix.value[0][0]);
    Q3Matrix4x4_Multiply(&gWorldToViewMatrix, &gViewToFrustumMatrix, &gWorldToFrustumMatrix);
    Q3Matrix4x4_Invert(&gWorldToViewMatrix, &gViewToWorldMatrix);

    Render_CheckGLError("CalcCameraMatrixInfo", 336);
}

void QD3D_UpdateFrustumPlanes()
{
    // A point is inside when each clip coordinate lies between -w and w. With row vectors, clip
    // coordinates come from the matrix columns, so x <= w becomes column 3 minus column 0, and -w
    // <= x their sum.
    const TQ3Matrix4x4& m = gWorldToFrustumMatrix;
    auto column = [&](int j, float out[4]) {
        for (int i = 0; i < 4; i++)
            out[i] = m.value[i][j];
    };

    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    column(3, c3);

    for (int i = 0; i < 4; i++) {
        gFrustumPlanes[kFrustumRight][i] = c3[i] - c0[i];
        gFrustumPlanes[kFrustumLeft][i] = c3[i] + c0[i];
        gFrustumPlanes[kFrustumTop][i] = c3[i] - c1[i];
        gFrustumPlanes[kFrustumBottom][i] = c3[i] + c1[i];
        gFrustumPlanes[kFrustumFar][i] = c3[i] - c2[i];
        gFrustumPlanes[kFrustumNear][i] = c3[i] + c2[i];
    }

    // With unit normals the plane equation gives a true distance, which can be compared with a
    // sphere's radius.
    for (auto& plane : gFrustumPlanes) {
        float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0.0f)
            for (float& v : plane)
                v /= length;
    }
}

// Leaves out the top and bottom planes, so a sphere above or below the view still passes. The
// planes face inwards: with radius 5, a centre at distance -4 passes and one at -5 fails. The
// negated comparison also rejects NaN.
bool IsSphereInFrustum_XZ(const TQ3Point3D* where, float radius)
{
    static constexpr int kTested[4] = {kFrustumRight, kFrustumLeft, kFrustumFar, kFrustumNear};
    for (int p : kTested) {
        const float* plane = gFrustumPlanes[p];
        float distance = plane[0] * where->x + plane[1] * where->y + plane[2] * where->z + plane[3];
        if (!(distance > -radius))
            return false;
    }
    return true;
}
