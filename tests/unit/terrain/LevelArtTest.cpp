// LoadLevelArt on a whole Data folder written by our writers: models, tileset,
// terrain file (the extreme one on the extreme difficulty), infobar models, the six
// skeleton types and the infobar sprites, in that order.
#include "TerrainTestSupport.h"

#include "images/Sprites.h"
#include "objects/ModelGroups.h"
#include "skeleton/Skeleton.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"

namespace TerrainTest {
namespace {

class LevelArtTest : public SuperTileFixture {
protected:
    void SetUp() override
    {
        SuperTileFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before anything is initialized.
        if (IsSkipped())
            return;
        Init3DMFManager();
        InitSkeletonManager();
        InitSpriteManager();
        WriteLevel();
        // An FSSpec names an item within a parent folder, so the spec of Skeletons has the data
        // folder as its parent.
        gDataSpec = Mirel::Files::HostPathToFSSpec(DataFolder() / "Skeletons");
    }
    void TearDown() override
    {
        // After a skip none of the managers were started, so there is nothing to free; the base
        // TearDown runs either way.
        if (!IsSkipped()) {
            FreeAllSkeletonTypes(-1);
            DisposeSpriteGroup(0);
            DeleteAll3DMFGroups();
            // Undoes the extreme setting, which would otherwise carry over into later tests.
            SetDifficulty(false);
            // Removing a file that is already gone is not an error, which matters after the test
            // that deletes the tileset itself.
            fs::remove(DataFolder() / "terrain" / "level1.trt");
        }
        SuperTileFixture::TearDown();
    }

    static void WriteModels(const char* name, int count)
    {
        ThreeDMF::Save3DMF(SceneTest::ModelsOf(count, SceneTest::FlatSquare(10)), DataFolder() / "Models" / name);
    }

    static void WriteTerrainFile(const char* name, int16_t size)
    {
        TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(size, size);
        terrain.items = {MakeItem(80, 80, 0)};
        TerrainWriter::WriteTerrain(terrain, DataFolder() / "terrain" / name);
    }

    static void WriteLevel()
    {
        for (const char* folder : {"Models", "Sprites"})
            fs::create_directories(DataFolder() / folder);
        // The counts 2, 3 and 1 differ, so a test can tell from a group's size which file was
        // loaded into it.
        WriteModels("Global_Models.3dmf", 2);
        WriteModels("Level1_Models.3dmf", 3);
        WriteModels("Infobar_Models.3dmf", 1);
        TerrainWriter::WriteTileset({SolidTile(1)}, DataFolder() / "terrain" / "level1.trt");
        // The widths differ so that gTerrainTileWidth shows which of the two files was read.
        WriteTerrainFile("level1.ter", 10);
        WriteTerrainFile("level1pro.ter", 15);

        // A minimal skeleton: one root joint (parent -1), one box and one animation of a single
        // keyframe. It is written under the name of each type, so all of them load the same shape.
        SkeletonWriter::Skeleton creature;
        creature.joints = {{-1, {0, 0, 0}, "Root"}};
        creature.meshes = {SkeletonWriter::BoxMesh({-1, -1, -1}, {1, 1, 1}, 0)};
        creature.animations = {{"Rest", {{SkeletonWriter::RestKeyframe(creature, 0, 0)}}, {}}};
        for (int16_t type = 0; type < MAX_SKELETON_TYPES; type++)
            SkeletonWriter::WriteSkeleton(creature, DataFolder() / "Skeletons", GetSkeletonName(type));
        ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(creature), DataFolder() / "Skeletons" / "DeinonTeethFix.3dmf");

        // 4 x 4 pixels of 4 bytes, all opaque white. The loop writes Infobar1000.tga to
        // Infobar1049.tga, the 50 frames counted in the first test.
        const std::vector<uint8_t> argb(4 * 4 * 4, 0xFF);
        for (int i = 0; i < 50; i++)
            TGAWriter::WriteTGAFile(DataFolder() / "Sprites" / ("Infobar" + std::to_string(1000 + i) + ".tga"), 4, 4,
                                    argb, {});
    }
};

TEST_F(LevelArtTest, LoadsEverythingTheLevelNeeds)
{
    LoadLevelArt(0);
    // Group 2 holds the global models, group 0 those of the level and group 3 those of the
    // infobar.
    EXPECT_EQ(gNumObjectsInGroupList[2], 2);
    EXPECT_EQ(gNumObjectsInGroupList[0], 3);
    EXPECT_EQ(gNumObjectsInGroupList[3], 1);
    EXPECT_EQ(gNumTerrainTextureTiles, 1);
    EXPECT_EQ(gTerrainTileWidth, 10);
    for (int type = 0; type < MAX_SKELETON_TYPES; type++)
        EXPECT_NE(gLoadedSkeletonsList[type], nullptr) << "type " << type;
    EXPECT_EQ(gNumFrames[0], 50);
}

TEST_F(LevelArtTest, ExtremeDifficultyLoadsItsOwnTerrainFile)
{
    // Must come before the load, because the terrain file is chosen there.
    SetDifficulty(true);
    LoadLevelArt(0);
    EXPECT_EQ(gTerrainTileWidth, 15);
}

TEST_F(LevelArtTest, OnlyLevelZeroExists)
{
    EXPECT_EQ(FatalTextOf([] { LoadLevelArt(1); }), "LoadLevelArt: unsupported level #");
    // The level number is checked only after this group is loaded but before any terrain is read.
    EXPECT_EQ(gNumObjectsInGroupList[2], 2);  // the global models came first
    EXPECT_EQ(gTerrainPtr, nullptr);
    RestoreGLContext();
}

TEST_F(LevelArtTest, TheTerrainComesBeforeTheLevelModels)
{
    // With this file missing the load stops at the level models, and what is present by then shows
    // what came earlier.
    fs::remove(DataFolder() / "Models" / "Level1_Models.3dmf");
    EXPECT_NE(FatalTextOf([] { LoadLevelArt(0); }), "(no fatal alert)");
    EXPECT_NE(gTerrainPtr, nullptr);
    EXPECT_EQ(gNumObjectsInGroupList[0], 0);
    RestoreGLContext();

    // Without the tileset nothing of the terrain is read.
    DisposeTerrain();
    fs::remove(DataFolder() / "terrain" / "level1.trt");
    // The level models are still missing as well, yet the alert names the tileset, so that is read
    // first. DisposeTerrain above cleared the earlier terrain, so a null pointer here means that
    // none was loaded this time.
    EXPECT_EQ(FirstLine(FatalTextOf([] { LoadLevelArt(0); })), "level1.trt");
    EXPECT_EQ(gTerrainPtr, nullptr);
}

}  // namespace
}  // namespace TerrainTest
