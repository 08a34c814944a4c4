// The enemy manager's limits: the overall maximum always holds, the per-kind one
// unless the map item lifts it.
#include "game/Difficulty.h"
#include "game/Enemy.h"
#include "terrain/TerrainInternal.h"

#include <gtest/gtest.h>

namespace {

TEST(EnemyManager, LimitsComeFromTheDifficultyAndAnItemMayLiftOnlyThePerKindOne)
{
    SetDifficulty(false);  // Easy: at most 8 enemies, 2 of the predator kind
    InitEnemyManager();
    TerrainItemEntry plain{};
    TerrainItemEntry lifted{};
    lifted.parm[3] = 1;
    ObjNode enemies[8]{};

    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(EnemyLimitsAllow(kEnemy_Rex, &plain)) << i;
        enemies[i].Kind = kEnemy_Rex;
        CountNewEnemy(&enemies[i], &plain);
    }
    EXPECT_EQ(enemies[0].SourceItem, &plain);
    EXPECT_FALSE(EnemyLimitsAllow(kEnemy_Rex, &plain));
    EXPECT_TRUE(EnemyLimitsAllow(kEnemy_Rex, &lifted));
    EXPECT_TRUE(EnemyLimitsAllow(kEnemy_Ptera, &plain));

    for (int i = 2; i < 8; i++) {
        enemies[i].Kind = kEnemy_Rex;
        CountNewEnemy(&enemies[i], &lifted);
    }
    EXPECT_EQ(gNumEnemies, 8);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Rex], 8);
    EXPECT_FALSE(EnemyLimitsAllow(kEnemy_Rex, &lifted));
    EXPECT_FALSE(EnemyLimitsAllow(kEnemy_Ptera, &lifted));

    SetDifficulty(true);  // Extreme: 30 in all
    EXPECT_TRUE(EnemyLimitsAllow(kEnemy_Ptera, &plain));
    InitEnemyManager();
    EXPECT_EQ(gNumEnemies, 0);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Rex], 0);
    SetDifficulty(false);
}

}  // namespace
