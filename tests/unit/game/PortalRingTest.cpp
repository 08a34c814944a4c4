// Time portals frame by frame: the rings a map portal and the exit portal send up, the
// exit portal's timer standing still while the portal is out of view, and eggs leaving
// the tracked area loose or carried.
#include "EnemyTestSupport.h"

#include "app/PlayArea.h"
#include "game/Eggs.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Portals.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kItem_Egg = 5, kItem_Portal = 9;

class Portals : public EnemyGameTest {
protected:
    // Frames until a ring not in `seen` appears (added to it); null past the limit.
    ObjNode* NextRing(std::vector<ObjNode*>& seen, int limit, int* frames = nullptr)
    {
        for (int i = 1; i <= limit; i++) {
            Frame();
            for (ObjNode* ring : NodesMovedBy(MovePortalRing))
                if (std::find(seen.begin(), seen.end(), ring) == seen.end()) {
                    seen.push_back(ring);
                    if (frames)
                        *frames = i;
                    return ring;
                }
        }
        return nullptr;
    }
};

// A ring comes every 0.3 s; it starts wide at the portal's foot and shrinks onto it
// while rising slowly and fading in, then speeds upward while fading out.
TEST_F(Portals, MapAndExitPortalsSendUpShrinkingThenRisingRings)
{
    struct Case {
        const char* what;
        uint8_t kind;
        float startScale, endScale;
        float slowRise;      // units per second while shrinking
        float fadeInDivisor; // life = (start scale - scale) / this while shrinking
        float lift;          // vertical acceleration once shrunk
        float fadeOut;       // life lost per second once shrunk
    };
    const Case cases[] = {
        {"map portal", PORTAL_KIND_MAP, 5.0f, 1.0f, 20.0f, 4.0f, 250.0f, 0.6f},
        {"exit portal", PORTAL_KIND_EXIT, 7.5f, 2.0f, 30.0f, 6.5f, 270.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainWriter::Item item = EnemyItem(kItem_Portal, 400.0f);
        Start(c.kind == PORTAL_KIND_MAP ? std::vector<TerrainWriter::Item>{item} : std::vector<TerrainWriter::Item>{});
        ObjNode* portal = c.kind == PORTAL_KIND_MAP ? nullptr
                                                     : MakeTimePortal(c.kind, gPlayerPosition.x, gPlayerPosition.z - 400.0f);
        for (ObjNode* n : NodesMovedBy(MovePortal))
            portal = n;
        ASSERT_NE(portal, nullptr);
        ASSERT_EQ(portal->Kind, c.kind);

        std::vector<ObjNode*> seen = NodesMovedBy(MovePortalRing);
        int frames = 0;
        ASSERT_NE(NextRing(seen, 25, &frames), nullptr);
        ObjNode* ring = NextRing(seen, 25, &frames);
        ASSERT_NE(ring, nullptr);
        EXPECT_GE(frames, 18);
        EXPECT_LE(frames, 19) << "a ring every 0.3 s";
        EXPECT_EQ(ring->Kind, c.kind);
        EXPECT_FLOAT_EQ(ring->SpecialF[4], portal->Coord.y) << "its base";
        EXPECT_LE(ring->Scale.x, c.startScale);
        EXPECT_GE(ring->Scale.x, c.startScale - 5.0f * kFrame - 1e-4f) << "new";
        EXPECT_NEAR(ring->Coord.y, portal->Coord.y + 15.0f, c.slowRise * kFrame + 1e-3f);

        // Shrinking onto the portal.
        int life = 1;
        while (ring->Scale.x != c.endScale && life < 200) {
            const float y = ring->Coord.y;
            Frame();
            life++;
            ASSERT_TRUE(Alive(ring)) << life;
            EXPECT_NEAR(ring->Coord.y - y, c.slowRise * kFrame, 1e-3f) << life;
            EXPECT_GE(ring->Scale.x, c.endScale);
            EXPECT_NEAR(ring->Health, (c.startScale - ring->Scale.x) / c.fadeInDivisor, 1e-4f) << life;
            EXPECT_FLOAT_EQ(ring->Delta.y, 50.0f);
        }
        EXPECT_NEAR(float(life), (c.startScale - c.endScale) / 5.0f / kFrame, 2.0f);

        // Rising ever faster and fading out until gone.
        const float fullLife = (c.startScale - c.endScale) / c.fadeInDivisor;
        const int shrunkAt = life;
        while (life < 400) {
            const float speed = ring->Delta.y, health = ring->Health;
            Frame();
            life++;
            if (!Alive(ring))
                break;
            EXPECT_EQ(ring->Scale.x, c.endScale);
            EXPECT_NEAR(ring->Delta.y - speed, c.lift * kFrame, 1e-3f) << life;
            EXPECT_NEAR(health - ring->Health, c.fadeOut * kFrame, 1e-4f) << life;
        }
        EXPECT_NEAR(float(life - shrunkAt), fullLife / c.fadeOut / kFrame, 2.0f) << "faded out";
    }
}

// The exit portal ends the game as won after 5 s, counting only the frames it is in view.
TEST_F(Portals, TheExitTimerStandsStillWhileTheExitPortalIsOutOfView)
{
    Start({}, 60);
    ObjNode* portal = MakeTimePortal(PORTAL_KIND_EXIT, gPlayerPosition.x, gPlayerPosition.z - 300.0f);
    ASSERT_NE(portal, nullptr);
    RunFrames(60);
    EXPECT_FALSE(portal->StatusBits & STATUS_CULLED);
    const float timer = portal->SpecialF[1];
    EXPECT_NEAR(timer, 1.0f, 2.0f * kFrame);

    // Far to the side of the view (the camera looks along -z): culled, its timer and its
    // rings stand still.
    portal->Coord.x = gPlayerPosition.x + 4000.0f;
    UpdateObjectTransforms(portal);
    Frame();
    const float hidden = portal->SpecialF[1];
    EXPECT_LE(hidden - timer, kFrame + 1e-4f);
    const size_t rings = NodesMovedBy(MovePortalRing).size();
    EXPECT_EQ(RunFrames(400), 400) << "the game ended with its exit portal out of view";
    EXPECT_TRUE(portal->StatusBits & STATUS_CULLED);
    EXPECT_EQ(portal->SpecialF[1], hidden);
    EXPECT_LE(NodesMovedBy(MovePortalRing).size(), rings) << "no new rings";
    EXPECT_FALSE(gGameOver);

    // Back in view, the rest of the 5 s.
    portal->Coord.x = gPlayerPosition.x;
    UpdateObjectTransforms(portal);
    const int frames = RunFrames(600);
    EXPECT_TRUE(gGameOver);
    EXPECT_TRUE(gGameWon);
    EXPECT_NEAR(float(frames), (5.0f - hidden) / kFrame, 3.0f);
}

// A loose egg leaving the tracked area is deleted and made again at its place when the
// area comes back; a carried one goes wherever the player goes.
TEST_F(Portals, ALooseEggLeavesWithTheTrackedAreaACarriedOneStays)
{
    constexpr int kWideTiles = 60;
    TerrainWriter::Item egg = EnemyItem(kItem_Egg, 100.0f);
    egg.parm = {2, 0, 0, 0};
    Start({egg}, kWideTiles);
    auto Eggs = [] { return NodesMovedBy(MoveEgg); };
    ASSERT_EQ(Eggs().size(), 1u);
    const TQ3Point3D at = Eggs()[0]->Coord;
    const TerrainItemEntry* item = ItemOfType(kItem_Egg);
    ASSERT_NE(item, nullptr);

    WalkPlayerTo(kStartX + 5600.0f);
    EXPECT_TRUE(Eggs().empty()) << "the loose egg stayed";
    EXPECT_FALSE(item->flags & ITEM_FLAGS_INUSE);
    WalkPlayerTo(kStartX);
    ASSERT_EQ(Eggs().size(), 1u);
    EXPECT_NEAR(Eggs()[0]->Coord.x, at.x, 1.0f);
    EXPECT_NEAR(Eggs()[0]->Coord.z, at.z, 1.0f);

    // Picked up (the player 48 in front of it), then carried far away and back.
    ObjNode* carried = Eggs()[0];
    gPlayerNode->Coord.z = carried->Coord.z + 48.0f;
    UpdateObjectTransforms(gPlayerNode);
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_PickUp)} : std::vector<int>{}; });
    ASSERT_TRUE(RunUntil([&] { return carried->SpecialPtr[0] == gPlayerNode; }, 120)) << "not picked up";
    Hold({});
    RunFrames(60);
    WalkPlayerTo(kStartX + 5600.0f);
    ASSERT_EQ(Eggs(), std::vector<ObjNode*>{carried}) << "the carried egg was deleted";
    EXPECT_EQ(carried->SpecialPtr[0], gPlayerNode);
    WalkPlayerTo(kStartX);
    EXPECT_EQ(Eggs(), std::vector<ObjNode*>{carried}) << "and no second one was made";
}

}  // namespace
