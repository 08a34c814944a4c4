// Height and slope queries over the loaded terrain: from the built supertiles' planes
// where there are some, from the height maps elsewhere; 0 outside the map.
#pragma once

#include "toolbox/Q3Types.h"

#include <cstdint>

struct ObjNode;

// Normal of the surface found by the last height query.
extern TQ3Vector3D gLastTerrainNormal;

// Height at a world point; sets gLastTerrainNormal when the point is on the map.
float GetTerrainHeightAtCoord(float x, float z);
// Height from the height maps alone; sets gLastTerrainNormal to (0, 1, 0).
float GetTerrainHeightFromMap(int32_t x, int32_t z);
// Height from the height maps, interpolated.
float GetTerrainHeightSmooth(float x, float z);

// Builds the node's BaseTransformMatrix so that it lies on the slope around gCoord,
// sampling sideDist to the sides and frontDist ahead and behind.
void RotateOnTerrain(ObjNode* theNode, float sideDist, float frontDist);

// Attribute flags of the tile under a world point; 0 off the map.
uint16_t GetTileAttribs(int32_t x, int32_t z);
// Path code (low 12 bits of the path layer) under a world point; 0 off the map.
uint16_t GetPathTileNum(int32_t x, int32_t z);
// 4-bit wall mask of tile (row, col): 1 blocks entering towards +z, 2 towards -z,
// 4 towards +x, 8 towards -x.
uint16_t GetTileWallBits(int32_t row, int32_t col);
