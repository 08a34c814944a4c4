// The level's terrain: loading its art, the supertiles around the camera and the
// terrain items they bring into play. Until the terrain loader exists these
// routines answer as for an empty map (size 0, no items).
#pragma once

#include <cstdint>

struct ObjNode;
struct QD3DViewInfo;
struct TerrainItemEntry;

constexpr int32_t TERRAIN_TILE_SIZE = 140;  // world units per tile along x and z
constexpr int32_t SUPERTILE_SIZE = 5;       // tiles per supertile along x and z

// Terrain size in tiles and in world units (tiles x 140).
extern int32_t gTerrainTileWidth, gTerrainTileDepth;
extern int32_t gTerrainUnitWidth, gTerrainUnitDepth;

// Start point from the terrain's item list.
extern int32_t gPlayerStartX, gPlayerStartZ;
extern float gPlayerStartRot;

void LoadLevelArt(int levelNum);
void InitSuperTileManager();
void BuildInitialSuperTiles();
void DoMyTerrainUpdate();
void DrawTerrain(QD3DViewInfo* view);
void DisposeTerrain();

// True when the node has left the tracked area and should delete itself.
bool TrackTerrainItem(ObjNode* theNode);
