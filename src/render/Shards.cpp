/*
 * Breaks meshes into single-triangle shards that fly, spin, fall and shrink. Shards live in the
 * fixed gShards table and gShardPool tells which slots are in use, so QD3D_InitShards must run
 * before an explosion. QD3D_ExplodeGeometry stores the parameters and ExplodeTriMesh fills one
 * slot per chosen triangle. QD3D_MoveShards then advances the live slots and releases finished
 * ones, and QD3D_DrawShards submits those that remain with their current matrices.
 */
#include "render/MeshEffects.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "terrain/TerrainQueries.h"

#include <cmath>

Shard gShards[MAX_SHARDS];
Pool* gShardPool = nullptr;
RenderModifiers gShardRenderMods;

namespace {

constexpr float kGravity = 1400.0f;
// Added to a length before dividing by it, so that a zero vector stays zero instead of becoming
// NaN.
constexpr float kSmallestNormalFloat = 1.1754944e-38f;

// Parameters of the explosion in progress, read by ExplodeTriMesh.
float gBoomForce = 0.0f;
uint8_t gParticleMode = 0;
int32_t gParticleDensity = 1;
float gParticleDecaySpeed = 0.0f;

// Multiplies a row vector by the upper 3 x 3 only, because translation must not affect a
// direction. The result is brought back to unit length since the matrix may contain scale.
TQ3Vector3D TransformNormal(const TQ3Vector3D& n, const TQ3Matrix4x4& m)
{
    TQ3Vector3D r{n.x * m.value[0][0] + n.y * m.value[1][0] + n.z * m.value[2][0],
                  n.x * m.value[0][1] + n.y * m.value[1][1] + n.z * m.value[2][1],
                  n.x * m.value[0][2] + n.y * m.value[1][2] + n.z * m.value[2][2]};
    float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z) + kSmallestNormalFloat;
    return TQ3Vector3D{r.x / length, r.y / length, r.z / length};
}

