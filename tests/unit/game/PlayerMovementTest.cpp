// The player walking, jumping and flying, frame by frame through the real play-area
// loop with scripted keys and a fixed frame length.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>

using namespace GameTest;

namespace {

constexpr int kF1 = 58, kF5 = 62, kF12 = 69;

class PlayerMovement : public SettledGameTest {
protected:
    float Feet() const { return gPlayerNode->Coord.y - PLAYER_FOOT_OFFSET; }

    // Highest the feet get above the ground while the script runs for the frames.
    float HighestJump(int frames)
    {
        const float ground = Feet();
        float highest = 0.0f;
        for (int i = 0; i < frames; i++) {
            Frame();
            highest = std::max(highest, Feet() - ground);
        }
        return highest;
    }

    void FillFuel()
    {
        SetScript([](int call) { return call == 0 ? std::vector<int>{kF12, kF5} : std::vector<int>{}; });
        Frame();
        ASSERT_EQ(gFuel, MAX_FUEL);
    }
};

constexpr float kJumpApex = 800.0f * 800.0f / (2.0f * 1400.0f);  // v^2 / 2g

TEST_F(PlayerMovement, WalkingReachesFullSpeedAndCoversItsDistanceOnFlatGround)
{
    const TQ3Point3D start = gPlayerNode->Coord;
    Hold({kNeed_Forward});
    RunFrames(60);  // one second to get going
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Walk);
    EXPECT_FLOAT_EQ(gPlayerNode->Speed, 350.0f);

    const TQ3Point3D before = gPlayerNode->Coord;
    RunFrames(120);
    // Heading 0 walks along -z at the top speed of 350 a second.
    EXPECT_NEAR(before.z - gPlayerNode->Coord.z, 700.0f, 1.0f);
    EXPECT_FLOAT_EQ(gPlayerNode->Coord.x, start.x);
    EXPECT_FLOAT_EQ(gPlayerPosition.z, gPlayerNode->Coord.z);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_ON_GROUND);

    // Let go: friction stops the player and the walk turns back into standing.
    Hold({});
    RunFrames(60);
    EXPECT_EQ(gPlayerNode->Speed, 0.0f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);
}

TEST_F(PlayerMovement, TurningChangesTheHeadingAtTwoRadiansASecond)
{
    Hold({kNeed_TurnLeft});
    RunFrames(30);
    EXPECT_NEAR(gPlayerNode->Rot.y, 1.0f, 1e-3f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_TurnLeft);

    // Left wins over Right.
    Hold({kNeed_TurnLeft, kNeed_TurnRight});
    RunFrames(30);
    EXPECT_NEAR(gPlayerNode->Rot.y, 2.0f, 1e-3f);

    Hold({});
    RunFrames(2);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);
}

TEST_F(PlayerMovement, JumpAndDoubleJumpReachTheirHeights)
{
    // A single press: one jump, landing through Land back to Stand.
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Jump)} : std::vector<int>{}; });
    EXPECT_NEAR(HighestJump(90), kJumpApex, 10.0f);
    RunFrames(120);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);

    // Held: the second jump starts as the rise slows below 450, from (800^2 - 450^2) / 2g.
    Hold({kNeed_Jump});
    float highest = 0.0f;
    bool flipped = false;
    const float ground = Feet();
    for (int i = 0; i < 100; i++) {
        Frame();
        highest = std::max(highest, Feet() - ground);
        flipped |= gPlayerNode->Skeleton->ActiveAnim == kPlayerAnim_Flip;
    }
    EXPECT_TRUE(flipped);
    const float secondJumpBase = (800.0f * 800.0f - 450.0f * 450.0f) / (2.0f * 1400.0f);
    EXPECT_NEAR(highest, secondJumpBase + kJumpApex, 15.0f);
}

TEST_F(PlayerMovement, JumpPressedLateInAFallDoesNothing)
{
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Jump)} : std::vector<int>{}; });
    // Wait until the fall is faster than 300.
    int frames = 0;
    while (!(gPlayerNode->Delta.y <= -300.0f) && frames++ < 120)
        Frame();
    ASSERT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Fall);
    Hold({kNeed_Jump});
    Frame();
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Fall);
    EXPECT_LT(gPlayerNode->Delta.y, -300.0f);
}

