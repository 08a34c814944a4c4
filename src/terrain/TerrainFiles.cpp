// The tileset and terrain file readers and the tables they build. Every offset and
// count the terrain file gives is checked against the file's size before it is
// used, so a damaged file ends in a fatal alert naming the file, never in a read
// outside the buffer.
#include "terrain/TerrainInternal.h"

#include "app/Alerts.h"
#include "toolbox/Files.h"
#include "toolbox/Memory.h"
#include "toolbox/StructPack.h"

#include <cstring>
#include <initializer_list>

Ptr gTileFilePtr = nullptr;
int32_t gNumTerrainTextureTiles = 0;
uint16_t* gTileDataPtr = nullptr;
Ptr gTerrainPtr = nullptr;
int32_t gTerrainTileWidth = 0, gTerrainTileDepth = 0;
int32_t gTerrainUnitWidth = 0, gTerrainUnitDepth = 0;
int32_t gNumSuperTilesWide = 0, gNumSuperTilesDeep = 0;
uint16_t** gTerrainTextureLayer = nullptr;
uint16_t** gTerrainHeightMapLayer = nullptr;
uint16_t** gTerrainPathLayer = nullptr;
uint8_t* gTerrainHeightMaps[TERRAIN_NUM_HEIGHT_MAPS] = {};
TileAttribType* gTileAttributes = nullptr;
int32_t gNumTileAttributes = 0;

