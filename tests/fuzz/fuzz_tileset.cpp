// Terrain tilesets (".trt"): loaded by FSSpec as LoadLevelArt loads them, then every
// texel the count promises is read.
#include "FuzzSupport.h"

#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.trt", data, size);

    Fuzz::Guarded([&] {
        LoadTerrainTileset(&spec);
        const int64_t texels = int64_t(gNumTerrainTextureTiles) * TERRAIN_TEXTURE_TILE_SIZE * TERRAIN_TEXTURE_TILE_SIZE;
        volatile uint16_t sink = 0;
        for (int64_t i = 0; i < texels; i += 97)
            sink = uint16_t(sink + gTileDataPtr[i]);
        if (texels > 0)
            sink = uint16_t(sink + gTileDataPtr[texels - 1]);
    });
    DisposeTerrain();
    return 0;
}
