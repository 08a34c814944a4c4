// The terrain tables built from the terrain and tileset files, the supertile pool
// and the item list, shared by the terrain's own files and its tests.
#pragma once

#include "terrain/Terrain.h"
#include "toolbox/Q3Mesh.h"
#include "toolbox/Q3Types.h"

#include <cstdint>

// ---- Tables from the files
constexpr int32_t MAX_TERRAIN_TILES = 901;         // tile textures in a tileset
constexpr int32_t TERRAIN_NUM_HEIGHT_MAPS = 300;   // height-map tiles in a terrain file
constexpr int32_t TERRAIN_HMTILE_SIZE = 32;        // height samples per tile along x and z
constexpr int32_t TERRAIN_TEXTURE_TILE_SIZE = 32;  // texels per tile texture along x and z
constexpr float TERRAIN_HEIGHT_SCALE = 4.0f;       // world units per height-map step
constexpr int32_t MAX_SUPERTILES_WIDE = 80;        // the supertile grid, and so the map, is 80 x 80
constexpr int32_t MAX_TERRAIN_TILES_WIDE = MAX_SUPERTILES_WIDE * SUPERTILE_SIZE;
constexpr int32_t SUPERTILE_UNITS = TERRAIN_TILE_SIZE * SUPERTILE_SIZE;  // 700

constexpr uint16_t TILENUM_MASK = 0x0FFF;
constexpr uint16_t TILE_ROT_MASK = 0x3000;   // quarter turns, applied after mirroring
constexpr uint16_t TILE_FLIPY_MASK = 0x4000;  // texture: top-bottom; height map: along z
constexpr uint16_t TILE_FLIPX_MASK = 0x8000;  // texture: left-right; height map: along x

constexpr uint16_t PATH_SPLIT_2 = 41;  // path codes that force a tile's split
constexpr uint16_t PATH_SPLIT_1 = 42;

struct TerrainFileHeader {
    int32_t textureLayerOffset;
    int32_t heightMapLayerOffset;
    int32_t pathLayerOffset;
    int32_t itemListOffset;
    int32_t unused1;
    int32_t heightMapTilesOffset;
    int32_t unused2;
    int16_t width, depth;
    int32_t tileAttribsOffset;
    int32_t tileAttribsEndOffset;
};
static_assert(sizeof(TerrainFileHeader) == 40);

struct TileAttribType {
    uint16_t flags;
    int16_t parm0;
    int8_t parm1, parm2;
    int16_t undefined;
};
static_assert(sizeof(TileAttribType) == 8);

extern Ptr gTileFilePtr;
extern int32_t gNumTerrainTextureTiles;
extern uint16_t* gTileDataPtr;
extern Ptr gTerrainPtr;
extern int32_t gNumSuperTilesWide, gNumSuperTilesDeep;
extern uint16_t** gTerrainTextureLayer;
extern uint16_t** gTerrainHeightMapLayer;
extern uint16_t** gTerrainPathLayer;
extern uint8_t* gTerrainHeightMaps[TERRAIN_NUM_HEIGHT_MAPS];
extern TileAttribType* gTileAttributes;
extern int32_t gNumTileAttributes;

// Frees the file buffers and tables (not the supertile pool).
void DisposeTerrainTables();

// ---- Supertiles
struct SuperTileMemoryType {
    uint8_t isUsed;
    uint8_t hiccupTimer;
    uint16_t row, col;
    TQ3Point3D center;
    int32_t left, back;
    TQ3TriMeshData* triMesh;
    uint8_t splitMode[SUPERTILE_SIZE * SUPERTILE_SIZE];
    TQ3PlaneEquation tilePlane[SUPERTILE_SIZE * SUPERTILE_SIZE];
    TQ3PlaneEquation tilePlane2[SUPERTILE_SIZE * SUPERTILE_SIZE];
    float radius;
    uint32_t glTextureName;
};

constexpr int32_t SUPERTILE_TEXMAP_SIZE = TERRAIN_TEXTURE_TILE_SIZE * (SUPERTILE_SIZE + 2);  // 224

extern SuperTileMemoryType* gSuperTileMemoryList;
extern int32_t gMaxSuperTiles;
extern int32_t gNumFreeSupertiles;
extern int32_t gSuperTileGrid[MAX_SUPERTILES_WIDE][MAX_SUPERTILES_WIDE];
extern int32_t gCurrentSuperTileRow, gCurrentSuperTileCol;
extern uint16_t* gSuperTileTextureBuffer;
extern uint8_t gHiccupCounter;
extern bool gBuildingInitialTerrain;
extern int32_t gItemRangeLeft, gItemRangeRight, gItemRangeBack, gItemRangeFront;

// SUPERTILE_ACTIVE_RANGE: 3, or 4 on the extreme difficulty.
int32_t SuperTileActiveRange();

void CreateSuperTileMemoryList();
void DisposeSuperTileMemoryList();
void ClearSuperTileGrid();
int32_t BuildTerrainSuperTile(int32_t startCol, int32_t startRow);
void ReleaseSuperTile(int32_t row, int32_t col);
void CalcInitialScrollPosition();

// Height of tile corner (row, col) as the supertile builder reads it: the corner
// sample taken as unsigned, times 4; 0 off the map.
float GetTerrainCornerHeight(int32_t row, int32_t col);
// Signed height-map byte under world point (x, z); false off the map.
bool SampleHeightMap(int32_t x, int32_t z, int32_t* sample);

// ---- Items
struct TerrainItemEntry {
    uint16_t x, z;
    uint16_t type;
    uint8_t parm[4];
    uint16_t flags;
    int32_t prevItemIdx;
    int32_t nextItemIdx;
};
static_assert(sizeof(TerrainItemEntry) == 20);

constexpr uint16_t ITEM_FLAGS_INUSE = 1;
constexpr int32_t MAX_ITEM_TYPES = 20;
constexpr int32_t ITEM_UNITS_PER_SUPERTILE = 160;
constexpr float ITEM_UNIT_SIZE = 4.375f;

using TerrainItemAddRoutine = bool (*)(TerrainItemEntry* item, int32_t x, int32_t z);
extern TerrainItemAddRoutine gTerrainItemAddRoutines[MAX_ITEM_TYPES];

extern TerrainItemEntry* gMasterItemList;
extern int16_t gNumTerrainItems;
extern TerrainItemEntry** gTerrainItemColumnIndex;

void BuildTerrainItemList(int32_t count, TerrainItemEntry* records);
void FindPlayerStartCoord();
void AddTerrainItemsInArea(int32_t row0, int32_t row1, int32_t col0, int32_t col1);
void DisposeTerrainItemList();
// Installs the object manager's terrain entries (item release and tracking).
void InstallTerrainObjectServices();