TEST_F(PlayerMovement, JetpackLiftsBurnsFuelAndHoldsItsHeight)
{
    // Without fuel nothing happens.
    Hold({kNeed_JetUp});
    RunFrames(10);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), 0.0f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);

    FillFuel();
    gInfobarDirty = 0;
    Hold({kNeed_JetUp});
    RunFrames(60);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Jetpack);
    EXPECT_NEAR(PlayerJetLevel(gPlayerNode), 1.0f, 0.02f);
    int flames = 0;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        flames += n->Slot == 3010 || n->Slot == 3011;
    EXPECT_EQ(flames, 2);

    // Released, the level stays and the player settles at 100 + 300 per level above the ground.
    Hold({});
    const float level = PlayerJetLevel(gPlayerNode);
    RunFrames(240);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), level);
    EXPECT_NEAR(gPlayerNode->Coord.y - GetTerrainHeightAtCoord(gPlayerNode->Coord.x, gPlayerNode->Coord.z),
                100.0f + 300.0f * level, 1.0f);
    // One second of fuel burns per second of flight; the gauge follows it down.
    EXPECT_NEAR(gFuel, MAX_FUEL - 5.0f, 0.05f);
    EXPECT_EQ(InfobarFrameAt(38, 274), int(MAX_FUEL - gFuel + 16.0f));

    // JetDown lowers the level until the flight ends and the flames go.
    Hold({kNeed_JetDown});
    RunFrames(90);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), 0.0f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);
    EXPECT_EQ(PlayerJetFlame(gPlayerNode), nullptr);
    Hold({});
    RunFrames(120);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_ON_GROUND);
    flames = 0;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        flames += n->Slot == 3010 || n->Slot == 3011;
    EXPECT_EQ(flames, 0);
}

TEST_F(PlayerMovement, JetpackRisesToItsCeilingAndRunningOutOfFuelDropsThePlayer)
{
    FillFuel();
    Hold({kNeed_JetUp});
    RunFrames(600);
    EXPECT_GE(PlayerJetLevel(gPlayerNode), MAX_JET_LEVEL);
    EXPECT_NEAR(gPlayerNode->Coord.y, std::min(940.0f, 100.0f + 300.0f * PlayerJetLevel(gPlayerNode)), 1.0f);

    gFuel = 0.5f;
    RunFrames(31);
    EXPECT_EQ(gFuel, 0.0f);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), 0.0f);
    EXPECT_NE(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Jetpack);
    RunFrames(240);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_ON_GROUND);
}

TEST_F(PlayerMovement, JumpAndShootTogetherJumpAndShootingKeepsTheJetpackOff)
{
    FillFuel();
    Hold({kNeed_Shoot, kNeed_JetUp});
    RunFrames(10);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), 0.0f);
    Hold({kNeed_Jump, kNeed_Shoot});
    Frame();
    EXPECT_EQ(gControlBits & (kCtrl_Jump | kCtrl_Shoot), kCtrl_Jump);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Jump);
}

TEST_F(PlayerMovement, DebugKeysActOnlyWhileF12IsHeldAndOnlyTheFirst)
{
    gPlayerHealth = 0.5f;
    SetScript([](int call) { return call == 0 ? std::vector<int>{kF1} : std::vector<int>{}; });
    Frame();
    EXPECT_EQ(gPlayerHealth, 0.5f);
    Frame();  // let go

    SetScript([](int call) { return call == 0 ? std::vector<int>{kF12, kF1, kF1 + 1} : std::vector<int>{}; });
    Frame();
    EXPECT_EQ(gPlayerHealth, 1.0f);
    EXPECT_EQ(gShieldNode, nullptr);
    Frame();

    SetScript([](int call) { return call == 0 ? std::vector<int>{kF12, kF1 + 1} : std::vector<int>{}; });
    Frame();
    ASSERT_NE(gShieldNode, nullptr);
    EXPECT_EQ(gShieldTimer, SHIELD_TIME);
}

}  // namespace
