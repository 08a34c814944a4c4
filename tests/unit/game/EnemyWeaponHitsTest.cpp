// The player's weapons against the real enemy kinds and the things in their way: each
// weapon's damage on an enemy in its path, the heat-seeker finding a pterosaur, a shot
// breaking a crystal or stopped by an obstacle, and the bomb's blast reaching the player.
#include "EnemyTestSupport.h"

#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "objects/Pool.h"
#include "render/MeshEffects.h"

using namespace GameTest;

namespace {

constexpr uint16_t kItem_Crystal = 15;

class EnemyWeaponHits : public EnemyGameTest {
protected:
    // One press of Shoot with the weapon, then frames until no shot flies.
    void FireOnce(uint8_t weapon, int frames = 90)
    {
        GetWeaponPowerUp(weapon, 0);
        gCurrentWeapon = weapon;
        SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
        for (int i = 0; i < frames; i++) {
            Frame();
            if (i > 0 && NodesOfType(CTYPE_PLAYER_SHOT).empty())
                break;
        }
        Hold({});
    }

    // Keeps the armoured herbivore standing still in the player's line of fire.
    static void HoldInPath(ObjNode* enemy, float ahead)
    {
        enemy->Coord.x = gPlayerPosition.x;
        enemy->Coord.z = gPlayerPosition.z - ahead;
        enemy->StatusBits |= STATUS_NO_MOVE;
        UpdateObjectTransforms(enemy);
        CalcObjectBoxFromNode(enemy);
    }
};

TEST_F(EnemyWeaponHits, EachWeaponTakesItsDamageFromAnEnemyInItsPath)
{
    struct Case {
        uint8_t weapon;
        float damage;  // of all its projectiles together
    };
    const Case cases[] = {
        {kWeapon_Blaster, 0.4f},
        {kWeapon_HeatSeek, 0.8f},
        {kWeapon_Sonic, 1.0f},
        {kWeapon_Triple, 0.9f},  // three shots of 0.3, all inside its broad box
    };
    Start({EnemyItem(kItem_Stego, 1200.0f)});
    ObjNode* stego = FindEnemy(kEnemy_Stego);
    ASSERT_NE(stego, nullptr);
    HoldInPath(stego, 350.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        stego->Health = 5.0f;
        FireOnce(c.weapon);
        EXPECT_NEAR(stego->Health, 5.0f - c.damage, 1e-4f);
    }
    EXPECT_EQ(gScore, 0u);
}

TEST_F(EnemyWeaponHits, TheHeatSeekerFindsAPterosaurOffToTheSideAndKillsIt)
{
    Start({EnemyItem(kItem_Ptera, 1000.0f, 500.0f)});
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    // Hovering ahead and to the right, a little above the muzzle.
    ptera->Coord = {gPlayerPosition.x + 250.0f, gPlayerPosition.y + 60.0f, gPlayerPosition.z - 600.0f};
    ptera->StatusBits |= STATUS_NO_MOVE;
    UpdateObjectTransforms(ptera);
    CalcObjectBoxFromNode(ptera);
    FireOnce(kWeapon_HeatSeek, 200);
    EXPECT_FALSE(Alive(ptera));
    EXPECT_EQ(gScore, 2500u);
    EXPECT_EQ(gNumEnemies, 0);
}

TEST_F(EnemyWeaponHits, AShotBreaksACrystalInItsPath)
{
    Start({EnemyItem(kItem_Crystal, 300.0f)});
    auto crystals = [] { return NodesOfType(CTYPE_TRIGGER | CTYPE_BREAKABLE); };
    ASSERT_EQ(crystals().size(), 1u);
    const int32_t shards = Pool_Size(gShardPool);
    FireOnce(kWeapon_Blaster);
    RunFrames(2);  // it bursts on its next move
    EXPECT_TRUE(crystals().empty());
    EXPECT_GT(Pool_Size(gShardPool), shards);
}

TEST_F(EnemyWeaponHits, AnObstacleStopsAShotBeforeTheEnemyBehindIt)
{
    Start({EnemyItem(kItem_Stego, 1200.0f)});
    ObjNode* stego = FindEnemy(kEnemy_Stego);
    ASSERT_NE(stego, nullptr);
    HoldInPath(stego, 500.0f);
    ObjNode* wall = MakeGlobalObject(1, {gPlayerPosition.x, 0.0f, gPlayerPosition.z - 250.0f}, 0, 100, nullptr,
                                     0.0f, 1.0f);
    ASSERT_NE(wall, nullptr);
    wall->CType = CTYPE_SOLID;
    wall->CBits = SIDE_BITS_ALL;
    SetObjectCollisionBounds(wall, 200, 0, -100, 100, 20, -20);
    FireOnce(kWeapon_Blaster);
    EXPECT_FLOAT_EQ(stego->Health, 5.0f);
    EXPECT_TRUE(Alive(wall));
}

TEST_F(EnemyWeaponHits, TheBombsBlastHurtsThePlayerInsideIt)
{
    Start({});
    GetWeaponPowerUp(kWeapon_Bomb, 0);
    gCurrentWeapon = kWeapon_Bomb;
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
    Frame();
    std::vector<ObjNode*> bombs = NodesOfType(CTYPE_PLAYER_SHOT);
    ASSERT_EQ(bombs.size(), 1u);
    bombs[0]->Health = 0.001f;  // its life runs out next frame, close to the player
    ASSERT_TRUE(RunUntil([] { return gPlayerHealth < 1.0f; }, 30));
    // The blast's damage is half its fading life (0.9, losing 0.6 a second).
    EXPECT_LT(gPlayerHealth, 1.0f - 0.4f);
    EXPECT_GT(gPlayerHealth, 1.0f - 0.45f - 1e-4f);
}

}  // namespace
