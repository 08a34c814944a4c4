// Effects that work directly on triangle meshes: exploding geometry into flying
// one-triangle shards, sphere environment mapping and texture scrolling.
#pragma once

#include "objects/Pool.h"
#include "render/RenderModifiers.h"
#include "toolbox/Q3Mesh.h"

#include <cstdint>

struct ObjNode;

inline constexpr int32_t MAX_SHARDS = 1500;
inline constexpr int32_t ENVMAP_MAX_VERTICES_PER_MESH = 5000;

enum : uint8_t {
    SHARD_MODE_BOUNCE = 1 << 0,
    SHARD_MODE_UPTHRUST = 1 << 1,
    SHARD_MODE_HEAVYGRAVITY = 1 << 2,
};

struct Shard {
    TQ3Vector3D rot;
    TQ3Vector3D rotDelta;
    TQ3Point3D coord;  // centre of the triangle
    TQ3Vector3D delta;
    float decaySpeed;
    float scale;  // the shard dies at 0 or below
    uint8_t mode;
    TQ3Matrix4x4 transformMatrix;
    TQ3TriMeshData* mesh;  // the slot's one-triangle mesh, owned by the table
};

extern Shard gShards[MAX_SHARDS];
extern Pool* gShardPool;  // null while no game runs
extern RenderModifiers gShardRenderMods;

// Shared by all environment-mapped meshes: written just before a mesh is drawn.
extern TQ3Param2D gEnvMapUVs[ENVMAP_MAX_VERTICES_PER_MESH];

void QD3D_InitShards();
void QD3D_DisposeShards();
void QD3D_ExplodeGeometry(ObjNode* theNode, float boomForce, uint8_t particleMode, int32_t particleDensity,
                          float particleDecaySpeed);
void ExplodeTriMesh(TQ3TriMeshData* inMesh, const TQ3Matrix4x4* transform);
void QD3D_MoveShards();
void QD3D_DrawShards();

void EnvironmentMapTriMesh(TQ3TriMeshData* mesh, const TQ3Matrix4x4* transform);

// du and dv are already scaled by the frame time.
void QD3D_ScrollUVs(int32_t numMeshes, TQ3TriMeshData** meshList, float du, float dv);
