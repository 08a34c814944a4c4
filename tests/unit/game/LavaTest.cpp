// Lava pools frame by frame: where they sit, the bubbling loop they keep playing,
// the burning blobs the spitting kind throws up and what a blob does to the player.
#include "SceneryTestSupport.h"

#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Items.h"
#include "game/Player.h"
#include "game/Scenery.h"
#include "terrain/TerrainQueries.h"

using namespace GameTest;

namespace {

constexpr uint16_t kLavaItem = 4;
constexpr uint8_t kFollowsGround = 1, kSpits = 2, kSmall = 4;

class Lava : public GameTestBase {};

// Bit 0 puts the pool 50 above the ground (and keeps it there), otherwise it is at the
// lava level 305 whatever the ground; bit 2 halves it; it sits in its tile's centre.
TEST_F(Lava, PoolsSitAtTheLavaLevelOrFollowTheGroundInTheirTilesCentre)
{
    struct Case {
        int groundStep;  // 4 units each
        uint8_t bits;
        float y, scale;
    };
    const Case cases[] = {
        {20, 0, 305.0f, 2.0f},
        {100, 0, 305.0f, 2.0f},  // under the ground: still at the lava level
        {20, kFollowsGround, 130.0f, 2.0f},
        {20, kFollowsGround | kSmall, 130.0f, 1.0f},
        {20, kSmall, 305.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ground " << c.groundStep << " bits " << int(c.bits));
        StartPlayArea(IslandWith({ItemAhead(kLavaItem, 400.0f, {0, 0, 0, c.bits}, 33.0f)},
                                 TerrainWithRowHeights([&](int) { return c.groundStep; })));
        ObjNode* pool = NodeMovedBy(MoveLavaPool);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->Coord.x, 1470.0f);  // 1433 is in the tile 1400..1540
        EXPECT_EQ(pool->Coord.z, 1050.0f);  // 1000 is in the tile 980..1120
        EXPECT_EQ(pool->Scale.x, c.scale);
        EXPECT_EQ(pool->CType, 0u) << "lava has no collision of its own";
        RunFrames(30);
        ASSERT_EQ(NodeMovedBy(MoveLavaPool), pool);
        EXPECT_FLOAT_EQ(pool->Coord.y, c.y);
        CleanupPlayArea();
        inPlayArea = false;
    }
}

// The bubbling loop starts with the first pool and stops when the last one goes out of
// range.
TEST_F(Lava, TheBubblingLoopPlaysWhileAnyPoolIsInRange)
{
    StartPlayArea(IslandWith({ItemAhead(kLavaItem, 400.0f), ItemAhead(kLavaItem, 400.0f, {}, 300.0f)}));
    EXPECT_EQ(gNumLavaPools, 2);
    EXPECT_NE(gBubblesChannel, -1);
    std::vector<ObjNode*> pools = NodesMovedBy(MoveLavaPool);
    ASSERT_EQ(pools.size(), 2u);

    pools[0]->Coord.x = float(gItemRangeRight + 500);
    Frame();
    EXPECT_EQ(gNumLavaPools, 1);
    EXPECT_NE(gBubblesChannel, -1);
    pools[1]->Coord.x = float(gItemRangeRight + 500);
    Frame();
    EXPECT_EQ(gNumLavaPools, 0);
    EXPECT_EQ(gBubblesChannel, -1);
    EXPECT_TRUE(NodesMovedBy(MoveLavaPool).empty());
}

// A spitting pool throws a blob every 0.4 s; each flies up, trails smoke, falls back and
// is gone once it reaches the ground.
TEST_F(Lava, ASpittingPoolThrowsBlobsThatFlyTrailSmokeAndFallBack)
{
    StartPlayArea(IslandWith({ItemAhead(kLavaItem, 500.0f, {0, 0, 0, kSpits | kFollowsGround})}));
    int frames = 0;
    while (NodesMovedBy(MoveLavaBlob).empty() && frames < 60) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 60) << "no blob";
    EXPECT_GE(frames, 24);  // 0.4 s of 1/60 s frames
    EXPECT_LE(frames, 26);
    ObjNode* blob = NodesMovedBy(MoveLavaBlob).front();
    EXPECT_EQ(blob->CType, CTYPE_HURT_PLAYER);
    EXPECT_FLOAT_EQ(blob->Damage, 0.08f);
    EXPECT_FLOAT_EQ(blob->Coord.y, 30.0f);
    EXPECT_GE(blob->Delta.y, 300.0f);

    float highest = blob->Coord.y;
    bool smoked = false;
    for (frames = 0; frames < 300; frames++) {
        Frame();
        const std::vector<ObjNode*> blobs = NodesMovedBy(MoveLavaBlob);
        if (std::find(blobs.begin(), blobs.end(), blob) == blobs.end())
            break;
        highest = std::max(highest, blob->Coord.y);
        smoked = smoked || !NodesMovedBy(MoveSmoke).empty();
    }
    EXPECT_LT(frames, 300) << "the blob never came down";
    EXPECT_GT(highest, 100.0f) << "it flies up";
    EXPECT_TRUE(smoked);
}

// No blob starts where the ground reaches the lava's y - 20.
TEST_F(Lava, NoBlobsWhereTheGroundIsAboveTheSpittingPoint)
{
    StartPlayArea(IslandWith({ItemAhead(kLavaItem, 500.0f, {0, 0, 0, kSpits})},
                             TerrainWithRowHeights([](int) { return 72; })));  // 288 > 285
    RunFrames(120);
    EXPECT_TRUE(NodesMovedBy(MoveLavaBlob).empty());
    EXPECT_TRUE(NodesMovedBy(MoveSmoke).empty());
}

TEST_F(Lava, ABlobHurtsThePlayerItTouches)
{
    StartPlayArea(IslandWith({ItemAhead(kLavaItem, 500.0f, {0, 0, 0, kSpits | kFollowsGround})}));
    SettlePlayer();
    RunFrames(20);  // past any protection after beaming in
    while (NodesMovedBy(MoveLavaBlob).empty())
        Frame();
    ObjNode* blob = NodesMovedBy(MoveLavaBlob).front();
    ASSERT_FLOAT_EQ(gPlayerHealth, 1.0f);
    blob->Coord = gPlayerNode->Coord;
    blob->Delta = {0.0f, 0.0f, 0.0f};
    CalcObjectBoxFromNode(blob);
    Frame();
    EXPECT_NEAR(gPlayerHealth, 0.92f, 1e-5f);
}

}  // namespace