// Normal of the (already transformed) triangle, for meshes without normals.
TQ3Vector3D FaceNormal(const TQ3Point3D p[3])
{
    // The cross product of the two edges leaving corner 0, so the winding decides which side the
    // normal faces. A triangle without area yields a zero normal.
    TQ3Vector3D a{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    TQ3Vector3D b{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    TQ3Vector3D n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + kSmallestNormalFloat;
    return TQ3Vector3D{n.x / length, n.y / length, n.z / length};
}

// Moves the random value down by a half so that pushes and spins can go either way: 0.75 becomes
// 0.25, and 0.25 becomes -0.25.
float RandomHalf()
{
    return RandomFloat() - 0.5f;
}

}  // namespace

void QD3D_InitShards()
{
    // Initialising twice without QD3D_DisposeShards in between would replace the pool and the slot
    // meshes without freeing them.
    GAME_ASSERT_AT(!gShardPool, 125);

    gShardPool = Pool_New(MAX_SHARDS);

    // Every slot gets room for vertex colours too, so that exploding a mesh with
    // colours never allocates; hasVertexColors stays off until a shard uses them.
    for (Shard& shard : gShards) {
        shard.mesh = Q3TriMeshData_New(1, 3, kQ3TriMeshDataFeatureVertexUVs | kQ3TriMeshDataFeatureVertexNormals |
                                                 kQ3TriMeshDataFeatureVertexColors);
        shard.mesh->hasVertexColors = false;
        // The corner indices are the same for every shard, so they are set once here;
        // ExplodeTriMesh only rewrites the corner data.
        for (uint16_t k = 0; k < 3; k++)
            shard.mesh->triangles[0].pointIndices[k] = k;
    }

    Render_SetDefaultModifiers(&gShardRenderMods);
    gShardRenderMods.statusBits |= STATUS_TWO_PASS_BACKFACES;
}

void QD3D_DisposeShards()
{
    GAME_ASSERT_AT(gShardPool, 143);

    Pool_Free(gShardPool);
    gShardPool = nullptr;

    for (Shard& shard : gShards) {
        if (shard.mesh)
            Q3TriMeshData_Dispose(shard.mesh);
        shard.mesh = nullptr;
    }
}

void QD3D_ExplodeGeometry(ObjNode* theNode, float boomForce, uint8_t particleMode, int32_t particleDensity,
                          float particleDecaySpeed)
{
    if (IsObjectDeleted(theNode))
        return;

    // These stay set after the call, so ExplodeTriMesh called directly uses the values of the
    // latest explosion.
    gBoomForce = boomForce;
    gParticleMode = particleMode;
    gParticleDensity = particleDensity;
    gParticleDecaySpeed = particleDecaySpeed;

    // Skinned meshes already hold world positions.
    static const TQ3Matrix4x4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const TQ3Matrix4x4* transform = theNode->Genre == 0 ? &kIdentity : &theNode->BaseTransformMatrix;

    for (int32_t i = 0; i < theNode->NumMeshes && i < MAX_DECOMPOSED_TRIMESHES; i++)
        ExplodeTriMesh(theNode->MeshList[i], transform);
}

void ExplodeTriMesh(TQ3TriMeshData* inMesh, const TQ3Matrix4x4* transform)
{
    GAME_ASSERT_AT(gShardPool, 206);
    if (inMesh->numTriangles <= 0)
        return;

    // A step below 1 would never advance.
    const int32_t step = gParticleDensity > 0 ? gParticleDensity : 1;

    // Density n uses every nth triangle: 10 triangles at density 3 give shards for 0, 3, 6 and 9.
    for (int32_t t = 0; t < inMesh->numTriangles; t += step) {
        int32_t shardIndex = Pool_AllocateIndex(gShardPool);
        if (shardIndex < 0)
            break;  // the table is full: the rest of the mesh makes no shards

        Shard& shard = gShards[shardIndex];
        TQ3TriMeshData* sMesh = shard.mesh;
        const uint16_t* corner = inMesh->triangles[t].pointIndices;

        TQ3Point3D* sp = sMesh->points;
        for (int k = 0; k < 3; k++)
            Q3Point3D_Transform(&inMesh->points[corner[k]], transform, &sp[k]);

        TQ3Point3D center{(sp[0].x + sp[1].x + sp[2].x) * 0.3333f, (sp[0].y + sp[1].y + sp[2].y) * 0.3333f,
                          (sp[0].z + sp[1].z + sp[2].z) * 0.3333f};

        const bool hasNormals = inMesh->hasVertexNormals && inMesh->vertexNormals;
        // The points in sp are already transformed, so this normal needs no transform of its own,
        // unlike the mesh's vertex normals.
        const TQ3Vector3D faceNormal = hasNormals ? TQ3Vector3D{} : FaceNormal(sp);

        // Makes the corners relative to the centre, so that scaling and turning act about the
        // shard's middle while coord alone carries its position.
        for (int k = 0; k < 3; k++) {
            sp[k].x -= center.x;
            sp[k].y -= center.y;
            sp[k].z -= center.z;
        }
        // The box is a single point at the starting centre; QD3D_MoveShards does not update it.
        sMesh->bBox.min = center;
        sMesh->bBox.max = center;
        sMesh->bBox.isEmpty = 0;

        for (int k = 0; k < 3; k++)
            sMesh->vertexNormals[k] =
                hasNormals ? TransformNormal(inMesh->vertexNormals[corner[k]], *transform) : faceNormal;

        sMesh->texturingMode = inMesh->texturingMode;
        if (inMesh->texturingMode != kQ3TexturingMode_Off) {
            if (inMesh->vertexUVs)
                for (int k = 0; k < 3; k++)
                    sMesh->vertexUVs[k] = inMesh->vertexUVs[corner[k]];
            sMesh->glTextureName = inMesh->glTextureName;
            sMesh->textureIndex = inMesh->textureIndex;
        }
        sMesh->diffuseColor = inMesh->diffuseColor;
        // Written for every shard because a reused slot may still carry the flag of its previous
        // occupant.
        sMesh->hasVertexColors = inMesh->hasVertexColors && inMesh->vertexColors;
        if (sMesh->hasVertexColors)
            for (int k = 0; k < 3; k++)
                sMesh->vertexColors[k] = inMesh->vertexColors[corner[k]];

        shard.coord = center;
        shard.rot = TQ3Vector3D{0, 0, 0};
        shard.scale = 1.0f;
        // Each axis gets its own random push in proportion to the force. Upthrust adds 1.5 times
        // the force on top, so a force of 200 adds 300 to the upward speed.
        shard.delta.x = RandomHalf() * gBoomForce;
        shard.delta.y = RandomHalf() * gBoomForce;
        shard.delta.z = RandomHalf() * gBoomForce;
        if (gParticleMode & SHARD_MODE_UPTHRUST)
            shard.delta.y += gBoomForce * 1.5f;
        shard.rotDelta.x = RandomHalf() * 4.0f;
        shard.rotDelta.y = RandomHalf() * 4.0f;
        shard.rotDelta.z = RandomHalf() * 4.0f;
        shard.mode = gParticleMode;
        shard.decaySpeed = gParticleDecaySpeed;
        // Until the first move the shard sits where its triangle was (a slot's
        // previous matrix belongs to another shard).
        shard.transformMatrix = TQ3Matrix4x4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {center.x, center.y, center.z, 1}}};
    }
}

