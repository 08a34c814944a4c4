// Every enemy kind's life through its map item: made when the item comes into range
// (within the difficulty's limits), killed for its points in shards, deleted when it
// leaves the tracked area and made afresh when the item comes back.
#include "EnemyTestSupport.h"

#include "collision/Collision.h"
#include "game/Difficulty.h"
#include "game/GameState.h"
#include "game/Score.h"
#include "objects/Objects.h"
#include "objects/Pool.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"

using namespace GameTest;

namespace {

// Runs the same checks over a table of enemy kinds, each made from a map item. A living enemy
// shows in three places that must agree: the object list, the counters gNumEnemies and
// gNumEnemiesOfKind, and the in-use flag of its item. Death and leaving the area both lower the
// counters and clear the flag, which lets the item make a new enemy. The last test overfills the
// limits that refuse creation.
struct KindCase {
    const char* name;
    uint16_t itemType;
    uint8_t kind;
    int16_t skeletonType;
    // Must stay above 0.25 in each row, the wounded value set below, and above the first hit of
    // 0.1.
    float health;
    float damage;
    float scale;
    uint32_t points;
};

// A row's index also sets its enemy's place and its shard column in the kill test.
const KindCase kKinds[] = {
    {"predator", kItem_Rex, kEnemy_Rex, SKELETON_TYPE_REX, 1.0f, 0.04f, 1.2f, 1250},
    {"pterosaur", kItem_Ptera, kEnemy_Ptera, SKELETON_TYPE_PTERA, 0.5f, 0.03f, 1.0f, 2500},
    {"armoured herbivore", kItem_Stego, kEnemy_Stego, SKELETON_TYPE_STEGO, 5.0f, 0.2f, 1.4f, 1000},
    {"horned herbivore", kItem_Tricer, kEnemy_Tricer, SKELETON_TYPE_TRICER, 4.0f, 0.1f, 2.2f, 1500},
    {"spitter", kItem_Diloph, kEnemy_Diloph, SKELETON_TYPE_DILOPH, 0.8f, 0.01f, 0.8f, 725},
};

using EnemyLifecycle = EnemyGameTest;

TEST_F(EnemyLifecycle, EachKindAppearsFromItsItemWithItsOwnValues)
{
    // Each Start must clear the previous kind's enemy and counters, or the counts of one would
    // fail from the second round on.
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        Start({EnemyItem(c.itemType, 1200.0f)});
        ASSERT_EQ(Enemies().size(), 1u);
        const ObjNode* enemy = FindEnemy(c.kind);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->SourceItem, ItemOfType(c.itemType));
        EXPECT_TRUE(ItemInUse(c.itemType));
        EXPECT_EQ(enemy->Type, uint8_t(c.skeletonType));
        EXPECT_EQ(enemy->CType, CTYPE_ENEMY | CTYPE_HURT_PLAYER_TOUCH);
        EXPECT_EQ(enemy->CBits, uint32_t(SIDE_BITS_ALL));
        EXPECT_EQ(enemy->Slot, ENEMY_SLOT);
        EXPECT_FLOAT_EQ(enemy->Damage, c.damage);
        EXPECT_FLOAT_EQ(enemy->Scale.x, c.scale);
        // Only an upper bound here; the exact starting health is checked when the enemy is made
        // again.
        EXPECT_LE(enemy->Health, c.health);
        EXPECT_NE(enemy->ShadowNode, nullptr);
        EXPECT_EQ(gNumEnemies, 1);
        EXPECT_EQ(gNumEnemiesOfKind[c.kind], 1);
    }
}

