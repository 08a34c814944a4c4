// The tileset and terrain file readers: the tables they build from writer files and
// every refusal of a damaged file.
#include "TerrainTestSupport.h"

#include <cstring>

namespace TerrainTest {
namespace {

using TerrainWriter::Texel;

// The file holds a big-endian 32-bit tile count and then 16-bit texels, 32 x 32 per tile. The test
// writes two tiles with known texels and reads them back through gTileDataPtr as native numbers.
TEST_F(TerrainFileTest, TilesetTexelsAreSwappedToNativeOrder)
{
    TileTexture tile = SolidTile(0);
    tile[0] = 0x7C00;   // red
    tile[33] = 0x0123;  // row 1, column 1
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain, {SolidTile(0x001F), tile});

    // gTileDataPtr points into the loaded file buffer, just behind the 4-byte count, so it is no
    // separate allocation. Tile n starts at texel n * 1024: tile 1 at 1024, and its row 1, column
    // 1 at 1024 + 1 * 32 + 1 = 1024 + 33.
    EXPECT_EQ(gNumTerrainTextureTiles, 2);
    EXPECT_EQ(reinterpret_cast<char*>(gTileDataPtr), gTileFilePtr + 4);
    EXPECT_EQ(gTileDataPtr[5], 0x001F);
    EXPECT_EQ(gTileDataPtr[1024], 0x7C00);
    EXPECT_EQ(gTileDataPtr[1024 + 33], 0x0123);
}

// Runs one tileset per case through LoadTerrainTileset. Sizes must match exactly, since a file
// that is one byte too long is refused just like one that is a byte short.
TEST_F(TerrainFileTest, TilesetSizeAndCountChecks)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;  // first line of the box; "" when it loads
    };
    // 901 tiles is the largest count that loads. The 902 case patches only the lowest byte of the
    // count (901 is 0x385) and leaves the size at 901 tiles, so both checks would fail; the
    // expected text requires the count check to come first.
    const std::string tiles901 = TerrainWriter::TilesetBytes(std::vector<TileTexture>(901, SolidTile(1)));
    std::string count902 = tiles901;
    count902[3] = char(0x86);  // 902 = 0x386
    // One tile makes 4 + 2048 = 2052 bytes, so cutting at 2051 drops the last one. A count of -1
    // passes the upper limit and has to be caught by the size check. Strings with zero bytes are
    // given an explicit length, because a plain literal would end at the first zero.
    const Case cases[] = {
        {"901 tiles", tiles901, ""},
        {"902 tiles", count902, "gNumTerrainTextureTiles <= MAX_TERRAIN_TILES"},
        {"one byte long", TerrainWriter::TilesetBytes({SolidTile(1)}) + "x", "numTexels*2 == fileSize-4"},
        {"one byte short", TerrainWriter::TilesetBytes({SolidTile(1)}).substr(0, 2051), "numTexels*2 == fileSize-4"},
        {"negative count", std::string("\xFF\xFF\xFF\xFF", 4) + std::string(2048, '\0'), "numTexels*2 == fileSize-4"},
        {"shorter than the count", std::string("\0\0", 2), "numTexels*2 == fileSize-4"},
        {"empty tileset", std::string(4, '\0'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteData(":terrain:level1.trt", c.bytes);
        FSSpec spec = DataSpec(":terrain:level1.trt");
        if (c.expected.empty()) {
            LoadTerrainTileset(&spec);
        } else {
            // The box starts with the failed condition and also names the function that raised it,
            // so the same condition failing in another loader would not satisfy the test.
            const std::string box = FatalTextOf([&] { LoadTerrainTileset(&spec); });
            EXPECT_EQ(FirstLine(box), c.expected);
            EXPECT_NE(box.find("LoadTerrainTileset"), std::string::npos) << box;
        }
        // Runs after refused loads as well as good ones, so that each case starts without the
        // tileset of the one before.
        DisposeTerrain();
    }
}

// The box comes from LoadAFile, the shared reading step, and not from the terrain checks. Its
// first line is the bare file name without the folders.
TEST_F(TerrainFileTest, MissingFileIsAnAssertionNamingIt)
{
    FSSpec spec = DataSpec(":terrain:nothere.ter");
    const std::string box = FatalTextOf([&] { LoadTerrainFile(&spec); });
    EXPECT_EQ(FirstLine(box), "nothere.ter");
    EXPECT_NE(box.find("LoadAFile"), std::string::npos);
}

TEST_F(TerrainFileTest, HeaderSizesAndLayersAddressedRowThenColumn)
{
    // 102 x 11 tiles: 20 supertile columns (the last two tile columns belong to
    // none) and 2 supertile rows.
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(102, 11);
    // Each layer gets values that depend on both row and column, so a transposed index shows up.
    // Path codes use a factor of 200, more than the 102 columns, which makes each one unique: (5,
    // 57) holds 1057. Height-map numbers are taken modulo 300 because the loader refuses numbers
    // the file does not hold.
    for (int row = 0; row < 11; row++) {
        for (int col = 0; col < 102; col++) {
            terrain.TextureAt(row, col) = uint16_t(0x1000 * (col % 16) + row * 4 + (col % 4));
            terrain.PathAt(row, col) = uint16_t(row * 200 + col);
            terrain.HeightMapAt(row, col) = uint16_t((row * 102 + col) % 300);
        }
    }
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    EXPECT_EQ(gTerrainTileWidth, 102);
    EXPECT_EQ(gTerrainTileDepth, 11);
    EXPECT_EQ(gTerrainUnitWidth, 102 * 140);
    EXPECT_EQ(gTerrainUnitDepth, 11 * 140);
    EXPECT_EQ(gNumSuperTilesWide, 20);
    EXPECT_EQ(gNumSuperTilesDeep, 2);
    // The samples take in the first and last row and column, including column 101, which no
    // supertile covers: the layers keep the full width of 102 although the supertiles end at
    // column 99.
    for (int row : {0, 5, 10}) {
        for (int col : {0, 1, 57, 101}) {
            EXPECT_EQ(gTerrainTextureLayer[row][col], terrain.TextureAt(row, col)) << row << "," << col;
            EXPECT_EQ(gTerrainPathLayer[row][col], terrain.PathAt(row, col));
            EXPECT_EQ(gTerrainHeightMapLayer[row][col], terrain.HeightMapAt(row, col));
        }
    }
    // The header is unpacked in place.
    TerrainFileHeader header;
    // Copies the header out of the start of the loaded buffer. Native values there show that the
    // loader swapped the header where it lies; the texture layer at 40 follows directly on the 40
    // header bytes.
    std::memcpy(&header, gTerrainPtr, sizeof header);
    EXPECT_EQ(header.width, 102);
    EXPECT_EQ(header.depth, 11);
    EXPECT_EQ(header.textureLayerOffset, 40);
    // Path codes read back through the query, [row][column] from z and x.
    EXPECT_EQ(GetPathTileNum(57 * 140 + 10, 5 * 140 + 139), (5 * 200 + 57) & 0xFFF);
    // The far edges are exclusive: x = 102 * 140 is the first unit beyond the last column, and the
    // query answers 0 there.
    EXPECT_EQ(GetPathTileNum(-1, 0), 0);
    EXPECT_EQ(GetPathTileNum(102 * 140, 0), 0);
    EXPECT_EQ(GetPathTileNum(0, 11 * 140), 0);
}

TEST_F(TerrainFileTest, HeightMapsAreFlippedByBits14And15)
{
    // The byte at (r, c) is 2r + c, so the four corners hold 0, 31, 62 and 93, and a flip in
    // either direction gives a different corner value.
    HeightMap ramp;
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 32; c++)
            ramp[size_t(r * 32 + c)] = uint8_t(r * 2 + c);  // at most 93: signed and unsigned agree
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    terrain.heightMaps = {FlatMap(0), ramp};
    // Four neighbouring tiles share map 1: plain, rows reversed, columns reversed, and both. The
    // other tiles keep the flat map 0.
    terrain.HeightMapAt(0, 0) = 1;
    terrain.HeightMapAt(0, 1) = 1 | 0x4000;
    terrain.HeightMapAt(0, 2) = 1 | 0x8000;
    terrain.HeightMapAt(0, 3) = 1 | 0xC000;
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    // Sample (sub-row, sub-column) of a point: trunc(offset x 32 / 140).
    struct Case {
        int tileCol, u, w;
        int expectedByte;
    };
    // Offsets 0, 35, 70 and 139 fall on samples 0, 8, 16 and 31. With both flips, u = 70 reads
    // column 31 - 16 = 15 and w = 35 reads row 31 - 8 = 23, which gives 2 * 23 + 15 = 61.
    const Case cases[] = {
        {0, 0, 0, 0},     {0, 139, 0, 31},      {0, 0, 139, 62},      {0, 70, 35, 16 + 2 * 8},
        {1, 0, 0, 62},    {1, 0, 139, 0},       {1, 139, 0, 62 + 31},  // bit 14: rows run backwards
        {2, 0, 0, 31},    {2, 139, 0, 0},       {2, 0, 139, 62 + 31},  // bit 15: columns run backwards
        {3, 0, 0, 93},    {3, 139, 139, 0},     {3, 70, 35, 2 * 23 + 15},
    };
    for (const Case& c : cases) {
        const float h = GetTerrainHeightFromMap(c.tileCol * 140 + c.u, c.w);
        EXPECT_EQ(h, float(c.expectedByte) * 4.0f) << "tile " << c.tileCol << " at " << c.u << "," << c.w;
    }
    // The supertile builder's corner samples follow the same flips.
    EXPECT_EQ(GetTerrainCornerHeight(0, 0), 0.0f);
    // A corner is the tile's first sample after flipping. With bit 14 set that is row 31, column
    // 0, hence 62; with both bits it is row 31, column 31, hence 93.
    EXPECT_EQ(GetTerrainCornerHeight(0, 1), 62.0f * 4);
    EXPECT_EQ(GetTerrainCornerHeight(0, 2), 31.0f * 4);
    EXPECT_EQ(GetTerrainCornerHeight(0, 3), 93.0f * 4);
    // Corners are numbered by tile, so on a map 5 tiles wide column 5, the far edge of the last
    // tile, already counts as off the map and gives 0.
    EXPECT_EQ(GetTerrainCornerHeight(-1, 0), 0.0f);
    EXPECT_EQ(GetTerrainCornerHeight(0, 5), 0.0f);
}

