// A crystal in the line of fire bursts when a shot reaches it and never comes back.
#include "SceneryTestSupport.h"

#include "collision/Collision.h"
#include "game/Weapons.h"

using namespace GameTest;

namespace {

// Shoots from a standstill at a crystal placed 400 ahead, runs frames until no live breakable node
// remains, then checks the ammunition, the player's position and the map item noted before the
// shot.
constexpr uint16_t kCrystalItem = 15;

// Matches any undeleted node with the breakable bit, so the island must hold no other breakable
// object.
ObjNode* LiveCrystal()
{
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && (n->CType & CTYPE_BREAKABLE))
            return n;
    return nullptr;
}

class CrystalShot : public GameTestBase {};

TEST_F(CrystalShot, AShotBreaksACrystalForGood)
{
    StartPlayArea(IslandWith({ItemAhead(kCrystalItem, 400.0f, {0, 0, 0, 0})}));
    SettlePlayer();
    ObjNode* crystal = LiveCrystal();
    ASSERT_NE(crystal, nullptr);
    // Kept now because the node cannot be relied on once the crystal has burst.
    TerrainItemEntry* item = crystal->SourceItem;
    const float playerZ = gPlayerNode->Coord.z;
    const int16_t shots = gWeaponAmmo[gCurrentWeapon];

    SetScript([](int call) { return call < 2 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
    int frames = 0;
    while (LiveCrystal() && frames < 120) {
        Frame();
        frames++;
    }
    EXPECT_LT(frames, 120) << "the crystal was never hit";
    EXPECT_LT(gWeaponAmmo[gCurrentWeapon], shots) << "a shot was fired";
    EXPECT_EQ(gPlayerNode->Coord.z, playerZ) << "the player never walked into it";
    EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE) << "retired, not offered again";
    RunFrames(30);
    EXPECT_EQ(LiveCrystal(), nullptr);
}

}  // namespace
