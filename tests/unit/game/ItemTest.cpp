// Trigger items on fixture islands: the side a mover touches, crystals that burst
// when touched, and platforms that sink under the player (the reusable kind comes
// back up).
#include "GameTestSupport.h"

#include "collision/Collision.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"

#include <cstring>

using namespace GameTest;

namespace {

constexpr uint16_t kStartItem = 320;  // the player's start, in item units

ObjNode* gTouched = nullptr;
uint16_t gTouchedSide = 0;
bool gAnswer = false;

bool RecordTouch(ObjNode* trigger, ObjNode*, uint16_t side)
{
    gTouched = trigger;
    gTouchedSide = side;
    return gAnswer;
}

// The handler sees the trigger's side opposite the mover's first contact side (in the
// order back, front, left, right, top, bottom) and only when that side reacts.
TEST(HandleTrigger, TranslatesTheMoversSideAndAsksTheHandlerOnlyForReactingSides)
{
    struct Case {
        uint16_t moverSides;
        int32_t triggerSides;
        uint16_t expectSide;  // 0: the handler is not asked
    };
    const Case cases[] = {
        {SIDE_BITS_BACK, SIDE_BITS_ALL, SIDE_BITS_FRONT},
        {SIDE_BITS_FRONT, SIDE_BITS_ALL, SIDE_BITS_BACK},
        {SIDE_BITS_LEFT, SIDE_BITS_ALL, SIDE_BITS_RIGHT},
        {SIDE_BITS_RIGHT, SIDE_BITS_ALL, SIDE_BITS_LEFT},
        {SIDE_BITS_TOP, SIDE_BITS_ALL, SIDE_BITS_BOTTOM},
        {SIDE_BITS_BOTTOM, SIDE_BITS_ALL, SIDE_BITS_TOP},
        {SIDE_BITS_BOTTOM | SIDE_BITS_BACK, SIDE_BITS_ALL, SIDE_BITS_FRONT},  // back comes first
        {SIDE_BITS_BOTTOM | SIDE_BITS_LEFT, SIDE_BITS_TOP, 0},                // left is taken, not top
        {SIDE_BITS_BOTTOM, SIDE_BITS_TOP, SIDE_BITS_TOP},
        {SIDE_BITS_BOTTOM, 0x100 | SIDE_BITS_BOTTOM, 0},  // only the low byte reacts
        {0, SIDE_BITS_ALL, 0},
    };
    const TriggerTouchFunc saved = gTriggerTouchHandlers[TRIGGER_TYPE_POWERUP];
    gTriggerTouchHandlers[TRIGGER_TYPE_POWERUP] = RecordTouch;
    ObjNode trigger{}, mover{};
    trigger.CType = CTYPE_TRIGGER;
    trigger.TriggerType = TRIGGER_TYPE_POWERUP;
    for (const bool answer : {false, true}) {
        for (const Case& c : cases) {
            gTouched = nullptr;
            gAnswer = answer;
            TriggerSides(&trigger) = c.triggerSides;
            const bool solid = HandleTrigger(&trigger, &mover, c.moverSides);
            if (c.expectSide) {
                EXPECT_EQ(gTouched, &trigger) << "mover sides " << c.moverSides;
                EXPECT_EQ(gTouchedSide, c.expectSide) << "mover sides " << c.moverSides;
                EXPECT_EQ(solid, answer);
            } else {
                EXPECT_EQ(gTouched, nullptr) << "mover sides " << c.moverSides;
                EXPECT_TRUE(solid);
            }
        }
    }

    // A player-only trigger ignores everyone else and stays solid; a type outside the
    // table is solid too.
    gAnswer = false;
    gTouched = nullptr;
    TriggerSides(&trigger) = SIDE_BITS_ALL;
    trigger.CType = CTYPE_TRIGGER | CTYPE_PLAYER_ONLY;
    ObjNode* const savedPlayer = gPlayerNode;
    gPlayerNode = nullptr;
    EXPECT_TRUE(HandleTrigger(&trigger, &mover, SIDE_BITS_BOTTOM));
    EXPECT_EQ(gTouched, nullptr);
    gPlayerNode = &mover;
    EXPECT_FALSE(HandleTrigger(&trigger, &mover, SIDE_BITS_BOTTOM));
    for (const int8_t type : {int8_t(-1), int8_t(NUM_TRIGGER_TYPES), int8_t(127)}) {
        trigger.TriggerType = type;
        EXPECT_TRUE(HandleTrigger(&trigger, &mover, SIDE_BITS_BOTTOM)) << int(type);
    }
    gPlayerNode = savedPlayer;
    gTriggerTouchHandlers[TRIGGER_TYPE_POWERUP] = saved;
}

TerrainWriter::Terrain IslandWith(TerrainWriter::Item item)
{
    TerrainWriter::Terrain t = FlatTerrain();
    t.items.push_back(item);
    return t;
}

TerrainWriter::Item ItemAt(uint16_t type, uint16_t x, uint16_t z, std::array<uint8_t, 4> parm)
{
    TerrainWriter::Item item;
    item.type = type;
    item.x = x;
    item.z = z;
    item.parm = parm;
    return item;
}

class Items : public GameTestBase {
protected:
    ObjNode* FindByCType(uint32_t bit)
    {
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            if (!IsObjectDeleted(n) && (n->CType & bit) && n != gPlayerNode)
                return n;
        return nullptr;
    }
};

TEST_F(Items, ACrystalThePlayerWalksIntoStopsHimAndBurstsOnTheNextFrameForGood)
{
    // 150 units ahead of the start.
    StartPlayArea(IslandWith(ItemAt(15, kStartItem, kStartItem - 34, {1, 0, 0, 0})));
    ObjNode* crystal = FindByCType(CTYPE_BREAKABLE);
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->CType, CTYPE_TRIGGER | CTYPE_BREAKABLE);
    TerrainItemEntry* item = crystal->SourceItem;
    ASSERT_NE(item, nullptr);
    SettlePlayer();

