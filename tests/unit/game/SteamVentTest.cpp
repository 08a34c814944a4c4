// Steam vents frame by frame: standing in one refuels the jetpack up to a full gauge,
// the one-shot kind is spent for good after two seconds of it, and the steam loop
// plays while any vent is in range.
#include "SceneryTestSupport.h"

#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Scenery.h"

#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kVentItem = 6;

class SteamVents : public GameTestBase {
protected:
    // A vent where the player stands after beaming in, fuel empty.
    ObjNode* StandInVent(uint8_t bits)
    {
        StartPlayArea(IslandWith({ItemAhead(kVentItem, 0.0f, {0, 0, 0, bits})}));
        SettlePlayer();
        gFuel = 0.0f;
        gInfobarDirty = 0;
        return NodeMovedBy(MoveSteamVent);
    }
};

TEST_F(SteamVents, StandingInAVentRefuelsAtFivePointSixPerSecondUpToFull)
{
    ObjNode* vent = StandInVent(0);
    ASSERT_NE(vent, nullptr);
    EXPECT_EQ(vent->CType, CTYPE_STEAM_VENT);
    RunFrames(60);
    EXPECT_NEAR(gFuel, 5.6f, 0.01f);
    EXPECT_EQ(InfobarFrameAt(38, 274), int(MAX_FUEL - gFuel + 16.0f)) << "the fuel gauge follows it up";
    RunFrames(300);
    EXPECT_NEAR(gFuel, 28.0f, 0.1f);
    RunFrames(60);
    EXPECT_EQ(gFuel, MAX_FUEL) << "capped at a full gauge";
    EXPECT_EQ(NodeMovedBy(MoveSteamVent), vent) << "an ordinary vent lasts";
}

TEST_F(SteamVents, NoFuelOutsideTheVent)
{
    StartPlayArea(IslandWith({ItemAhead(kVentItem, 200.0f)}));
    SettlePlayer();
    gFuel = 0.0f;
    RunFrames(60);
    EXPECT_EQ(gFuel, 0.0f);
}

// After two seconds of refuelling (11.2 units of fuel) a one-shot vent is gone and its
// item retired; the steam loop goes with the last vent.
TEST_F(SteamVents, AOneShotVentIsSpentAfterTwoSecondsOfRefuelling)
{
    StartPlayArea(IslandWith({ItemAhead(kVentItem, 0.0f, {0, 0, 0, 1})}));
    gFuel = 0.0f;
    ObjNode* vent = NodeMovedBy(MoveSteamVent);
    ASSERT_NE(vent, nullptr);
    TerrainItemEntry* item = vent->SourceItem;
    EXPECT_NE(gSteamChannel, -1);
    int frames = 0;
    while (NodeMovedBy(MoveSteamVent) && frames < 600) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 600);
    EXPECT_GT(gFuel, 11.2f);
    EXPECT_LT(gFuel, 11.2f + 5.6f * 2.0f / 60.0f);
    EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE) << "retired, never offered again";
    EXPECT_EQ(gNumSteamVents, 0);
    EXPECT_EQ(gSteamChannel, -1);
    RunFrames(120);
    EXPECT_EQ(NodeMovedBy(MoveSteamVent), nullptr);
    EXPECT_LT(gFuel, 11.4f);
}

TEST_F(SteamVents, TheSteamLoopStopsWithTheLastVentOutOfRangeAndStartsWithTheNext)
{
    StartPlayArea(IslandWith({ItemAhead(kVentItem, 300.0f)}));
    ObjNode* vent = NodeMovedBy(MoveSteamVent);
    ASSERT_NE(vent, nullptr);
    EXPECT_EQ(gNumSteamVents, 1);
    EXPECT_NE(gSteamChannel, -1);
    TerrainItemEntry* item = vent->SourceItem;
    const int32_t x = int32_t(vent->Coord.x), z = int32_t(vent->Coord.z);

    vent->Coord.x = float(gItemRangeRight + 500);
    Frame();
    EXPECT_EQ(gNumSteamVents, 0);
    EXPECT_EQ(gSteamChannel, -1);
    EXPECT_FALSE(item->flags & ITEM_FLAGS_INUSE) << "released: it comes back in range later";

    ASSERT_TRUE(AddSteamVent(item, x, z));
    EXPECT_EQ(gNumSteamVents, 1);
    EXPECT_NE(gSteamChannel, -1);
}

}  // namespace
