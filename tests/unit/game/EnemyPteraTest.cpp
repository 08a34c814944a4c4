// The pterosaur frame by frame: it cruises on a wave above the player and dives at
// him; the rock carrier never dives, drops its rock from above him and the rock falls
// on its own flight to the ground and shatters.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "objects/Pool.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

using namespace GameTest;

namespace {

constexpr uint8_t kCarriesRock = 2;  // item parameter 3, bit 1

using EnemyPtera = EnemyGameTest;

TEST_F(EnemyPtera, CruisesHighAboveThePlayerAndDivesAtHim)
{
    Start({EnemyItem(kItem_Ptera, 1000.0f)});
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    EXPECT_EQ(ptera->Skeleton->ActiveAnim, 0);
    EXPECT_EQ(ptera->ChainNode, nullptr);
    const float startDistance = PlanarDistanceToPlayer(ptera);
    RunFrames(120);
    EXPECT_LT(PlanarDistanceToPlayer(ptera), startDistance - 250.0f);  // 170 a second
    EXPECT_GT(ptera->Coord.y - gPlayerPosition.y, 40.0f);               // 200 +- 150 above him

    // A dive begun while rising ends at once; one begun on the way down drops toward
    // him until it rises again, meets the ground or passes below him.
    float deepest = 0.0f;
    int dives = 0;
    float diveStart = 0.0f, lowest = 1e9f;
    bool diving = false;
    for (int i = 0; i < 2400 && (dives < 3 || deepest < 10.0f); i++) {
        Frame();
        const bool nowDiving = ptera->Skeleton->ActiveAnim == 1;
        if (nowDiving && !diving) {
            dives++;
            diveStart = lowest = ptera->Coord.y;
        }
        if (nowDiving) {
            lowest = std::min(lowest, ptera->Coord.y);
            deepest = std::max(deepest, diveStart - lowest);
        }
        EXPECT_GE(ptera->Coord.y, 100.0f - 0.01f);  // never below 100 over the ground
        diving = nowDiving;
    }
    EXPECT_GE(dives, 1);
    EXPECT_GT(deepest, 10.0f);
}

TEST_F(EnemyPtera, ItsTouchCostsThePlayerItsDamage)
{
    Start({EnemyItem(kItem_Ptera, 1000.0f)});
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    // Just ahead of him at the trough of its wave, where it flies lowest.
    ptera->Coord = {gPlayerPosition.x, gPlayerPosition.y + 50.0f, gPlayerPosition.z - 110.0f};
    ptera->Delta = {};
    ptera->Rot.y = kPi;  // facing him
    ptera->TargetOffset = {0.0f, 0.0f};
    EnemyActionTimer(ptera) = kPi;
    UpdateObjectTransforms(ptera);
    CalcObjectBoxFromNode(ptera);
    ASSERT_TRUE(RunUntil([] { return gPlayerHealth < 1.0f; }, 60));
    EXPECT_NEAR(gPlayerHealth, 1.0f - 0.03f, 1e-4f);
}

TEST_F(EnemyPtera, TheRockCarrierNeverDivesAndDropsItsRockFromAboveThePlayer)
{
    Start({EnemyItem(kItem_Ptera, 1000.0f, 0.0f, kCarriesRock)});
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    EXPECT_EQ(ptera->Skeleton->ActiveAnim, 2);
    ObjNode* rock = ptera->ChainNode;
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->ChainHead, ptera);
    EXPECT_EQ(rock->CType, 0u);  // harmless while carried

    bool dived = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            dived |= ptera->Skeleton->ActiveAnim == 1;
            return ptera->ChainNode == nullptr;
        },
        2000));
    EXPECT_FALSE(dived);
    EXPECT_EQ(rock->ChainHead, nullptr);
    EXPECT_EQ(rock->CType, CTYPE_HURT_PLAYER);
    EXPECT_FLOAT_EQ(rock->Damage, 0.1f);
    EXPECT_GT(ptera->Coord.y - gPlayerPosition.y, 100.0f);
    const float aim = CalcQuickDistance(ptera->Coord.x + ptera->TargetOffset.x, ptera->Coord.z + ptera->TargetOffset.z,
                                        gPlayerPosition.x, gPlayerPosition.z);
    EXPECT_GT(aim, 50.0f);
    EXPECT_LT(aim, 200.0f);
    // It takes the pterosaur's velocity.
    EXPECT_FLOAT_EQ(rock->Delta.x, ptera->Delta.x);
    EXPECT_FLOAT_EQ(rock->Delta.z, ptera->Delta.z);

    // Where it should land: its own fall from the release under gravity.
    TQ3Point3D p = rock->Coord;
    TQ3Vector3D v = rock->Delta;
    int frames = 0;
    while (p.y > 0.0f && frames < 600) {
        v.y -= 1400.0f * kFrame;
        p.x += v.x * kFrame;
        p.y += v.y * kFrame;
        p.z += v.z * kFrame;
        frames++;
    }
    TQ3Point3D last = rock->Coord;
    const int32_t shardsBefore = Pool_Size(gShardPool);
    int32_t shardsAfter = shardsBefore;
    for (int i = 0; i < frames + 5 && Alive(rock); i++) {
        last = rock->Coord;
        Frame();
        shardsAfter = Pool_Size(gShardPool);
    }
    EXPECT_FALSE(Alive(rock));
    EXPECT_GT(shardsAfter, shardsBefore);
    EXPECT_NEAR(last.x, p.x, 40.0f);
    EXPECT_NEAR(last.z, p.z, 40.0f);
}

TEST_F(EnemyPtera, ARockStillCarriedGoesWithItsPterosaur)
{
    Start({EnemyItem(kItem_Ptera, 1000.0f, 0.0f, kCarriesRock)});
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    ObjNode* rock = ptera->ChainNode;
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(EnemyGotHurt(ptera, 1.0f));
    EXPECT_FALSE(Alive(rock));
}

}  // namespace
