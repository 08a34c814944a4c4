// Eggs on a fixture island, frame by frame: picked up by the player's mouth, carried
// or thrown into a time portal and saved with their points, left lying outside one,
// and the last species saved leading through the exit portal to a won game.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "collision/Collision.h"
#include "game/Eggs.h"
#include "game/GameState.h"
#include "game/Portals.h"
#include "game/PlayerPosition.h"
#include "game/Score.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace GameTest;

namespace {

constexpr float kItemUnit = 4.375f;
constexpr uint16_t kStartItem = 320;  // the player's start, in item units (1400 world units)
constexpr int kScancodeF4 = 61;
constexpr int kScancodeF12 = 69;

TerrainWriter::Item MakeItem(uint16_t type, uint16_t x, uint16_t z, std::array<uint8_t, 4> parm = {})
{
    TerrainWriter::Item item;
    item.type = type;
    item.x = x;
    item.z = z;
    item.parm = parm;
    return item;
}

TerrainWriter::Terrain IslandWith(std::vector<TerrainWriter::Item> items)
{
    TerrainWriter::Terrain t = FlatTerrain();
    for (const TerrainWriter::Item& item : items)
        t.items.push_back(item);
    // The item list is sorted by supertile column.
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const TerrainWriter::Item& a, const TerrainWriter::Item& b) { return a.x / 160 < b.x / 160; });
    return t;
}

// An egg of the species 100 units ahead of the start: outside the start portal, which
// would save an egg lying inside it.
constexpr uint16_t kEggItemZ = kStartItem - 23;
TerrainWriter::Item EggAhead(uint8_t species)
{
    return MakeItem(5, kStartItem, kEggItemZ, {species, 0, 0, 0});
}

// A map portal `ahead` item units in front of the player (negative: behind him).
TerrainWriter::Item PortalAhead(int ahead, uint8_t number = 0)
{
    return MakeItem(9, kStartItem, uint16_t(kStartItem - ahead), {number, 0, 0, 0});
}

class Eggs : public GameTestBase {
protected:
    ObjNode* FindEgg()
    {
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            if (n->MoveCall == MoveEgg || n->MoveCall == MoveSavedEgg)
                return n;
        return nullptr;
    }

    int CountNodes(ObjNodeMoveCall move, int kind = -1)
    {
        int count = 0;
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            if (n->MoveCall == move && (kind < 0 || n->Kind == kind))
                count++;
        return count;
    }

    TerrainItemEntry* ItemOfType(uint16_t type)
    {
        for (int i = 0; i < gNumTerrainItems; i++)
            if (gMasterItemList[i].type == type)
                return &gMasterItemList[i];
        return nullptr;
    }

    // Puts the landed player where the egg is 48 units ahead: his mouth reaches it.
    void StepUpToTheEgg()
    {
        gPlayerNode->Coord.z = float(kEggItemZ) * kItemUnit + 48.0f;
        UpdateObjectTransforms(gPlayerNode);
    }

    // One press of Pick Up, then frames until the carry animation is over.
    void PressPickUp()
    {
        SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_PickUp)} : std::vector<int>{}; });
        Frame();
        for (int i = 0; i < 200 && (gPlayerNode->Skeleton->ActiveAnim == kPlayerAnim_PickUp ||
                                    gPlayerNode->Skeleton->ActiveAnim == kPlayerAnim_Throw);
             i++)
            Frame();
    }

    // Frames until the egg is saved; -1 if it is not within the limit.
    int FramesUntilSaved(int species, int limit)
    {
        const int32_t before = gEggsSaved[species];
        for (int i = 1; i <= limit; i++) {
            Frame();
            if (gEggsSaved[species] != before)
                return i;
        }
        return -1;
    }
};

