// The horned herbivore frame by frame: it waits until the player comes within 600,
// charges him and gives up beyond 2400; the caged one of an enclosure faces him and
// breaks out only at 550.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <cmath>

using namespace GameTest;

namespace {

using EnemyTricer = EnemyGameTest;

// Puts the player `distance` (quick distance, straight along z) behind the node.
void PlayerAt(const ObjNode* node, float distance)
{
    gPlayerNode->Coord.x = node->Coord.x;
    gPlayerNode->Coord.z = node->Coord.z + distance;
    UpdateObjectTransforms(gPlayerNode);
}

TEST_F(EnemyTricer, WaitsUntilThePlayerIsWithin600ThenChargesAndHurtsHim)
{
    Start({EnemyItem(kItem_Tricer, 1200.0f)});
    ObjNode* tricer = FindEnemy(kEnemy_Tricer);
    ASSERT_NE(tricer, nullptr);
    EXPECT_EQ(tricer->Skeleton->ActiveAnim, 1);
    EXPECT_EQ(tricer->Flag[3], 0);

    tricer->Rot.y = kPi;  // facing +z, where the player will be
    tricer->TargetOffset = {0.0f, 0.0f};
    PlayerAt(tricer, 620.0f);
    RunFrames(30);
    EXPECT_EQ(tricer->Skeleton->ActiveAnim, 1);

    PlayerAt(tricer, 575.0f);
    RunFrames(2);
    EXPECT_EQ(tricer->Skeleton->ActiveAnim, 0);
    const float before = PlanarDistanceToPlayer(tricer);
    RunFrames(30);
    EXPECT_LT(PlanarDistanceToPlayer(tricer), before - 80.0f);  // 240 a second
    EXPECT_NEAR(tricer->Skeleton->AnimRate, 3.7914691f, 1e-5f);

    ASSERT_TRUE(RunUntil([] { return gPlayerHealth < 1.0f; }, 300));
    EXPECT_NEAR(gPlayerHealth, 0.9f, 1e-4f);

    // Beyond 2400 it gives up (it is moved: the island is smaller than that).
    tricer->Coord.x = gPlayerPosition.x - 2500.0f;
    tricer->Coord.z = gPlayerPosition.z;
    ASSERT_TRUE(RunUntil([&] { return tricer->Skeleton->ActiveAnim == 1; }, 5));
}

TEST_F(EnemyTricer, TheCagedOneFacesThePlayerAndBreaksOutOnlyAt550)
{
    Start({});
    ObjNode* enclosure = MakeGlobalObject(1, {kStartX, 0.0f, kStartZ - 1000.0f}, 0, 100, nullptr, 0.0f, 1.0f);
    ASSERT_NE(enclosure, nullptr);
    ObjNode* tricer = MakeCagedTricer(enclosure, kStartX, kStartZ - 1000.0f);
    ASSERT_NE(tricer, nullptr);
    EXPECT_EQ(tricer->SourceItem, nullptr);
    EXPECT_EQ(tricer->Flag[3], 1);
    EXPECT_EQ(EnemyEnclosureNode(tricer), enclosure);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Tricer], 1);
    tricer->Rot.y = kPi / 2.0f;

    // Where a free one would charge, the caged one only turns to face him.
    PlayerAt(tricer, 575.0f);
    RunFrames(30);
    EXPECT_EQ(tricer->Skeleton->ActiveAnim, 1);
    EXPECT_EQ(tricer->Flag[3], 1);
    EXPECT_NEAR(tricer->Rot.y, kPi, 0.01f);  // toward +z
    EXPECT_NEAR(tricer->Coord.z, kStartZ - 1000.0f, 0.01f);

    PlayerAt(tricer, 540.0f);
    RunFrames(2);
    EXPECT_EQ(tricer->Skeleton->ActiveAnim, 0);
    EXPECT_EQ(tricer->Flag[3], 0);
    EXPECT_EQ(EnemyEnclosureNode(tricer), nullptr);
}

TEST_F(EnemyTricer, TheCagedOneIgnoresTheKindsLimit)
{
    Start({});
    for (int i = 0; i < 5; i++)
        ASSERT_NE(MakeCagedTricer(nullptr, kStartX + float(i) * 300.0f - 600.0f, kStartZ - 1000.0f), nullptr);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Tricer], 5);  // Easy allows 3 from items
    EXPECT_FALSE(EnemyLimitsAllow(kEnemy_Tricer, nullptr));
}

}  // namespace