    const float crystalFront = float(crystal->CollisionBoxes[0].front);
    Hold({kNeed_Forward});
    int frames = 0;
    bool touched = false;
    while (frames < 300) {
        Frame();
        frames++;
        if (!FindByCType(CTYPE_BREAKABLE))
            break;
        // Solid: while it stands, the player never gets into the crystal's box.
        ASSERT_GT(gPlayerNode->Coord.z - 25.0f, crystalFront - 1.0f) << "frame " << frames;
        touched = touched || !crystal->SourceItem;
    }
    ASSERT_LT(frames, 300) << "the crystal never burst";
    EXPECT_TRUE(touched) << "the touch comes a frame before the burst";
    EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE) << "a burst crystal is retired";
    Hold({});
    RunFrames(5);
    EXPECT_EQ(FindByCType(CTYPE_BREAKABLE), nullptr);
}

TEST_F(Items, ACrystalKindAboveTwoMakesNothing)
{
    StartPlayArea(IslandWith(ItemAt(15, kStartItem, kStartItem - 34, {3, 0, 0, 0})));
    EXPECT_EQ(FindByCType(CTYPE_BREAKABLE), nullptr);
}

// The player lands on a platform at his start point; it sinks 150 units at 20 units
// a second, then (reusable) waits 6 s and rises back, or (one-shot) is gone for good.
class SinkingPlatform : public Items, public ::testing::WithParamInterface<bool> {};

TEST_P(SinkingPlatform, SinksUnderThePlayer)
{
    const bool reusable = GetParam();
    StartPlayArea(IslandWith(ItemAt(17, kStartItem + 1, kStartItem, {0, 0, 0, uint8_t(reusable ? 1 : 0)})));
    ObjNode* platform = FindByCType(CTYPE_SHADOW_SURFACE);
    ASSERT_NE(platform, nullptr);
    TerrainItemEntry* item = platform->SourceItem;
    const float rest = platform->Coord.y;
    EXPECT_EQ(rest, 25.0f);

    int frames = 0;
    while (platform->Coord.y == rest && frames < 600) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 600) << "the platform never sank";
    EXPECT_GT(gPlayerNode->Coord.y, 54.0f + 100.0f) << "the player landed on top of it";
    EXPECT_EQ(item->flags & ITEM_FLAGS_INUSE, ITEM_FLAGS_INUSE);

    // 150 units at 20 per second: 7.5 s.
    RunFrames(449);
    EXPECT_NEAR(platform->Coord.y, rest - 150.0f, 1.0f);
    RunFrames(3);
    if (!reusable) {
        EXPECT_EQ(FindByCType(CTYPE_SHADOW_SURFACE), nullptr) << "a one-shot platform is gone";
        EXPECT_EQ(item->flags & ITEM_FLAGS_INUSE, ITEM_FLAGS_INUSE) << "and its item retired";
        return;
    }
    const float bottom = platform->Coord.y;
    RunFrames(355);  // waits 6 s
    EXPECT_EQ(platform->Coord.y, bottom);
    RunFrames(60 * 8);  // and rises in 7.5 s
    EXPECT_EQ(platform->Coord.y, rest);
    EXPECT_EQ(FindByCType(CTYPE_SHADOW_SURFACE), platform);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SinkingPlatform, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Reusable" : "OneShot"; });

}  // namespace
