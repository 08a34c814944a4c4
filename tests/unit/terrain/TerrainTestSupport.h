// Terrain fixtures: tilesets and terrain files written by the terrain writer into a
// Data folder, loading and disposing them, and capture of fatal message boxes.
#pragma once

#include "../render/GLTestSupport.h"
#include "../skeleton/SkeletonTestSupport.h"

#include "writers/TerrainWriter.h"
#include "app/Alerts.h"
#include "app/Shell.h"
#include "game/Difficulty.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "objects/Objects.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TerrainTest {

namespace fs = std::filesystem;
using TerrainWriter::HeightMap;
using TerrainWriter::Item;
using TerrainWriter::TileTexture;

// The Data folder of this test process; gDataSpec points into it.
inline const fs::path& DataFolder()
{
    static TestSupport::TempDir root;
    static bool made = false;
    if (!made) {
        made = true;
        SceneTest::EnsureFilesInitialized();
        fs::create_directories(root.Path() / "Data" / "terrain");
        gDataSpec = Mirel::Files::HostPathToFSSpec(root.Path() / "Data" / "terrain");
    }
    static const fs::path data = root.Path() / "Data";
    return data;
}

inline FSSpec DataSpec(const char* colonPath)
{
    DataFolder();
    FSSpec spec{};
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, colonPath, &spec);
    return spec;
}

inline TileTexture SolidTile(uint16_t texel)
{
    TileTexture t;
    t.fill(texel);
    return t;
}

inline HeightMap FlatMap(uint8_t value)
{
    HeightMap m;
    m.fill(value);
    return m;
}

// A terrain whose tile (row, col) has its own flat height map of heights[row][col],
// so that its corner height is heights[row][col] x 4 everywhere it is sampled.
inline TerrainWriter::Terrain TerrainWithCornerHeights(const std::vector<std::vector<uint8_t>>& heights)
{
    const int16_t depth = int16_t(heights.size()), width = int16_t(heights[0].size());
    TerrainWriter::Terrain t = TerrainWriter::Terrain::Blank(width, depth);
    for (int row = 0; row < depth; row++) {
        for (int col = 0; col < width; col++) {
            t.HeightMapAt(row, col) = uint16_t(t.heightMaps.size());
            t.heightMaps.push_back(FlatMap(heights[size_t(row)][size_t(col)]));
        }
    }
    return t;
}

inline Item MakeItem(uint16_t x, uint16_t z, uint16_t type, uint8_t p0 = 0, uint16_t flags = 0)
{
    Item item;
    item.x = x;
    item.z = z;
    item.type = type;
    item.parm = {p0, 0, 0, 0};
    item.flags = flags;
    return item;
}

inline void WriteData(const char* colonPath, const std::string& bytes)
{
    std::string relative = colonPath + 1;
    for (char& c : relative)
        if (c == ':')
            c = '/';
    TestSupport::WriteFile(DataFolder() / relative, bytes);
}

// Writes the tileset and terrain file and loads both as LoadLevelArt does. A
// terrain without a start item gets one at the origin (the alert is not wanted).
inline void LoadTerrain(const TerrainWriter::Terrain& terrain,
                        const std::vector<TileTexture>& tiles = {SolidTile(TerrainWriter::Texel(128, 128, 128))})
{
    WriteData(":terrain:level1.trt", TerrainWriter::TilesetBytes(tiles));
    WriteData(":terrain:level1.ter", TerrainWriter::TerrainBytes(terrain));
    FSSpec spec = DataSpec(":terrain:level1.trt");
    LoadTerrainTileset(&spec);
    spec = DataSpec(":terrain:level1.ter");
    LoadTerrainFile(&spec);
}

// Runs f, which must end the program, and returns the text of its last message
// box ("(no fatal alert)" when it returned).
using SkeletonTest::FatalTextOf;

// The first line of a message box: an assertion's expression or a fatal message.
inline std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A static scenery node for a terrain item, as gameplay adders make them: it
// deletes itself once out of range, which releases the item.
inline ObjNode* MakeItemNode(TerrainItemEntry* item, int32_t x, int32_t z)
{
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 100;
    def.scale = 1;
    def.coord = {float(x), 0, float(z)};
    def.moveCall = MoveStaticObject;
    ObjNode* node = MakeNewObject(&def);
    node->SourceItem = item;
    return node;
}

// Texts of the message boxes shown so far that are not fatal.
inline std::vector<std::string> AlertTexts()
{
    std::vector<std::string> texts;
    for (const auto& box : TestSupport::MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// Loader fixture: difficulty easy, every table freed after the test.
class TerrainFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataFolder();
        SetDifficulty(false);
        TestSupport::ClearMessageBoxes();
    }
    void TearDown() override { DisposeTerrain(); }
};

}  // namespace TerrainTest

namespace TerrainTest {

// After a clean quit the window is still there: a new context for the tests that
// follow.
inline void RestoreGLContext()
{
    if (gSDLWindow && !gGLContext) {
        gGLContext = SDL_GL_CreateContext(gSDLWindow);
        if (gGLContext)
            Render_InitState();
    }
}

// GL fixture: a live context (a clean quit in an earlier test may have deleted the
// first one; it is deleted only once per process), easy difficulty, fresh objects.
class SuperTileFixture : public GLTest::GLTestBase {
protected:
    void SetUp() override
    {
        RestoreGLContext();
        GLTest::GLTestBase::SetUp();
        if (IsSkipped())
            return;
        DataFolder();
        SetDifficulty(false);
        InitObjectManager();
        TestSupport::ClearMessageBoxes();
    }
    void TearDown() override
    {
        DeleteAllObjects();
        DisposeTerrain();
        GLTest::GLTestBase::TearDown();
    }

    // Loads the terrain and builds the initial area around its start item.
    static void StartTerrain(const TerrainWriter::Terrain& terrain, const std::vector<TileTexture>& tiles)
    {
        LoadTerrain(terrain, tiles);
        InitSuperTileManager();
        BuildInitialSuperTiles();
    }
};

// Colour class of a pixel or texel: the channel(s) that dominate, 'K' for dark.
inline char ColourClass(int r, int g, int b)
{
    const int top = std::max({r, g, b});
    if (top < 40)
        return 'K';
    const bool R = r > top / 2, G = g > top / 2, B = b > top / 2;
    if (R && G && B)
        return 'W';
    if (R && G)
        return 'Y';
    if (R)
        return 'R';
    if (G)
        return 'G';
    return 'B';
}

}  // namespace TerrainTest