// The same byte 200 reads as 200 * 4 = 800 for the builder's corner and as (200 - 256) * 4 = -224
// for a point query. Bytes up to 127 give the same height either way, as the 10 in the next tile
// shows.
TEST_F(TerrainFileTest, HeightBytesAreSignedForPointQueriesAndUnsignedForCorners)
{
    TerrainWriter::Terrain terrain = TerrainWithCornerHeights({{200, 10, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
                                                               {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);
    EXPECT_EQ(GetTerrainCornerHeight(0, 0), 800.0f);
    EXPECT_EQ(GetTerrainHeightFromMap(10, 10), -224.0f);
    EXPECT_EQ(GetTerrainHeightFromMap(150, 10), 40.0f);
    EXPECT_EQ(GetTerrainHeightFromMap(-1, 10), 0.0f);
    // No supertile is built: the point query falls back on the map.
    gLastTerrainNormal = {1, 0, 0};
    // The normal was set sideways beforehand, so a y of 1 proves that the fallback writes a
    // straight-up normal and does not leave the old one.
    EXPECT_EQ(GetTerrainHeightAtCoord(10.5f, 10.5f), -224.0f);
    EXPECT_EQ(gLastTerrainNormal.y, 1.0f);
}

TEST_F(TerrainFileTest, SmoothHeightInterpolatesAlongZThenX)
{
    // The three raised samples pick out one direction at a time. Near the origin both the x and
    // the z neighbour differ from the base of 10; the expected heights contain only the 30 from z,
    // so x is used only when the z neighbour equals the base.
    HeightMap map = FlatMap(10);
    map[1] = 20;            // row 0, column 1: x from 5 (trunc(x x 32 / 140) = 1)
    map[32] = 30;           // row 1, column 0: z from 5
    map[5 * 32 + 1] = 50;   // row 5, column 1
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    terrain.heightMaps = {map};
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    // h0 10, hz 30: along z with fz = frac(z / 4).
    EXPECT_FLOAT_EQ(GetTerrainHeightSmooth(1.0f, 1.0f), (0.75f * 10 + 0.25f * 30) * 4);
    // Halfway through a 4-unit step both samples weigh the same: (5 + 15) * 4 = 80. The query at
    // (1, 1) is a quarter of the way and gives 60.
    EXPECT_FLOAT_EQ(GetTerrainHeightSmooth(2.0f, 2.0f), (0.5f * 10 + 0.5f * 30) * 4);
    // h0 = hz = 10, hx 50: along x with fx = frac(x / 4).
    EXPECT_FLOAT_EQ(GetTerrainHeightSmooth(2.0f, 25.0f), (0.5f * 10 + 0.5f * 50) * 4);
    // All three equal.
    EXPECT_FLOAT_EQ(GetTerrainHeightSmooth(2.0f, 40.0f), 10.0f * 4);
    // Any sample off the map gives 0.
    EXPECT_EQ(GetTerrainHeightSmooth(698.0f, 10.0f), 0.0f);
    // In the query at x = 698 the point itself is on the 700-unit map, but the neighbour sampled
    // along x is not. Here the point itself is off.
    EXPECT_EQ(GetTerrainHeightSmooth(-5.0f, 10.0f), 0.0f);
}

TEST_F(TerrainFileTest, TileAttributesFollowTheTextureTileNumber)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    // Negative parameters check that the sign survives loading. The value 300 needs two bytes, so
    // it also shows that parm0 is put into native order.
    terrain.attributes = {{0x0001, -2, -3, 4, 99}, {0x8421, 300, 7, -8, 0}};
    terrain.extraAttributeBytes = 4;  // 20 bytes: two records, the rest ignored
    terrain.TextureAt(2, 3) = 0x1001;  // tile 1 turned: the orientation bits do not count
    terrain.TextureAt(4, 4) = 2;       // no record for tile 2
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    // The record count is the attribute block's length divided by the 8-byte record, rounded down:
    // 20 / 8 gives 2.
    EXPECT_EQ(gNumTileAttributes, 2);
    EXPECT_EQ(gTileAttributes[0].parm0, -2);
    EXPECT_EQ(gTileAttributes[0].parm1, -3);
    EXPECT_EQ(gTileAttributes[0].parm2, 4);
    EXPECT_EQ(gTileAttributes[1].flags, 0x8421);
    EXPECT_EQ(gTileAttributes[1].parm0, 300);
    // The query takes x before z, while TextureAt takes row before column, so tile (2, 3) is asked
    // for at x = 3 * 140, z = 2 * 140. Both ends of the tile give the same record.
    EXPECT_EQ(GetTileAttribs(3 * 140, 2 * 140), 0x8421);
    EXPECT_EQ(GetTileAttribs(3 * 140 + 139, 2 * 140 + 139), 0x8421);
    EXPECT_EQ(GetTileAttribs(0, 0), 0x0001);
    // Texture tile 2 has no attribute record, so the lookup must stop at gNumTileAttributes and
    // answer 0 and not read on into the leftover bytes.
    EXPECT_EQ(GetTileAttribs(4 * 140, 4 * 140), 0);
    EXPECT_EQ(GetTileAttribs(-1, 0), 0);
    EXPECT_EQ(GetTileAttribs(0, 700), 0);
}

TEST_F(TerrainFileTest, WallBitsOfEveryPathCode)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(30, 1);
    for (int col = 0; col < 30; col++)
        terrain.PathAt(0, col) = uint16_t(col);
    // Replaces the 29 written by the loop. Only the low 12 bits form the code, so 0xF009 must act
    // like code 9.
    terrain.PathAt(0, 29) = 0xF000 | 9;  // high bits are not part of the code
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    // Code 9 sets all four wall bits, 10 to 13 one bit each, 14 to 19 the six pairs and 20 to 23
    // the four triples. The codes below 9 and from 24 to 28 have no walls.
    const uint16_t expected[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 1, 8, 2, 4, 3,
                                   12, 9, 10, 6, 5, 13, 11, 14, 7, 0, 0, 0, 0, 0, 15};
    for (int col = 0; col < 30; col++)
        EXPECT_EQ(GetTileWallBits(0, col), expected[col]) << "code " << col;
    // These ask around the map with a column whose code has all walls, so an answer of 0 comes
    // from the bounds check on the row.
    EXPECT_EQ(GetTileWallBits(-1, 9), 0);
    EXPECT_EQ(GetTileWallBits(1, 9), 0);
    EXPECT_EQ(GetTileWallBits(0, 30), 0);
}

// Damages one part of a valid file and expects the load to stop with a fatal box.
TEST_F(TerrainFileTest, DamagedTerrainFilesAreRefused)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(6, 5);
    terrain.attributes = {{1, 0, 0, 0, 0}};
    terrain.items = {MakeItem(0, 0, 0), MakeItem(10, 10, 1)};
    // TerrainBytes fills this with the offsets of the written parts, which lets the cases below
    // aim at a field or boundary without repeating the file layout.
    TerrainWriter::Layout at{};
    const std::string good = TerrainWriter::TerrainBytes(terrain, &at);

    // Writes a big-endian 32-bit value into a copy, so the valid bytes stay intact for the next
    // case. Going through an unsigned type keeps the shifts well defined for negatives: -2 becomes
    // FF FF FF FE.
    auto put32 = [](std::string bytes, size_t offset, int64_t value) {
        for (int i = 0; i < 4; i++)
            bytes[offset + size_t(i)] = char((uint64_t(value) >> (24 - 8 * i)) & 0xFF);
        return bytes;
    };
    auto put16 = [](std::string bytes, size_t offset, int value) {
        bytes[offset] = char((value >> 8) & 0xFF);
        bytes[offset + 1] = char(value & 0xFF);
        return bytes;
    };
    TerrainWriter::Terrain badMap = terrain;
    badMap.HeightMapAt(4, 5) = 300;
    TerrainWriter::Terrain flippedBadMap = terrain;
    // 0xC000 | 4095 is stored as 0xCFFF. The flip bits have to be masked off before the number is
    // compared with the maps held.
    flippedBadMap.HeightMapAt(0, 0) = 0xC000 | 4095;

    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // Each case breaks one thing so that only the named check can answer. The offset -2 is even,
    // so it tests the range and not the alignment that 41 tests; an item count of 3 is one more
    // than the two items written.
    const Case cases[] = {
        {"no header", good.substr(0, 39), "The terrain file is too short for its header."},
        {"width 0", put16(good, 28, 0), "The terrain must be 1 to 400 tiles wide and deep."},
        {"depth negative", put16(good, 30, -5), "The terrain must be 1 to 400 tiles wide and deep."},
        {"width 401", put16(good, 28, 401), "The terrain must be 1 to 400 tiles wide and deep."},
        {"texture layer past the end", put32(good, 0, at.fileSize - 10),
         "The terrain file's texture layer lies outside the file."},
        {"texture layer negative", put32(good, 0, -2), "The terrain file's texture layer lies outside the file."},
        {"texture layer odd", put32(good, 0, 41), "The terrain file's texture layer lies outside the file."},
        {"no height-map layer", put32(good, 4, 0), "The terrain file has no height-map layer."},
        {"height-map layer past the end", put32(good, 4, 0x7FFFFFF0),
         "The terrain file's height-map layer lies outside the file."},
        {"no path layer", put32(good, 8, 0), "The terrain file has no path layer."},
        {"path layer past the end", put32(good, 8, at.fileSize), "The terrain file's path layer lies outside the file."},
        {"no height maps", put32(good, 20, 0), "The terrain file has no height maps."},
        {"height maps cut", put32(good, 20, at.heightMapTiles + 1024),
         "The terrain file's height maps lie outside the file."},
        {"attributes end before start", put32(good, 36, at.attributesStart - 8),
         "The terrain file's tile attributes lie outside the file."},
        {"attributes past the end", put32(good, 36, at.fileSize + 8),
         "The terrain file's tile attributes lie outside the file."},
        {"item list past the end", put32(good, 12, at.fileSize - 2),
         "The terrain file's item list lies outside the file."},
        {"item count beyond the file", put32(good, size_t(at.itemList), 3),
         "The terrain file's item list lies outside the file."},
        {"item count negative", put32(good, size_t(at.itemList), -1),
         "The terrain file's item count is out of range."},
        {"item count huge", put32(good, size_t(at.itemList), 0x7FFFFFFF),
         "The terrain file's item count is out of range."},
        // Parts swapped in place must not share bytes: a second swap would undo the checks.
        {"attributes over the height-map layer", put32(good, 32, at.heightMapLayer - 8),
         "The terrain file's parts overlap."},
        {"path layer on the texture layer", put32(good, 8, at.textureLayer), "The terrain file's parts overlap."},
        {"item list on the path layer", put32(good, 12, at.pathLayer), "The terrain file's parts overlap."},
        {"height map 300", TerrainWriter::TerrainBytes(badMap), "The terrain file names a height map it does not hold."},
        {"height map 4095 with flips", TerrainWriter::TerrainBytes(flippedBadMap),
         "The terrain file names a height map it does not hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteData(":terrain:level1.ter", c.bytes);
        FSSpec spec = DataSpec(":terrain:level1.ter");
        // Compares the whole box, message and file name, so a file that is refused for a different
        // reason fails the test.
        EXPECT_EQ(FatalTextOf([&] { LoadTerrainFile(&spec); }), std::string(c.expected) + "\nlevel1.ter");
        DisposeTerrain();
    }
}

// Every cut of a valid file either loads or ends in a fatal box; the sanitizer build
// proves no cut reads outside the buffer.
TEST_F(TerrainFileTest, FilesCutAtEveryOffsetAreRefused)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    terrain.attributes = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}};
    terrain.items = {MakeItem(0, 0, 0), MakeItem(100, 10, 1), MakeItem(150, 10, 2)};
    TerrainWriter::Layout at{};
    const std::string good = TerrainWriter::TerrainBytes(terrain, &at);

    // Cutting at each byte of the height maps would mean hundreds of thousands of loads, so the
    // list takes each offset up to just inside the first map, then the map boundaries, then each
    // offset around the attributes and items.
    std::vector<int32_t> cuts;
    for (int32_t n = 0; n < at.heightMapTiles + 8; n++)
        cuts.push_back(n);
    // Each of these cuts leaves map m one byte short of its 1024, the closest miss at that
    // boundary.
    for (int32_t m = 1; m < 300; m++)
        cuts.push_back(at.heightMapTiles + m * 1024 - 1);
    for (int32_t n = at.attributesStart - 8; n < at.fileSize; n++)
        cuts.push_back(n);

    // Each cut must raise a box that names the file, including the empty file at n = 0. The text
    // compared first stands for a load that went through.
    for (int32_t n : cuts) {
        WriteData(":terrain:level1.ter", good.substr(0, size_t(n)));
        FSSpec spec = DataSpec(":terrain:level1.ter");
        const std::string box = FatalTextOf([&] { LoadTerrainFile(&spec); });
        EXPECT_NE(box, "(no fatal alert)") << "cut at " << n;
        EXPECT_NE(box.find("level1.ter"), std::string::npos) << "cut at " << n << ": " << box;
        DisposeTerrain();
    }

    // The whole file loads.
    WriteData(":terrain:level1.ter", good);
    FSSpec spec = DataSpec(":terrain:level1.ter");
    LoadTerrainFile(&spec);
    EXPECT_EQ(gNumTerrainItems, 3);

    // A tileset cut anywhere fails its size check.
    const std::string tileset = TerrainWriter::TilesetBytes({SolidTile(1), SolidTile(2)});
    // The tileset is 4 + 2 * 2048 = 4100 bytes. Steps of 97 run from 0 to 4074, so the full length
    // is never reached and each load must fail.
    for (size_t n = 0; n < tileset.size(); n += 97) {
        WriteData(":terrain:level1.trt", tileset.substr(0, n));
        FSSpec tileSpec = DataSpec(":terrain:level1.trt");
        EXPECT_EQ(FirstLine(FatalTextOf([&] { LoadTerrainTileset(&tileSpec); })), "numTexels*2 == fileSize-4");
        DisposeTerrain();
    }
}

}  // namespace
}  // namespace TerrainTest

