// The armoured herbivore frame by frame: it grazes while the player is far, plods
// after him once he comes near, and costs him its heavy damage on contact.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

using namespace GameTest;

namespace {

using EnemyStego = EnemyGameTest;

TEST_F(EnemyStego, GrazesUntilThePlayerComesNearThenPlodsAfterHimAndHurtsHim)
{
    Start({EnemyItem(kItem_Stego, 1200.0f)});
    ObjNode* stego = FindEnemy(kEnemy_Stego);
    ASSERT_NE(stego, nullptr);
    stego->TargetOffset = {0.0f, 0.0f};
    const TQ3Point3D grazing = stego->Coord;
    RunFrames(60);
    EXPECT_EQ(stego->Skeleton->ActiveAnim, 1);
    EXPECT_FLOAT_EQ(stego->Coord.x, grazing.x);
    EXPECT_FLOAT_EQ(stego->Coord.z, grazing.z);
    // Standing on the ground with its box reaching 100 below its origin.
    EXPECT_NEAR(stego->Coord.y, 100.8f, 0.01f);

    // The player walks up to within 700.
    gPlayerNode->Coord.z = stego->Coord.z + 650.0f;
    UpdateObjectTransforms(gPlayerNode);
    stego->Rot.y = kPi;  // facing him
    RunFrames(2);
    EXPECT_EQ(stego->Skeleton->ActiveAnim, 2);
    const float before = PlanarDistanceToPlayer(stego);
    RunFrames(60);
    // 80 a second, turning toward him at 0.45 radians a second.
    EXPECT_LT(PlanarDistanceToPlayer(stego), before - 20.0f);
    EXPECT_GT(PlanarDistanceToPlayer(stego), before - 85.0f);
    EXPECT_FLOAT_EQ(stego->Skeleton->AnimRate, 0.5f);
    EXPECT_NEAR(stego->Coord.y, 100.0f, 0.01f);

    ASSERT_TRUE(RunUntil([] { return gPlayerHealth < 1.0f; }, 1200));
    EXPECT_NEAR(gPlayerHealth, 0.8f, 1e-4f);

    // Far again, it goes back to grazing.
    gPlayerNode->Coord.z = stego->Coord.z + 1300.0f;
    gPlayerNode->Coord.x = stego->Coord.x + 400.0f;
    UpdateObjectTransforms(gPlayerNode);
    ASSERT_TRUE(RunUntil([&] { return stego->Skeleton->ActiveAnim == 1; }, 10));
}

}  // namespace