TEST_F(Eggs, PickedUpCarriedIntoAPortalAndSavedWithItsPoints)
{
    StartPlayArea(IslandWith({EggAhead(2), PortalAhead(80)}));
    SettlePlayer();
    StepUpToTheEgg();
    ObjNode* egg = FindEgg();
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->Kind, 2);
    EXPECT_EQ(egg->CType, CTYPE_PICKUP | CTYPE_SOLID);
    TerrainItemEntry* item = egg->SourceItem;
    ASSERT_NE(item, nullptr);

    PressPickUp();
    ASSERT_TRUE(gPlayerNode->StatusBits & STATUS_HOLDING);
    EXPECT_EQ(gPlayerNode->HeldObject, egg);
    EXPECT_EQ(Holder(egg), gPlayerNode);
    EXPECT_EQ(egg->CType, 0u);
    EXPECT_EQ(HeldJoint(egg), 7);

    // Carried, the egg hangs at the mouth and goes where the player goes.
    Hold({kNeed_Forward});
    const int frames = FramesUntilSaved(2, 300);
    ASSERT_GT(frames, 0) << "the carried egg never reached the portal";
    EXPECT_EQ(gEggsSaved[2], 1);
    EXPECT_EQ(gScore, uint32_t(POINTS_FIRST_EGG_OF_SPECIES));
    EXPECT_EQ(InfobarFrameAt(463 + 29 * 2, 415), 45 + 2);  // the infobar shows the species saved
    EXPECT_FALSE(gPlayerNode->StatusBits & STATUS_HOLDING);
    EXPECT_EQ(gPlayerNode->HeldObject, nullptr);
    EXPECT_EQ(egg->MoveCall, MoveSavedEgg);
    EXPECT_EQ(egg->SourceItem, nullptr);
    EXPECT_EQ(egg->CType, 0u);

    // It rises while it fades: 1 / 0.4 s of life.
    Hold({});
    const float y0 = egg->Coord.y;
    Frame();
    Frame();
    EXPECT_GT(egg->Coord.y, y0);
    EXPECT_LT(egg->Health, 1.0f);
    RunFrames(160);
    EXPECT_EQ(FindEgg(), nullptr) << "the saved egg should have faded out";
    // Its item is retired: it stays in use and makes no new egg.
    EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE);
    EXPECT_FALSE(gGameOver);
}

TEST_F(Eggs, AThrownEggIsSavedAsWell)
{
    StartPlayArea(IslandWith({EggAhead(0), PortalAhead(45)}));
    SettlePlayer();
    StepUpToTheEgg();
    PressPickUp();
    ASSERT_TRUE(gPlayerNode->StatusBits & STATUS_HOLDING);

    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_PickUp)} : std::vector<int>{}; });
    const int frames = FramesUntilSaved(0, 400);
    ASSERT_GT(frames, 0) << "the thrown egg never reached the portal";
    EXPECT_EQ(gScore, uint32_t(POINTS_FIRST_EGG_OF_SPECIES));
    // The player stood still: only the throw brought it there.
    EXPECT_LT(std::fabs(gPlayerNode->Coord.z - (float(kEggItemZ) * kItemUnit + 48.0f)), 1.0f);
}

TEST_F(Eggs, AnEggThrownAwayFromThePortalComesToRestAndStays)
{
    // The portal is behind the player; the egg goes the other way.
    StartPlayArea(IslandWith({EggAhead(1), PortalAhead(-60)}));
    SettlePlayer();
    StepUpToTheEgg();
    ObjNode* egg = FindEgg();
    ASSERT_NE(egg, nullptr);
    PressPickUp();
    ASSERT_TRUE(gPlayerNode->StatusBits & STATUS_HOLDING);
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_PickUp)} : std::vector<int>{}; });
    RunFrames(600);

    EXPECT_EQ(FindEgg(), egg);
    EXPECT_EQ(egg->MoveCall, MoveEgg);
    EXPECT_EQ(gEggsSaved[1], 0);
    EXPECT_EQ(gScore, 0u);
    EXPECT_EQ(egg->CType, CTYPE_PICKUP | CTYPE_SOLID) << "its collision settings come back when it is let go";
    EXPECT_NE(egg->SourceItem, nullptr);
    // At rest on the flat ground: no bounce left, the box bottom on the ground.
    EXPECT_EQ(egg->Delta.x, 0.0f);
    EXPECT_EQ(egg->Delta.y, 0.0f);
    EXPECT_EQ(egg->Delta.z, 0.0f);
    EXPECT_NEAR(egg->Coord.y + egg->BottomOff, 0.0f, 1.0f);
    EXPECT_LT(egg->Coord.z, float(kEggItemZ) * kItemUnit - 20.0f) << "it was thrown forward";
    EXPECT_FALSE(gGameOver);
}