namespace TerrainTest {
namespace {

// A slope rising along z: every height-map row one step above the last.
TEST_F(TerrainFileTest, RotateOnTerrainLaysTheNodeOnTheSlope)
{
    // Row r has height 4r and a row is 140 / 32 = 4.375 units deep, so the ground climbs about
    // 0.91 per unit of z, roughly 42 degrees.
    HeightMap slope;
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 32; c++)
            slope[size_t(r * 32 + c)] = uint8_t(r);
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(5, 5);
    terrain.heightMaps = {FlatMap(10), slope};
    // Only tile (1, 1), from 140 to 280 in x and z, slopes. The point (210, 210) is its middle,
    // far enough from the edges that 20 units to each side stay on the slope; (70, 70) lies on
    // flat ground.
    terrain.HeightMapAt(1, 1) = 1;
    terrain.items = {MakeItem(0, 0, 0)};
    LoadTerrain(terrain);

    ObjNode node{};
    node.Scale = {1, 1, 1};
    // The node is captured by reference and kept between calls, so a scale set later applies to
    // the next call. The position goes into both the node and the global gCoord before the matrix
    // is built.
    auto rotate = [&](float x, float z, float heading) {
        node.Coord = gCoord = {x, 0, z};
        node.Rot.y = heading;
        RotateOnTerrain(&node, 20, 20);
        return node.BaseTransformMatrix;
    };
    // The determinant of the upper 3 x 3 part is +1 for a pure rotation and -1 if an axis is
    // mirrored, which the checks on single elements could miss.
    auto det3 = [](const TQ3Matrix4x4& m) {
        const auto& v = m.value;
        return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) - v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
               v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    };

