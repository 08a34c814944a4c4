// The predator frame by frame: it stalks up to the player, pounces the distance to him
// taken at the moment of the pounce's event, lands, and dies to the player's shots.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <cmath>

using namespace GameTest;

namespace {

using EnemyRex = EnemyGameTest;

float QuickDistanceToPlayer(const ObjNode* node)
{
    return CalcQuickDistance(node->Coord.x, node->Coord.z, gPlayerPosition.x, gPlayerPosition.z);
}

TEST_F(EnemyRex, StalksThePlayerPouncesTheDistanceToHimAndHurtsHim)
{
    Start({EnemyItem(kItem_Rex, 1000.0f)});
    ObjNode* rex = FindEnemy(kEnemy_Rex);
    ASSERT_NE(rex, nullptr);
    const float startDistance = PlanarDistanceToPlayer(rex);
    RunFrames(60);
    // 200 a second toward the player.
    EXPECT_LT(PlanarDistanceToPlayer(rex), startDistance - 150.0f);

    ASSERT_TRUE(RunUntil([&] { return rex->Skeleton->ActiveAnim == 2; }, 600));
    EXPECT_LT(CalcQuickDistance(rex->Coord.x + rex->TargetOffset.x, rex->Coord.z + rex->TargetOffset.z,
                                gPlayerPosition.x, gPlayerPosition.z),
              350.0f);
    EXPECT_FLOAT_EQ(rex->Speed, 0.0f);
    EXPECT_FLOAT_EQ(gPlayerHealth, 1.0f);

    // The pounce's event: the leap's length is the distance then, plus 50.
    ASSERT_TRUE(RunUntil([&] { return rex->Flag[1] != 0; }, 200));
    EXPECT_NEAR(rex->Speed, QuickDistanceToPlayer(rex) + 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(rex->Delta.y, 700.0f);
    EXPECT_FLOAT_EQ(rex->Damage, 0.12f);
    EXPECT_FLOAT_EQ(rex->Skeleton->AnimRate, 1.1f);
    const TQ3Point3D takeOff = rex->Coord;
    const float leap = rex->Speed;

    // Up and down again, hurting the player it lands on.
    ASSERT_TRUE(RunUntil([&] { return rex->Flag[1] == 0; }, 200));
    EXPECT_EQ(rex->Skeleton->ActiveAnim, 3);
    EXPECT_FLOAT_EQ(rex->Damage, 0.04f);
    EXPECT_FLOAT_EQ(rex->Speed, 0.0f);
    const float flown = std::hypot(rex->Coord.x - takeOff.x, rex->Coord.z - takeOff.z);
    EXPECT_GT(flown, 0.0f);
    EXPECT_LE(flown, leap * 1.05f);
    EXPECT_NEAR(gPlayerHealth, 1.0f - 0.12f, 1e-4f);

    // The landing ends, and the stalk begins again.
    ASSERT_TRUE(RunUntil([&] { return rex->Skeleton->ActiveAnim == 1; }, 200));
}

TEST_F(EnemyRex, TouchingThePlayerWhileStalkingCostsHimItsDamage)
{
    Start({EnemyItem(kItem_Rex, 1000.0f)});
    ObjNode* rex = FindEnemy(kEnemy_Rex);
    ASSERT_NE(rex, nullptr);
    rex->Coord.x = gPlayerPosition.x + 100.0f;
    rex->Coord.z = gPlayerPosition.z;
    UpdateObjectTransforms(rex);
    RunFrames(2);
    EXPECT_NEAR(gPlayerHealth, 1.0f - 0.04f, 1e-4f);
}

TEST_F(EnemyRex, BlasterShotsInItsPathHurtItAndTheThirdKillsIt)
{
    Start({EnemyItem(kItem_Rex, 1000.0f)});
    ObjNode* rex = FindEnemy(kEnemy_Rex);
    ASSERT_NE(rex, nullptr);
    // Shots fly along -z from the player; keep the predator in their path.
    auto shootOnce = [&] {
        SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
        for (int i = 0; i < 40; i++) {
            if (Alive(rex)) {
                rex->Coord.x = gPlayerPosition.x;
                rex->TargetOffset = {0.0f, 0.0f};
            }
            Frame();
        }
    };
    shootOnce();
    ASSERT_TRUE(Alive(rex));
    EXPECT_NEAR(rex->Health, 0.6f, 1e-5f);
    shootOnce();
    ASSERT_TRUE(Alive(rex));
    EXPECT_NEAR(rex->Health, 0.2f, 1e-5f);
    EXPECT_EQ(gScore, 0u);
    shootOnce();
    EXPECT_FALSE(Alive(rex));
    EXPECT_EQ(gScore, 1250u);
    EXPECT_EQ(gNumEnemies, 0);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Blaster], 47);
}

}  // namespace
