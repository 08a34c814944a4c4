// The generated island loaded by the game's own terrain code: its size and items as the
// loader sees them, and the two height queries compared over the built supertiles.
#include "../terrain/TerrainTestSupport.h"
#include "PackModels.h"
#include "writers/ContentIsland.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

class ContentTerrain : public TerrainTest::SuperTileFixture {
protected:
    // Both editions use the same tileset and differ only in the terrain file. The results land in
    // the game's globals, so a test that loads twice must dispose of the first terrain in between.
    static void Load(const char* terrainFile)
    {
        const std::filesystem::path folder = SharedGeneratedPack().Data() / "Terrain";
        FSSpec spec = Mirel::Files::HostPathToFSSpec(folder / "level1.trt");
        LoadTerrainTileset(&spec);
        spec = Mirel::Files::HostPathToFSSpec(folder / terrainFile);
        LoadTerrainFile(&spec);
    }
};

TEST_F(ContentTerrain, BothEditionsLoadWithTheirItemsSortedAndStartInTheMiddle)
{
    // One tally per edition, keyed by item type. Looking up a type that never occurred yields 0,
    // so the comparisons at the end need no presence check.
    std::map<int, int> counts[2];
    for (int edition = 0; edition < 2; edition++) {
        SCOPED_TRACE(edition);
        SetDifficulty(edition == 1);
        // Clearing old messages ties any alert found after the load to this edition.
        TestSupport::ClearMessageBoxes();
        Load(edition ? "level1pro.ter" : "level1.ter");
        EXPECT_TRUE(TerrainTest::AlertTexts().empty()) << TerrainTest::AlertTexts().front();
        EXPECT_EQ(gTerrainTileWidth, Content::Island::kSize);
        EXPECT_EQ(gTerrainTileDepth, Content::Island::kSize);
        EXPECT_GE(gTerrainTileWidth, 120);
        // The count is compared with the standard build for both editions, so the two must have
        // equally many tiles.
        EXPECT_EQ(gNumTerrainTextureTiles, int32_t(Content::Island::BuildTerrain(false).tiles.size()));
        ASSERT_GT(gNumTerrainItems, 0);
        for (int i = 0; i < gNumTerrainItems; i++)
            counts[edition][gMasterItemList[i].type]++;
        // The start may lie an eighth of the map from the centre: on a map 16800 units wide, 8400
        // give or take 2100.
        EXPECT_NEAR(gPlayerStartX, gTerrainUnitWidth / 2, gTerrainUnitWidth / 8);
        EXPECT_NEAR(gPlayerStartZ, gTerrainUnitDepth / 2, gTerrainUnitDepth / 8);
        // The tile under the start is neither walled nor hot.
        EXPECT_EQ(GetTileWallBits(gPlayerStartZ / 140, gPlayerStartX / 140), 0);
        // This query takes world units with x first, whereas the wall query above takes tile
        // indices with z first.
        EXPECT_EQ(GetTileAttribs(gPlayerStartX, gPlayerStartZ) & Content::Island::kHotGround, 0);
        DisposeTerrain();
    }
    EXPECT_GE(counts[0][Content::Island::kEgg], 10);
    EXPECT_GE(counts[0][Content::Island::kTimePortal], 5);
    EXPECT_GE(counts[0][Content::Island::kPlant], 80);
    EXPECT_GT(counts[1][Content::Island::kDiloph], counts[0][Content::Island::kDiloph]);
    EXPECT_GT(counts[1][Content::Island::kRex], counts[0][Content::Island::kRex]);
    // The difficulty outlives the test, so it is put back for whatever runs next.
    SetDifficulty(false);
}

TEST_F(ContentTerrain, HeightQueriesAgreeWithin16UnitsOverTheWholeIsland)
{
    if (IsSkipped())
        return;
    Load("level1.ter");
    InitSuperTileManager();
    float worst = 0;
    int worstX = 0, worstZ = 0;
    for (int row = 0; row < gNumSuperTilesDeep; row++) {
        for (int col = 0; col < gNumSuperTilesWide; col++) {
            // The supertile must be in the grid before its heights are queried, and
            // BuildTerrainSuperTile wants its first tile, not its grid position.
            gSuperTileGrid[row][col] = BuildTerrainSuperTile(col * SUPERTILE_SIZE, row * SUPERTILE_SIZE);
            // Every 11 units: points at all positions inside the tiles and on their diagonals.
            for (int z = row * 700; z < row * 700 + 700; z += 11) {
                for (int x = col * 700; x < col * 700 + 700; x += 11) {
                    const float built = GetTerrainHeightAtCoord(float(x), float(z));
                    const float map = GetTerrainHeightFromMap(x, z);
                    // Keeping only the worst point gives one failure with its location instead of
                    // one for each of the 4096 samples in a supertile.
                    if (std::fabs(built - map) > worst) {
                        worst = std::fabs(built - map);
                        worstX = x;
                        worstZ = z;
                    }
                }
            }
            // Releasing each supertile before building the next keeps just one in use at a time,
            // however large the island is.
            ReleaseSuperTile(row, col);
        }
    }
    EXPECT_LE(worst, 16) << "at " << worstX << ", " << worstZ;
    std::printf("largest disagreement of the height queries: %.2f units\n", double(worst));
}

}  // namespace