void QD3D_MoveShards()
{
    if (!gShardPool || Pool_IsEmpty(gShardPool))
        return;

    const float dt = gFramesPerSecondFrac;

    for (int32_t i = Pool_First(gShardPool), next; i >= 0; i = next) {
        next = Pool_Next(gShardPool, i);  // releasing i below is then safe
        Shard& shard = gShards[i];

        shard.rot.x += shard.rotDelta.x * dt;
        shard.rot.y += shard.rotDelta.y * dt;
        shard.rot.z += shard.rotDelta.z * dt;

        // Heavy gravity takes 1400 * 0.5 = 700 times dt off the vertical speed, the ordinary kind
        // 1400 / 3, about 467 times dt.
        if (shard.mode & SHARD_MODE_HEAVYGRAVITY)
            shard.delta.y -= kGravity * dt * 0.5f;
        else
            shard.delta.y -= kGravity * dt / 3.0f;

        shard.coord.x += shard.delta.x * dt;
        shard.coord.y += shard.delta.y * dt;
        shard.coord.z += shard.delta.z * dt;

        float ground = GetTerrainHeightFromMap(int32_t(shard.coord.x), int32_t(shard.coord.z));
        // Touching the ground ends a shard unless it bounces. A bouncing one is put back on the
        // surface and rebounds at half speed, so -300 becomes 150, while its sideways speed loses
        // a tenth.
        if (shard.coord.y <= ground) {
            if (!(shard.mode & SHARD_MODE_BOUNCE)) {
                Pool_ReleaseIndex(gShardPool, i);
                continue;
            }
            shard.coord.y = ground;
            shard.delta.y *= -0.5f;
            shard.delta.x *= 0.9f;
            shard.delta.z *= 0.9f;
        }

        // Size falls in a straight line from 1: with a decay speed of 2 the shard is gone once dt
        // has added up to 0.5. Releasing at zero keeps the scale from turning negative and
        // mirroring the triangle.
        shard.scale -= shard.decaySpeed * dt;
        if (shard.scale <= 0.0f) {
            Pool_ReleaseIndex(gShardPool, i);
            continue;
        }

        // Scale about the centre, turn, then place.
        TQ3Matrix4x4 scale{{{shard.scale, 0, 0, 0}, {0, shard.scale, 0, 0}, {0, 0, shard.scale, 0}, {0, 0, 0, 1}}};
        TQ3Matrix4x4 rotation;
        Q3Matrix4x4_SetRotate_XYZ(&rotation, shard.rot.x, shard.rot.y, shard.rot.z);
        TQ3Matrix4x4 translation{
            {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {shard.coord.x, shard.coord.y, shard.coord.z, 1}}};
        // With row vectors the leftmost matrix applies first. The second call passes the same
        // matrix as input and result, which Q3Matrix4x4_Multiply has to allow.
        Q3Matrix4x4_Multiply(&scale, &rotation, &shard.transformMatrix);
        Q3Matrix4x4_Multiply(&shard.transformMatrix, &translation, &shard.transformMatrix);
    }
}

void QD3D_DrawShards()
{
    if (!gShardPool)
        return;
    for (int32_t i = Pool_First(gShardPool); i >= 0; i = Pool_Next(gShardPool, i))
        Render_SubmitMesh(gShards[i].mesh, &gShards[i].transformMatrix, &gShardRenderMods, &gShards[i].coord);
}