TEST_F(Eggs, ASecondEggOfASavedSpeciesGivesFiveThousandPointsAndNothingElse)
{
    StartPlayArea(IslandWith({EggAhead(3), PortalAhead(80)}));
    SettlePlayer();
    for (int s = 0; s < NUM_EGG_SPECIES; s++)
        gEggsSaved[s] = 1;
    gInfobarDirty = 0;

    StepUpToTheEgg();
    PressPickUp();
    Hold({kNeed_Forward});
    ASSERT_GT(FramesUntilSaved(3, 300), 0);
    EXPECT_EQ(gEggsSaved[3], 2);
    EXPECT_EQ(gScore, uint32_t(POINTS_ANOTHER_EGG));
    EXPECT_FALSE(gInfobarDirty & INFOBAR_DIRTY_EGGS);
    // Every species was saved already: no second exit portal, no second bonus.
    EXPECT_EQ(CountNodes(MovePortal, PORTAL_KIND_EXIT), 0);
    EXPECT_NE(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Exit);
}

TEST_F(Eggs, TheFifthSpeciesOpensTheExitPortalAndWinsFiveSecondsLater)
{
    StartPlayArea(IslandWith({EggAhead(4), PortalAhead(80)}));
    SettlePlayer();
    for (int s = 0; s < 4; s++)
        gEggsSaved[s] = 1;

    StepUpToTheEgg();
    PressPickUp();
    Hold({kNeed_Forward});
    ASSERT_GT(FramesUntilSaved(4, 300), 0);
    EXPECT_EQ(gScore, uint32_t(POINTS_FIRST_EGG_OF_SPECIES + POINTS_ALL_EGGS_SAVED));
    ASSERT_EQ(CountNodes(MovePortal, PORTAL_KIND_EXIT), 1);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Exit);
    EXPECT_FALSE(gGameOver);

    Hold({});
    int frames = 0;
    while (!Frame() && frames < 1000)
        frames++;
    frames++;
    EXPECT_TRUE(gGameOver);
    EXPECT_TRUE(gGameWon);
    // 5 s of 1/60 s frames after the save, give or take the frame the timer crosses.
    EXPECT_GE(frames, 300);
    EXPECT_LE(frames, 302);
    EXPECT_STREQ(EndOfGameMoviePath(), ":movies:Win.mov");

    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
}

TEST_F(Eggs, TheAllEggsDebugKeySavesEverySpeciesWithoutPoints)
{
    StartPlayArea(IslandWith({PortalAhead(80)}));
    SettlePlayer();
    SetScript([](int call) {
        return call == 0 ? std::vector<int>{kScancodeF12} : std::vector<int>{kScancodeF12, kScancodeF4};
    });
    Frame();
    Frame();
    for (int s = 0; s < NUM_EGG_SPECIES; s++)
        EXPECT_EQ(gEggsSaved[s], 5);
    EXPECT_EQ(gScore, 0u);
    EXPECT_EQ(CountNodes(MovePortal, PORTAL_KIND_EXIT), 1);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Exit);
    Hold({});
    EXPECT_LE(RunFrames(400), 302);
    EXPECT_TRUE(gGameWon);
}

