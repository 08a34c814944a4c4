/*
 * Computes reflection-based texture coordinates for a mesh, one pair per vertex, from its normals
 * and the camera position. The results go into the shared gEnvMapUVs, so they must be used before
 * the next mesh is processed. A mesh without texturing leaves the previous contents in place.
 */
#include "render/MeshEffects.h"

#include "app/Alerts.h"
#include "render/QD3DSupport.h"
#include "toolbox/Q3Matrix.h"

#include <cmath>

TQ3Param2D gEnvMapUVs[ENVMAP_MAX_VERTICES_PER_MESH];

namespace {

constexpr float kSmallestNormalFloat = 1.1754944e-38f;

TQ3Vector3D Times3x3(float x, float y, float z, const TQ3Matrix4x4& m)
{
    return TQ3Vector3D{x * m.value[0][0] + y * m.value[1][0] + z * m.value[2][0],
                       x * m.value[0][1] + y * m.value[1][1] + z * m.value[2][1],
                       x * m.value[0][2] + y * m.value[1][2] + z * m.value[2][2]};
}

TQ3Vector3D Normalized(const TQ3Vector3D& v)
{
    // The tiny addition turns a zero vector into zero instead of dividing by zero.
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) + kSmallestNormalFloat;
    return TQ3Vector3D{v.x / length, v.y / length, v.z / length};
}

}  // namespace

void EnvironmentMapTriMesh(TQ3TriMeshData* mesh, const TQ3Matrix4x4* transform)
{
    if (mesh->texturingMode == kQ3TexturingMode_Off)
        return;

    GAME_ASSERT_AT(transform, 46);
    GAME_ASSERT_AT(mesh->numPoints <= ENVMAP_MAX_VERTICES_PER_MESH, 47);

    TQ3Matrix4x4 normalMatrix;
    // The inverse transpose keeps normals perpendicular under uneven scaling; the transform must
    // be invertible.
    Q3Matrix4x4_Invert(transform, &normalMatrix);
    Q3Matrix4x4_Transpose(&normalMatrix, &normalMatrix);

    const TQ3Point3D eye = gGameViewInfoPtr ? gGameViewInfoPtr->cameraFrom : TQ3Point3D{0, 0, 0};
    const bool hasNormals = mesh->vertexNormals != nullptr;

    for (int32_t i = 0; i < mesh->numPoints; i++) {
        const TQ3Vector3D& vn = hasNormals ? mesh->vertexNormals[i] : TQ3Vector3D{0, 1, 0};
        TQ3Vector3D n = Normalized(Times3x3(vn.x, vn.y, vn.z, normalMatrix));

        const TQ3Point3D& p = mesh->points[i];
        TQ3Vector3D e = Times3x3(p.x, p.y, p.z, *transform);
        e.x -= eye.x;
        e.y -= eye.y;
        e.z -= eye.z;

        float twoDot = 2.0f * (n.x * e.x + n.y * e.y + n.z * e.z);
        // Reflects e about n. Its length does not matter, because the result is normalised.
        TQ3Vector3D r = Normalized(TQ3Vector3D{twoDot * n.x - e.x, twoDot * n.y - e.y, twoDot * n.z - e.z});

        // Maps -1..1 to 0..1: a reflection along z gives (0.5, 0.5), one along +x gives (1, 0.5).
        gEnvMapUVs[i] = TQ3Param2D{0.5f + 0.5f * r.x, 0.5f + 0.5f * r.y};
    }
}
