// Terrain files (".ter"): loaded by FSSpec as LoadLevelArt loads them, then the
// queries the player's movement makes are asked over the whole map and a border
// round it, so that every layer, height map and attribute the file names is read.
// Input: the file without its height maps, which Fuzz::TerrainHeightMaps appends.
#include "FuzzSupport.h"

#include "terrain/Terrain.h"
#include "terrain/TerrainQueries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.ter", data, size, Fuzz::TerrainHeightMaps());

    Fuzz::Guarded([&] {
        LoadTerrainFile(&spec);
        // A coarse grid: a point on every fourth tile and every corner of the border.
        const int32_t step = TERRAIN_TILE_SIZE * 4 - 17;
        volatile float sink = 0;
        for (int32_t z = -TERRAIN_TILE_SIZE; z <= gTerrainUnitDepth + TERRAIN_TILE_SIZE; z += step)
            for (int32_t x = -TERRAIN_TILE_SIZE; x <= gTerrainUnitWidth + TERRAIN_TILE_SIZE; x += step) {
                sink = sink + GetTerrainHeightAtCoord(float(x), float(z)) + GetTerrainHeightFromMap(x, z) +
                       GetTerrainHeightSmooth(float(x), float(z));
                sink = sink + float(GetTileAttribs(x, z) + GetPathTileNum(x, z));
                sink = sink + float(GetTileWallBits(z / TERRAIN_TILE_SIZE, x / TERRAIN_TILE_SIZE));
            }
    });
    DisposeTerrain();
    return 0;
}