    // Flat ground: the plain rotation by the heading, translation in row 3.
    TQ3Matrix4x4 m = rotate(70, 70, 0);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(m.value[i][j], identity[i][j], 1e-5f) << i << "," << j;
    EXPECT_EQ(m.value[3][0], 70.0f);
    EXPECT_EQ(m.value[3][2], 70.0f);
    // Row 2 of the matrix is where the local z axis points, so after a quarter turn its x element
    // is 1, while the y axis stays upright.
    m = rotate(70, 70, 1.5707964f);  // a quarter turn: local z along +x
    EXPECT_NEAR(m.value[2][0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.value[1][1], 1.0f, 1e-5f);

    // On the slope the node's z axis climbs and its y axis leans back; never mirrored.
    m = rotate(210, 210, 0);
    // A 42 degree slope would give about 0.67, -0.67 and 0.74 for these elements. The limits are
    // loose because heights come in whole sample steps.
    EXPECT_GT(m.value[2][1], 0.1f);
    EXPECT_LT(m.value[1][2], -0.1f);
    EXPECT_GT(m.value[1][1], 0.5f);
    EXPECT_NEAR(det3(m), 1.0f, 1e-3f);

    // A scale multiplies the rows.
    node.Scale = {2, 3, 4};
    m = rotate(70, 70, 0);
    // On flat ground with heading 0 the rotation is the identity, so the diagonal shows the three
    // scale factors directly, each on its own axis.
    EXPECT_NEAR(m.value[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(m.value[1][1], 3.0f, 1e-5f);
    EXPECT_NEAR(m.value[2][2], 4.0f, 1e-5f);
}

}  // namespace
}  // namespace TerrainTest
