/*
 * Shifts the texture coordinates of textured meshes in place, adding du to u and subtracting dv
 * from v, so a mesh listed twice moves twice per call.
 */
#include "render/MeshEffects.h"

#include "app/Alerts.h"

void QD3D_ScrollUVs(int32_t numMeshes, TQ3TriMeshData** meshList, float du, float dv)
{
    for (int32_t m = 0; m < numMeshes; m++) {
        TQ3TriMeshData* mesh = meshList[m];
        if (mesh->texturingMode == kQ3TexturingMode_Off)
            continue;
        GAME_ASSERT_AT(mesh->vertexUVs, 442);

        // Never wrapped: the coordinates keep growing while the effect runs.
        for (int32_t i = 0; i < mesh->numPoints; i++) {
            mesh->vertexUVs[i].u += du;
            mesh->vertexUVs[i].v -= dv;
        }
    }
}
