// The level's terrain: loading its art, the supertiles around the camera and the
// terrain items they bring into play.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>

struct ObjNode;
struct QD3DViewInfo;
struct TerrainItemEntry;
struct FSSpec;

constexpr int32_t TERRAIN_TILE_SIZE = 140;  // world units per tile along x and z
constexpr int32_t SUPERTILE_SIZE = 5;       // tiles per supertile along x and z

// Terrain size in tiles and in world units (tiles x 140).
extern int32_t gTerrainTileWidth, gTerrainTileDepth;
extern int32_t gTerrainUnitWidth, gTerrainUnitDepth;

// Start point from the terrain's item list. The heading is in eighths of a turn
// (x pi/4 for radians), as the start item's first parameter gives it.
extern int32_t gPlayerStartX, gPlayerStartZ;
extern float gPlayerStartRot;

// Loads the models, tileset, terrain file, infobar models and sprites and the six
// skeleton types. Only level 0 exists.
void LoadLevelArt(int levelNum);
void InitSuperTileManager();
void BuildInitialSuperTiles();
void DoMyTerrainUpdate();
// The play area's scene callback: supertiles, then the objects, then the shards.
void DrawTerrain(QD3DViewInfo* view);
void DisposeTerrain();

// True when the node has left the tracked area and should delete itself.
bool TrackTerrainItem(ObjNode* theNode);

// ---- Files
// The whole data fork in a NewPtr block; the size goes to outSize when asked for.
Ptr LoadAFile(const FSSpec* spec, int32_t* outSize);
void LoadTerrainTileset(const FSSpec* spec);
void LoadTerrainFile(const FSSpec* spec);
