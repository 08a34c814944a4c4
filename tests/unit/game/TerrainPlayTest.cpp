// The player on fixture terrains: following a slope, sliding down a steep one (ten
// times faster on a slippery path), and hot ground that hurts and slows.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "game/GameState.h"
#include "objects/Objects.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <functional>

using namespace GameTest;

namespace {

class TerrainPlay : public GameTestBase {
protected:
    // Until the beam-in is over and the player has landed, in whatever animation.
    void WaitUntilOnGround()
    {
        for (int i = 0; i < 600; i++) {
            if (gBeamInTimer <= 0.0f && (gPlayerNode->StatusBits & STATUS_ON_GROUND))
                return;
            Frame();
        }
        FAIL() << "the player never landed";
    }

    bool OnTheGround() const
    {
        const TQ3Point3D& c = gPlayerNode->Coord;
        return std::abs(c.y - 54.0f - GetTerrainHeightAtCoord(c.x, c.z)) < 0.01f;
    }
};

// 16 units up per 140 along -z: gentle enough to stand on without sliding.
int GentleSlope(int row)
{
    return 4 * (kTerrainTiles - 1 - row);
}

// 96 units per 140 on rows 8 to 13, flat above and below.
int SteepSlope(int row)
{
    return std::clamp(24 * (13 - row), 0, 120);
}

TEST_F(TerrainPlay, WalkingUpASlopeFollowsTheGround)
{
    StartPlayArea(TerrainWithRowHeights(GentleSlope));
    SettlePlayer();
    EXPECT_EQ(gPlayerNode->SlideVelocity.x, 0.0f);
    EXPECT_EQ(gPlayerNode->SlideVelocity.z, 0.0f);

    const TQ3Point3D start = gPlayerNode->Coord;
    Hold({kNeed_Forward});
    for (int i = 0; i < 120; i++) {
        Frame();
        ASSERT_TRUE(OnTheGround()) << "frame " << i;
        ASSERT_TRUE(gPlayerNode->StatusBits & STATUS_ON_GROUND) << "frame " << i;
    }
    const float walked = start.z - gPlayerNode->Coord.z;
    EXPECT_GT(walked, 500.0f);
    EXPECT_NEAR(gPlayerNode->Coord.y - start.y, walked * 16.0f / 140.0f, 2.0f);
}

TEST_F(TerrainPlay, SteepGroundSlidesThePlayerDownhillAndASlipperyPathTenTimesFaster)
{
    auto slideAfterLanding = [this](bool slippery) {
        TerrainWriter::Terrain t = TerrainWithRowHeights(SteepSlope);
        if (slippery)
            std::fill(t.pathLayer.begin(), t.pathLayer.end(), uint16_t(1));
        StartPlayArea(t);
        WaitUntilOnGround();
        EXPECT_GT(gPlayerNode->SlideVelocity.z, 0.0f);  // downhill is +z
        const float z = gPlayerNode->Coord.z;
        RunFrames(6);
        const float slid = gPlayerNode->Coord.z - z;
        CleanupPlayArea();
        inPlayArea = false;
        return slid;
    };
    const float normal = slideAfterLanding(false);
    const float slippery = slideAfterLanding(true);
    EXPECT_GT(normal, 0.0f);
    EXPECT_GT(slippery, 4.0f * normal);
}

TEST_F(TerrainPlay, HotGroundHurtsThroughTheShieldAndSlowsThePlayer)
{
    TerrainWriter::Terrain t = FlatTerrain();
    for (int row = 8; row < 13; row++)
        for (int col = 8; col < 13; col++)
            t.TextureAt(row, col) = 1;
    StartPlayArea(t);
    WaitUntilOnGround();
    ASSERT_TRUE(gTileAttribs & TILE_ATTRIB_HOT);

    // About 0.05 every 0.1 s.
    const float before = gPlayerHealth;
    StartShield();
    RunFrames(60);
    const float lost = before - gPlayerHealth;
    EXPECT_GT(lost, 0.4f);
    EXPECT_LT(lost, 0.55f);
    // The infobar's health bar is black beyond the health left.
    const GrafPtr screen = gCoverWindow ? gCoverWindow : GetScreenPort();
    EXPECT_EQ(screen->pixels.GetPixel(401, 460), 0xFF000000u);
    EXPECT_EQ(screen->pixels.GetPixel(189, 460), 0xFF900008u);

    gPlayerHealth = 1.0f;
    Hold({kNeed_Forward});
    RunFrames(30);
    EXPECT_FLOAT_EQ(gPlayerNode->Speed, 175.0f);

    // Standing in it long enough is fatal.
    Hold({});
    RunFrames(150);
    EXPECT_TRUE(gPlayerIsDead);
}

}  // namespace
