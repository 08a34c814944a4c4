// Boulders frame by frame: waiting until the player comes within 1200, rolling down
// at him and hurting him, bouncing with a capped rebound, damage in proportion to speed.
#include "SceneryTestSupport.h"

#include "collision/Collision.h"
#include "game/PlayerPosition.h"
#include "game/Scenery.h"
#include "terrain/TerrainQueries.h"

#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kBoulderItem = 18;

float DistanceToPlayer(const ObjNode* n)
{
    return std::hypot(n->Coord.x - gPlayerNode->Coord.x, n->Coord.z - gPlayerNode->Coord.z);
}

bool Rolling(const ObjNode* n)
{
    return n->Flag[0] != 0;
}

class Boulders : public GameTestBase {};

// The ground rises 48 per tile away from the player, steep enough to pull a boulder
// downhill; one 1300 up the slope waits, sets off when he walks toward it, rolls down
// to him and hurts him.
TEST_F(Boulders, ABoulderRollsDownTheSlopeAtThePlayerAndHurtsHim)
{
    StartPlayArea(IslandWith({ItemAhead(kBoulderItem, 1300.0f)},
                             TerrainWithRowHeights([](int row) { return 12 * (kTerrainTiles - 1 - row); })));
    ObjNode* boulder = NodeMovedBy(MoveBoulder);
    ASSERT_NE(boulder, nullptr);
    EXPECT_EQ(boulder->CType, CTYPE_SHADOW_SURFACE | CTYPE_SOLID);
    SettlePlayer();
    ASSERT_FALSE(Rolling(boulder));
    Hold({kNeed_Forward});
    for (int i = 0; i < 120 && !Rolling(boulder); i++)
        Frame();
    Hold({});
    ASSERT_TRUE(Rolling(boulder));
    EXPECT_EQ(boulder->CType, CTYPE_SHADOW_SURFACE | CTYPE_SOLID | CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY);

    float distance = DistanceToPlayer(boulder);
    int frames = 0;
    while (gPlayerHealth == 1.0f && frames < 600) {
        Frame();
        frames++;
        ASSERT_EQ(NodeMovedBy(MoveBoulder), boulder);
        if (frames % 30 == 0) {
            EXPECT_LT(DistanceToPlayer(boulder), distance) << "frame " << frames;
            distance = DistanceToPlayer(boulder);
        }
    }
    EXPECT_LT(frames, 600) << "the boulder never reached the player";
    EXPECT_LT(gPlayerHealth, 1.0f);
}

TEST_F(Boulders, ABoulderWaitsUntilThePlayerIsNearerThan1200)
{
    // 900 to the right and 950 ahead: 1309 away.
    StartPlayArea(IslandWith({ItemAhead(kBoulderItem, 950.0f, {}, 900.0f)}));
    SettlePlayer();
    ObjNode* boulder = NodeMovedBy(MoveBoulder);
    ASSERT_NE(boulder, nullptr);
    RunFrames(60);
    EXPECT_FALSE(Rolling(boulder));
    EXPECT_EQ(boulder->Delta.x, 0.0f);
    EXPECT_FLOAT_EQ(boulder->Coord.y, 90.0f) << "resting 30 x its scale above the ground";

    Hold({kNeed_Forward});
    int frames = 0;
    while (!Rolling(boulder) && frames < 300) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 300);
    const float dx = gPlayerPosition.x - boulder->Coord.x, dz = gPlayerPosition.z - boulder->Coord.z;
    EXPECT_LT(std::hypot(dx, dz), 1200.0f);
    EXPECT_GT(std::hypot(dx, dz), 1180.0f);
    // Off toward the player at 200 units per second.
    EXPECT_NEAR(std::hypot(boulder->Delta.x, boulder->Delta.z), 200.0f, 5.0f);
    EXPECT_LT(boulder->Delta.x, 0.0f);
    EXPECT_GT(boulder->Delta.z, 0.0f);
}

// Landing fast it rebounds at 0.8 of its speed but never above 400; it deals its speed
// / 2700, and at more than 10 units a frame it only touches what it meets.
TEST_F(Boulders, ReboundIsCappedAndDamageFollowsSpeed)
{
    StartPlayArea(IslandWith({ItemAhead(kBoulderItem, 950.0f, {}, 900.0f)}));
    ObjNode* boulder = NodeMovedBy(MoveBoulder);
    ASSERT_NE(boulder, nullptr);
    boulder->Flag[0] = 1;
    boulder->Coord.y = 91.0f;
    boulder->Delta = {-1350.0f, -700.0f, 0.0f};
    Frame();
    EXPECT_EQ(boulder->Delta.y, 400.0f);
    EXPECT_EQ(boulder->Coord.y, 90.0f);
    const float s = std::hypot(boulder->Delta.x, boulder->Delta.z);
    EXPECT_NEAR(s, 1349.5f, 0.01f);
    EXPECT_NEAR(boulder->Damage, s / 2700.0f, 1e-6f);
    EXPECT_EQ(boulder->CBits, SIDE_BITS_TOUCH);

    // A slow landing rebounds at 0.8 of its speed.
    boulder->Coord.y = 91.0f;
    boulder->Delta = {-100.0f, -100.0f, 0.0f};
    Frame();
    EXPECT_NEAR(boulder->Delta.y, 0.8f * (100.0f + 1400.0f / 60.0f), 0.01f);
    EXPECT_EQ(boulder->CBits, SIDE_BITS_ALL);
}

}  // namespace