TEST_F(Eggs, EggItemsOfAnUnknownSpeciesMakeNothingAndANestComesWithBitZero)
{
    StartPlayArea(IslandWith({MakeItem(5, kStartItem + 30, kStartItem, {5, 0, 0, 1}),
                              MakeItem(5, kStartItem + 40, kStartItem, {1, 0, 0, 1}),
                              MakeItem(5, kStartItem + 50, kStartItem, {2, 0, 0, 0})}));
    EXPECT_EQ(CountNodes(MoveEgg), 2);
    EXPECT_EQ(CountNodes(MoveNest), 1);
    // Every one counts as handled, the unknown species too.
    for (int i = 0; i < gNumTerrainItems; i++) {
        if (gMasterItemList[i].type == 5) {
            EXPECT_TRUE(gMasterItemList[i].flags & ITEM_FLAGS_INUSE) << "item " << i;
        }
    }
}

TEST_F(Eggs, TheStartPortalStandsUntilThePlayerHasLanded)
{
    StartPlayArea(IslandWith({}));
    ASSERT_NE(gStartPortal, nullptr);
    EXPECT_EQ(gStartPortal->Kind, PORTAL_KIND_START);
    EXPECT_EQ(gStartPortal->CType, CTYPE_PORTAL);
    RunFrames(30);
    EXPECT_GT(CountNodes(MovePortalRing, PORTAL_KIND_START), 0) << "the start portal sends rings down";
    SettlePlayer();
    EXPECT_EQ(gStartPortal, nullptr);
    EXPECT_EQ(CountNodes(MovePortal), 0);
}

// Rows 8 to 13 fall 96 units per 140 along +z. An egg lying there keeps sliding down;
// one on the flat stays put (see the thrown egg above).
TEST_F(Eggs, AnEggOnASteepSlopeSlidesDown)
{
    TerrainWriter::Terrain t = IslandWith({MakeItem(5, kStartItem + 30, uint16_t(10.5 * 140 / kItemUnit), {0, 0, 0, 0})});
    t.heightMaps.clear();
    for (int row = 0; row < kTerrainTiles; row++) {
        TerrainWriter::HeightMap m;
        m.fill(uint8_t(std::clamp(24 * (13 - row), 0, 120)));
        t.heightMaps.push_back(m);
        for (int col = 0; col < kTerrainTiles; col++)
            t.HeightMapAt(row, col) = uint16_t(row);
    }
    StartPlayArea(t);
    ObjNode* egg = FindEgg();
    ASSERT_NE(egg, nullptr);
    const TQ3Point3D start = egg->Coord;
    RunFrames(300);
    ASSERT_EQ(FindEgg(), egg);
    const TQ3Point3D half = egg->Coord;
    EXPECT_GT(half.z, start.z + 30.0f) << "it slides down the slope";
    EXPECT_LT(half.y, start.y - 20.0f);
    RunFrames(60);
    EXPECT_GT(egg->Coord.z, half.z + 5.0f) << "and keeps sliding";
    EXPECT_NEAR(egg->Coord.x, start.x, 1.0f) << "straight down";
}

// The portal list the compass reads: indexed by the items' numbers, in world units.
TEST_F(Eggs, PortalListAndTheClosestPortal)
{
    StartPlayArea(IslandWith({}));
    EXPECT_EQ(gNumPortals, 0);
    EXPECT_EQ(FindClosestPortal(), -1);
    CleanupPlayArea();
    inPlayArea = false;

    StartPlayArea(IslandWith({PortalAhead(100, 1), PortalAhead(-30, 0), PortalAhead(-30, 2)}));
    EXPECT_EQ(gNumPortals, 3);
    EXPECT_EQ(gPortalList[1].z, float(kStartItem - 100) * kItemUnit);
    EXPECT_EQ(gPortalList[0].x, float(kStartItem) * kItemUnit);
    // Index 0 and 2 are equally near: the earlier one wins.
    gPlayerPosition = {1400.0f, 0.0f, 1400.0f};
    EXPECT_EQ(FindClosestPortal(), 0);
    gPlayerPosition = {1400.0f, 0.0f, 1000.0f};
    EXPECT_EQ(FindClosestPortal(), 1);
}

}  // namespace