namespace {

const char* gTerrainFileName = "";
int64_t gTerrainFileSize = 0;

[[noreturn]] void TerrainFileDamaged(const char* what)
{
    DoFatalAlert2(what, gTerrainFileName);
}

// Checks that size bytes at offset lie inside the terrain file and that the offset
// suits the records stored there.
void CheckInFile(int64_t offset, int64_t size, int64_t alignment, const char* what)
{
    if (offset < 0 || size < 0 || offset + size > gTerrainFileSize || offset % alignment != 0)
        TerrainFileDamaged(what);
}

struct FilePart {
    int64_t offset, size;
};

// The layers, the attributes and the item list are byte-swapped in place, each once: a
// byte two of them shared would be swapped twice and no longer hold what was checked
// (attributes laid over the height-map layer turn its map numbers past the 300).
void CheckPartsApart(std::initializer_list<FilePart> parts)
{
    for (const FilePart* a = parts.begin(); a != parts.end(); a++)
        for (const FilePart* b = a + 1; b != parts.end(); b++)
            if (a->size > 0 && b->size > 0 && a->offset < b->offset + b->size && b->offset < a->offset + a->size)
                TerrainFileDamaged("The terrain file's parts overlap.");
}

uint16_t** BuildRowPointers(int32_t offset)
{
    auto** rows = reinterpret_cast<uint16_t**>(NewPtr(Size(gTerrainTileDepth) * Size(sizeof(uint16_t*))));
    GAME_ASSERT(rows);
    auto* layer = reinterpret_cast<uint16_t*>(gTerrainPtr + offset);
    ByteswapInts(2, gTerrainTileWidth * gTerrainTileDepth, layer);
    for (int32_t row = 0; row < gTerrainTileDepth; row++)
        rows[row] = layer + row * gTerrainTileWidth;
    return rows;
}

void DisposeRowPointers(uint16_t**& rows)
{
    DisposePtr(reinterpret_cast<Ptr>(rows));
    rows = nullptr;
}

int32_t ReadBigEndian32(const void* where)
{
    const auto* b = static_cast<const uint8_t*>(where);
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

}  // namespace

Ptr LoadAFile(const FSSpec* spec, int32_t* outSize)
{
    int16_t refNum = 0;
    OSErr iErr = FSpOpenDF(spec, fsRdPerm, &refNum);
    if (iErr != noErr)
        DoAssert(spec->name, "LoadAFile", __LINE__);

    int32_t size = 0;
    iErr = GetEOF(refNum, &size);
    GAME_ASSERT(iErr == noErr);

    Ptr data = NewPtr(size);
    GAME_ASSERT(data);

    int32_t count = size;
    iErr = FSRead(refNum, &count, data);
    GAME_ASSERT(iErr == noErr);
    FSClose(refNum);

    if (outSize)
        *outSize = size;
    return data;
}

void LoadTerrainTileset(const FSSpec* spec)
{
    int32_t fileSize = 0;
    gTileFilePtr = LoadAFile(spec, &fileSize);
    GAME_ASSERT(gTileFilePtr);

    // A file too short for the count fails the size check below.
    gNumTerrainTextureTiles = fileSize >= 4 ? ReadBigEndian32(gTileFilePtr) : -1;
    GAME_ASSERT_MESSAGE(gNumTerrainTextureTiles <= MAX_TERRAIN_TILES, "gNumTerrainTextureTiles <= MAX_TERRAIN_TILES");

    const int64_t numTexels = int64_t(gNumTerrainTextureTiles) * TERRAIN_TEXTURE_TILE_SIZE * TERRAIN_TEXTURE_TILE_SIZE;
    GAME_ASSERT_MESSAGE(numTexels * 2 == int64_t(fileSize) - 4, "numTexels*2 == fileSize-4");

    gTileDataPtr = reinterpret_cast<uint16_t*>(gTileFilePtr + 4);
    ByteswapInts(2, int(numTexels), gTileDataPtr);
}

void LoadTerrainFile(const FSSpec* spec)
{
    int32_t fileSize = 0;
    gTerrainPtr = LoadAFile(spec, &fileSize);
    // LoadAFile asserts on a file it cannot open or read, naming the file, and never
    // returns null: that box comes first and this alert cannot show today. It stays as
    // the guard for a null result, which nothing of the level could be built from.
    if (!gTerrainPtr) {
        DoAlert("Error loading Terrain file!");
        CleanQuit();
    }
    gTerrainFileName = spec->name;
    gTerrainFileSize = fileSize;

    CheckInFile(0, sizeof(TerrainFileHeader), 1, "The terrain file is too short for its header.");
    ByteswapOneStruct(">l  l  l  l  l  l  l hh  l  l", gTerrainPtr);
    TerrainFileHeader header;
    std::memcpy(&header, gTerrainPtr, sizeof header);

    if (header.width <= 0 || header.depth <= 0 || header.width > MAX_TERRAIN_TILES_WIDE ||
        header.depth > MAX_TERRAIN_TILES_WIDE)
        TerrainFileDamaged("The terrain must be 1 to 400 tiles wide and deep.");
    gTerrainTileWidth = header.width;
    gTerrainTileDepth = header.depth;
    gTerrainUnitWidth = gTerrainTileWidth * TERRAIN_TILE_SIZE;
    gTerrainUnitDepth = gTerrainTileDepth * TERRAIN_TILE_SIZE;
    gNumSuperTilesWide = gTerrainTileWidth / SUPERTILE_SIZE;
    gNumSuperTilesDeep = gTerrainTileDepth / SUPERTILE_SIZE;

    // The layers, the height maps and the item count are all required.
    const int64_t layerSize = int64_t(gTerrainTileWidth) * gTerrainTileDepth * 2;
    CheckInFile(header.textureLayerOffset, layerSize, 2, "The terrain file's texture layer lies outside the file.");
    if (header.heightMapLayerOffset <= 0)
        TerrainFileDamaged("The terrain file has no height-map layer.");
    CheckInFile(header.heightMapLayerOffset, layerSize, 2, "The terrain file's height-map layer lies outside the file.");
    if (header.pathLayerOffset <= 0)
        TerrainFileDamaged("The terrain file has no path layer.");
    CheckInFile(header.pathLayerOffset, layerSize, 2, "The terrain file's path layer lies outside the file.");
    if (header.heightMapTilesOffset <= 0)
        TerrainFileDamaged("The terrain file has no height maps.");
    CheckInFile(header.heightMapTilesOffset, int64_t(TERRAIN_NUM_HEIGHT_MAPS) * TERRAIN_HMTILE_SIZE * TERRAIN_HMTILE_SIZE,
                1, "The terrain file's height maps lie outside the file.");
    CheckInFile(header.tileAttribsOffset, int64_t(header.tileAttribsEndOffset) - header.tileAttribsOffset, 2,
                "The terrain file's tile attributes lie outside the file.");
    CheckInFile(header.itemListOffset, 4, 4, "The terrain file's item list lies outside the file.");
    const int32_t itemCount = ReadBigEndian32(gTerrainPtr + header.itemListOffset);
    if (itemCount < 0 || itemCount > INT16_MAX)
        TerrainFileDamaged("The terrain file's item count is out of range.");
    CheckInFile(int64_t(header.itemListOffset) + 4, int64_t(itemCount) * int64_t(sizeof(TerrainItemEntry)), 4,
                "The terrain file's item list lies outside the file.");
    CheckPartsApart({{header.textureLayerOffset, layerSize},
                     {header.heightMapLayerOffset, layerSize},
                     {header.pathLayerOffset, layerSize},
                     {header.tileAttribsOffset, int64_t(header.tileAttribsEndOffset) - header.tileAttribsOffset},
                     {header.itemListOffset, 4 + int64_t(itemCount) * int64_t(sizeof(TerrainItemEntry))}});

    gTerrainTextureLayer = BuildRowPointers(header.textureLayerOffset);
    gTerrainHeightMapLayer = BuildRowPointers(header.heightMapLayerOffset);
    gTerrainPathLayer = BuildRowPointers(header.pathLayerOffset);

    // Every height-map number must name one of the 300 maps the file holds.
    for (int32_t row = 0; row < gTerrainTileDepth; row++)
        for (int32_t col = 0; col < gTerrainTileWidth; col++)
            if ((gTerrainHeightMapLayer[row][col] & TILENUM_MASK) >= TERRAIN_NUM_HEIGHT_MAPS)
                TerrainFileDamaged("The terrain file names a height map it does not hold.");

    gNumTileAttributes = (header.tileAttribsEndOffset - header.tileAttribsOffset) / int32_t(sizeof(TileAttribType));
    gTileAttributes = reinterpret_cast<TileAttribType*>(gTerrainPtr + header.tileAttribsOffset);
    ByteswapStructs(">Hhbbh", sizeof(TileAttribType), gNumTileAttributes, gTileAttributes);

    for (int32_t i = 0; i < TERRAIN_NUM_HEIGHT_MAPS; i++)
        gTerrainHeightMaps[i] = reinterpret_cast<uint8_t*>(gTerrainPtr + header.heightMapTilesOffset) +
                                i * TERRAIN_HMTILE_SIZE * TERRAIN_HMTILE_SIZE;

    BuildTerrainItemList(itemCount, reinterpret_cast<TerrainItemEntry*>(gTerrainPtr + header.itemListOffset + 4));
    FindPlayerStartCoord();
    InstallTerrainObjectServices();

    CalcInitialScrollPosition();
    ClearSuperTileGrid();
}

void DisposeTerrainTables()
{
    DisposePtr(gTileFilePtr);
    gTileFilePtr = nullptr;
    gTileDataPtr = nullptr;
    gNumTerrainTextureTiles = 0;

    DisposeTerrainItemList();
    DisposeRowPointers(gTerrainTextureLayer);
    DisposeRowPointers(gTerrainHeightMapLayer);
    DisposeRowPointers(gTerrainPathLayer);
    DisposePtr(gTerrainPtr);
    gTerrainPtr = nullptr;
    gTileAttributes = nullptr;
    gNumTileAttributes = 0;
    for (uint8_t*& map : gTerrainHeightMaps)
        map = nullptr;

    // Queries after disposal answer as off the map.
    gTerrainTileWidth = gTerrainTileDepth = 0;
    gTerrainUnitWidth = gTerrainUnitDepth = 0;
    gNumSuperTilesWide = gNumSuperTilesDeep = 0;
}
