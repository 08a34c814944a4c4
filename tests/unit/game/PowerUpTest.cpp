// Power-ups placed by terrain items: what each kind gives when the player touches
// it, and that a taken power-up never comes back.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/PowerUp.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"

#include <vector>

using namespace GameTest;

namespace {

constexpr uint32_t kPowerUpCType = CTYPE_TRIGGER | CTYPE_PLAYER_ONLY;

std::vector<ObjNode*> LivePowerUps()
{
    std::vector<ObjNode*> nodes;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->CType == kPowerUpCType)
            nodes.push_back(n);
    return nodes;
}

// One power-up of the kind and amount a little ahead of the player's start.
TerrainWriter::Terrain TerrainWithPowerUp(uint8_t kind, uint8_t amount)
{
    TerrainWriter::Terrain t = FlatTerrain();
    TerrainWriter::Item pow;
    pow.x = t.items[0].x;
    pow.z = uint16_t(t.items[0].z - 40);
    pow.type = 1;
    pow.parm = {kind, amount, 0, 0};
    t.items.push_back(pow);
    return t;
}

class PowerUps : public GameTestBase {};

TEST_F(PowerUps, EachKindGivesItsWeaponHealthOrShield)
{
    struct Case {
        uint8_t kind;
        uint8_t amount;
        int weapon;     // -1: not a weapon
        int16_t ammo;   // the weapon's ammunition afterwards
    };
    const Case cases[] = {
        {0, 0, kWeapon_HeatSeek, 10}, {0, 7, kWeapon_HeatSeek, 7},  {1, 0, kWeapon_Blaster, 75},
        {2, 0, kWeapon_Triple, 30},   {5, 0, kWeapon_Bomb, 1},      {6, 3, kWeapon_Sonic, 3},
        {3, 0, -1, 0},                {4, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " amount " << int(c.amount));
        StartPlayArea(TerrainWithPowerUp(c.kind, c.amount));
        SettlePlayer();
        std::vector<ObjNode*> found = LivePowerUps();
        ASSERT_EQ(found.size(), 1u);
        ObjNode* pow = found[0];
        TerrainItemEntry* item = pow->SourceItem;
        ASSERT_NE(item, nullptr);
        gPlayerHealth = 0.5f;

        EXPECT_FALSE(TouchPowerUp(pow, gPlayerNode, SIDE_BITS_FRONT));  // the player passes through
        if (c.weapon >= 0) {
            EXPECT_EQ(gWeaponAmmo[c.weapon], c.ammo);
            EXPECT_TRUE(gHaveWeapon[c.weapon]);
            EXPECT_EQ(gCurrentWeapon, kWeapon_Blaster);
        } else if (c.kind == 3) {
            EXPECT_FLOAT_EQ(gPlayerHealth, 0.83f);
        } else {
            EXPECT_NE(gShieldNode, nullptr);
        }

        // Gone next frame, and its item is never offered again.
        RunFrames(2);
        EXPECT_TRUE(LivePowerUps().empty());
        EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE);
        CleanupPlayArea();
        inPlayArea = false;
    }
}

}  // namespace
