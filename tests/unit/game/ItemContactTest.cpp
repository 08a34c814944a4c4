// Items met through real collisions rather than by calling their handlers: a charging
// horned herbivore runs into a crystal (it bursts), a power-up and a sinking platform
// (neither reacts to an enemy), and the player walks through a power-up, taking it.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "collision/Collision.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <array>

using namespace GameTest;

namespace {

constexpr uint16_t kItem_PowerUp = 1, kItem_Crystal = 15, kItem_Platform = 17;

TerrainWriter::Item ItemAhead(uint16_t type, float ahead, std::array<uint8_t, 4> parm)
{
    TerrainWriter::Item item = EnemyItem(type, ahead);
    item.parm = parm;
    return item;
}

ObjNode* NodeOfItemType(uint16_t type)
{
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->SourceItem && n->SourceItem->type == type && !(n->CType & CTYPE_ENEMY))
            return n;
    return nullptr;
}

// The largest gap between the two collision boxes along any axis (negative: overlap).
int32_t BoxGap(const ObjNode* a, const ObjNode* b)
{
    const CollisionBox& p = a->CollisionBoxes[0];
    const CollisionBox& q = b->CollisionBoxes[0];
    return std::max({q.left - p.right, p.left - q.right, q.back - p.front, p.back - q.front, q.bottom - p.top,
                     p.bottom - q.top});
}

class ItemContact : public EnemyGameTest {};

TEST_F(ItemContact, AChargingEnemyBurstsACrystalButNeitherTakesAPowerUpNorSinksAPlatform)
{
    struct Case {
        const char* what;
        uint16_t itemType;
        std::array<uint8_t, 4> parm;
        bool reacts;  // the crystal bursts; the others stay as they were
    };
    const Case cases[] = {
        {"crystal", kItem_Crystal, {0, 0, 0, 0}, true},
        {"power-up", kItem_PowerUp, {0, 7, 0, 0}, false},
        {"sinking platform", kItem_Platform, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The horned herbivore waits 1000 ahead while the player beams in; brought to 590
        // ahead and facing him it charges (offset at most 40) into the item half way.
        Start({EnemyItem(kItem_Tricer, 1000.0f), ItemAhead(c.itemType, 300.0f, c.parm)});
        ObjNode* tricer = FindEnemy(kEnemy_Tricer);
        ObjNode* item = NodeOfItemType(c.itemType);
        ASSERT_NE(tricer, nullptr);
        ASSERT_NE(item, nullptr);
        tricer->Coord.x = gPlayerPosition.x;
        tricer->Coord.z = gPlayerPosition.z - 590.0f;
        tricer->Rot.y = kPi;
        UpdateObjectTransforms(tricer);
        TerrainItemEntry* entry = item->SourceItem;
        const float restY = item->Coord.y;
        const int16_t ammo = gWeaponAmmo[kWeapon_HeatSeek];

        int32_t closest = 1 << 30;
        for (int i = 0; i < 240 && Alive(item); i++) {
            Frame();
            if (Alive(item) && Alive(tricer))
                closest = std::min(closest, BoxGap(tricer, item));
        }
        ASSERT_TRUE(Alive(tricer));
        EXPECT_LE(closest, 1) << "never reached the item";
        if (c.reacts) {
            EXPECT_FALSE(Alive(item)) << "the crystal did not burst";
            EXPECT_TRUE(entry->flags & ITEM_FLAGS_INUSE) << "retired";
            continue;
        }
        ASSERT_TRUE(Alive(item));
        EXPECT_EQ(item->SourceItem, entry) << "taken or retired by an enemy";
        EXPECT_EQ(item->Flag[0], 0) << "not sinking";
        EXPECT_EQ(item->Coord.y, restY);
        EXPECT_GE(closest, -1) << "solid for the enemy";
        EXPECT_EQ(gWeaponAmmo[kWeapon_HeatSeek], ammo);
        EXPECT_FALSE(gHaveWeapon[kWeapon_HeatSeek]);
    }
}

// The player walks on through a power-up, which gives him its weapon and is gone.
TEST_F(ItemContact, ThePlayerWalksThroughAPowerUpAndTakesIt)
{
    Start({ItemAhead(kItem_PowerUp, 200.0f, {0, 7, 0, 0})});
    ObjNode* pow = NodeOfItemType(kItem_PowerUp);
    ASSERT_NE(pow, nullptr);
    TerrainItemEntry* entry = pow->SourceItem;
    const float back = float(pow->CollisionBoxes[0].back);
    ASSERT_FALSE(gHaveWeapon[kWeapon_HeatSeek]);

    Hold({kNeed_Forward});
    int frames = 0;
    while (gPlayerPosition.z > back - 100.0f && frames < 300) {
        Frame();
        frames++;
    }
    Hold({});
    ASSERT_LT(frames, 300) << "stopped at the power-up";
    EXPECT_TRUE(gHaveWeapon[kWeapon_HeatSeek]);
    EXPECT_EQ(gWeaponAmmo[kWeapon_HeatSeek], 7);
    EXPECT_FALSE(Alive(pow));
    EXPECT_TRUE(entry->flags & ITEM_FLAGS_INUSE) << "never offered again";
}

}  // namespace