TEST_F(EnemyLifecycle, KilledEnemiesGiveTheirPointsAndBreakIntoShardsByTheDifficulty)
{
    std::vector<TerrainWriter::Item> items;
    for (size_t i = 0; i < std::size(kKinds); i++)
        items.push_back(EnemyItem(kKinds[i].itemType, 1200.0f, (float(i) - 2.0f) * 400.0f));
    int32_t shards[2][std::size(kKinds)] = {};
    for (bool extreme : {false, true}) {
        Start(items);
        // Set after Start, so the enemies already exist and only their deaths fall under the
        // chosen difficulty.
        SetDifficulty(extreme);
        for (size_t i = 0; i < std::size(kKinds); i++) {
            const KindCase& c = kKinds[i];
            SCOPED_TRACE(testing::Message() << c.name << (extreme ? " extreme" : " easy"));
            ObjNode* enemy = FindEnemy(c.kind);
            ASSERT_NE(enemy, nullptr);
            // Score and shards pile up from kill to kill, so each kill is measured as a
            // difference, with no frame run in between.
            const uint32_t score = gScore;
            const int32_t before = Pool_Size(gShardPool);
            // The result tells whether the hit killed. A pterosaur at its full 0.5 survives 0.1,
            // then dies of a hit equal to the 0.4 left: reaching exactly zero is death.
            EXPECT_FALSE(EnemyGotHurt(enemy, 0.1f));
            EXPECT_TRUE(EnemyGotHurt(enemy, enemy->Health));
            EXPECT_FALSE(Alive(enemy));
            EXPECT_EQ(gScore - score, c.points);
            EXPECT_EQ(gNumEnemiesOfKind[c.kind], 0);
            EXPECT_FALSE(ItemInUse(c.itemType));  // free to make it again
            shards[extreme][i] = Pool_Size(gShardPool) - before;
            EXPECT_GT(shards[extreme][i], 0);
        }
        EXPECT_EQ(gNumEnemies, 0);
        SetDifficulty(false);
    }
    // Extreme breaks every second triangle off, Easy every fourth.
    for (size_t i = 0; i < std::size(kKinds); i++)
        EXPECT_NEAR(float(shards[1][i]) / float(shards[0][i]), 2.0f, 0.3f) << kKinds[i].name;
}

TEST_F(EnemyLifecycle, LeavingTheTrackedAreaDeletesAnEnemyAndItsItemMakesItAgain)
{
    // At 140 units a tile this is 8400 units, to make room for the 5600 walked below.
    constexpr int kWideTiles = 60;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        Start({EnemyItem(c.itemType, 1200.0f)}, kWideTiles);
        ObjNode* enemy = FindEnemy(c.kind);
        ASSERT_NE(enemy, nullptr);
        enemy->Health = 0.25f;  // a wounded one comes back whole

        WalkPlayerTo(kStartX + 5600.0f);
        EXPECT_TRUE(Enemies().empty());
        EXPECT_EQ(gNumEnemies, 0);
        EXPECT_EQ(gNumEnemiesOfKind[c.kind], 0);
        EXPECT_FALSE(ItemInUse(c.itemType));

        WalkPlayerTo(kStartX);
        enemy = FindEnemy(c.kind);
        ASSERT_NE(enemy, nullptr);
        // The old enemy was left at 0.25, so a match shows the health was set anew.
        EXPECT_FLOAT_EQ(enemy->Health, c.health);
        EXPECT_TRUE(ItemInUse(c.itemType));
        EXPECT_EQ(gNumEnemies, 1);
    }
}

TEST_F(EnemyLifecycle, TheEasyLimitsHoldAThirdPredatorUnlessItsItemLiftsTheKindsLimit)
{
    Start({EnemyItem(kItem_Rex, 1200.0f, -700.0f), EnemyItem(kItem_Rex, 1200.0f), EnemyItem(kItem_Rex, 1200.0f, 700.0f)});
    EXPECT_EQ(Enemies(kEnemy_Rex).size(), 2u);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Rex], 2);

    Start({EnemyItem(kItem_Rex, 1200.0f, -700.0f), EnemyItem(kItem_Rex, 1200.0f),
           EnemyItem(kItem_Rex, 1200.0f, 700.0f, 1)});
    EXPECT_EQ(Enemies(kEnemy_Rex).size(), 3u);

    // The overall limit of 8 holds even for items that lift the kind's limit.
    std::vector<TerrainWriter::Item> many;
    // Ten items, 120 apart from -600 to 480, each lifting the kind's limit, so only the overall
    // limit can refuse the last two.
    for (int i = 0; i < 10; i++)
        many.push_back(EnemyItem(kItem_Stego, 1200.0f, float(i - 5) * 120.0f, 1));
    Start(many);
    EXPECT_EQ(Enemies().size(), 8u);
    EXPECT_EQ(gNumEnemies, 8);
}

}  // namespace
