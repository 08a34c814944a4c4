// The quieter scenery frame by frame: water pools and wading, flowing lava and water,
// plants, the two obstacles, the enclosure, and the dust and smoke puffs.
#include "SceneryTestSupport.h"

#include "app/FrameClock.h"
#include "collision/Collision.h"
#include "frontend/Prefs.h"
#include "game/Enemy.h"
#include "game/GlobalObjects.h"
#include "game/Items.h"
#include "game/Player.h"
#include "game/Scenery.h"
#include "objects/ModelGroups.h"
#include "objects/Pool.h"
#include "render/MeshEffects.h"
#include "terrain/TerrainQueries.h"
#include "toolbox/Q3Mesh.h"

#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kPlantItem = 10, kTriangleObstacleItem = 11, kObstacleItem = 12, kEnclosureItem = 13,
                   kWaterItem = 14;

class Scenery : public GameTestBase {
protected:
    // Walks forward for up to `frames` frames; the furthest the player got along -z.
    float WalkForward(int frames)
    {
        const float start = gPlayerNode->Coord.z;
        Hold({kNeed_Forward});
        RunFrames(frames);
        Hold({});
        return start - gPlayerNode->Coord.z;
    }
};

// A pool is at the water level 210, or 50 above the ground with bit 0, and bobs there;
// pools are counted while in range.
TEST_F(Scenery, WaterPoolsSitAtTheWaterLevelOrOnTheGroundAndBob)
{
    StartPlayArea(IslandWith({ItemAhead(kWaterItem, 400.0f), ItemAhead(kWaterItem, 400.0f, {0, 0, 0, 1}, 300.0f)},
                             TerrainWithRowHeights([](int) { return 10; })));
    std::vector<ObjNode*> pools = NodesMovedBy(MoveWaterPool);
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(gNumWaterPools, 2);
    std::vector<float> heights;
    for (ObjNode* pool : pools) {
        heights.push_back(pool->Coord.y);
        EXPECT_EQ(pool->CType, 0u);
        EXPECT_EQ(pool->RenderModifiers.sortPriority, 5000);
        EXPECT_EQ(pool->StatusBits & STATUS_TWO_PASS_BACKFACES, STATUS_TWO_PASS_BACKFACES);
        EXPECT_EQ(int32_t(pool->Coord.x) % 140, 70) << "in its tile's centre";
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights[0], 90.0f);
    EXPECT_EQ(heights[1], 210.0f);

    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < 150; i++) {
        Frame();
        lowest = std::min(lowest, pools[0]->Scale.y);
        highest = std::max(highest, pools[0]->Scale.y);
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);

    pools[0]->Coord.x = float(gItemRangeRight + 500);
    Frame();
    EXPECT_EQ(gNumWaterPools, 1);
}

// Wading (slow ground) halves the player's top speed.
TEST_F(Scenery, WadingThroughWaterSlowsThePlayer)
{
    float walked[2];
    for (int slow = 0; slow < 2; slow++) {
        TerrainWriter::Terrain t = FlatTerrain();
        if (slow)
            t.attributes[0].flags = TILE_ATTRIB_SLOW;
        StartPlayArea(IslandWith({ItemAhead(kWaterItem, 0.0f)}, t));
        SettlePlayer();
        WalkForward(30);  // up to speed
        walked[slow] = WalkForward(60);
        CleanupPlayArea();
        inPlayArea = false;
    }
    EXPECT_NEAR(walked[0], 350.0f, 10.0f);
    EXPECT_NEAR(walked[1], 175.0f, 10.0f);
}

// The lava texture flows by (0.07, 0.03) a second and the water by (-0.04, 0.08), each
// only while a pool of it is live.
TEST_F(Scenery, LavaAndWaterTexturesFlowWhilePoolsAreLive)
{
    StartPlayArea(IslandWith({ItemAhead(4, 400.0f)}));
    ASSERT_EQ(gNumLavaPools, 1);
    ASSERT_EQ(gNumWaterPools, 0);
    TQ3TriMeshData* lava = gObjectGroupList[0][1].meshes[0];
    TQ3TriMeshData* water = gObjectGroupList[0][2].meshes[0];
    std::vector<TQ3Param2D> lavaUVs(size_t(lava->numPoints), TQ3Param2D{0, 0});
    std::vector<TQ3Param2D> waterUVs(size_t(water->numPoints), TQ3Param2D{0, 0});
    // The fixture models are untextured: give them coordinates for the length of the test.
    const auto savedLava = std::make_pair(lava->vertexUVs, lava->texturingMode);
    const auto savedWater = std::make_pair(water->vertexUVs, water->texturingMode);
    lava->vertexUVs = lavaUVs.data();
    water->vertexUVs = waterUVs.data();
    lava->texturingMode = water->texturingMode = kQ3TexturingMode_Opaque;
    for (int i = 0; i < 60; i++)
        ScrollLavaAndWater();
    gNumWaterPools = 1;  // as if a water pool had come into range
    for (int i = 0; i < 60; i++)
        ScrollLavaAndWater();
    gNumWaterPools = 0;
    lava->vertexUVs = savedLava.first;
    lava->texturingMode = savedLava.second;
    water->vertexUVs = savedWater.first;
    water->texturingMode = savedWater.second;

    ASSERT_EQ(gFramesPerSecondFrac, kFrame);
    EXPECT_NEAR(lavaUVs[0].u, 0.14f, 1e-4f);
    EXPECT_NEAR(lavaUVs[0].v, -0.06f, 1e-4f);
    EXPECT_NEAR(waterUVs[0].u, -0.04f, 1e-4f);
    EXPECT_NEAR(waterUVs[0].v, -0.08f, 1e-4f);
}

// A plant's model base is sunk into the ground (the fixture models reach 5 below their
// origin); a kind above 5 makes nothing but counts as handled.
TEST_F(Scenery, PlantsStandSunkByTheirBaseAndUnknownKindsAreHandled)
{
    StartPlayArea(IslandWith({ItemAhead(kPlantItem, 300.0f, {3, 0, 0, 0}), ItemAhead(kPlantItem, 300.0f, {6}, 200.0f)},
                             TerrainWithRowHeights([](int) { return 10; })));
    std::vector<ObjNode*> plants = NodesMovedBy(MovePlant);
    ASSERT_EQ(plants.size(), 1u);
    ObjNode* plant = plants[0];
    EXPECT_EQ(plant->Type, 16 + 3);
    const float s = plant->Scale.x;
    EXPECT_GE(s, 4.0f);
    EXPECT_LE(s, 4.5f);
    EXPECT_NEAR(plant->Coord.y, 40.0f + 5.0f * s, 1e-4f);
    EXPECT_EQ(plant->CType, CTYPE_SOLID);
    EXPECT_EQ(plant->TopOff, int16_t(5.0f * s));
    EXPECT_EQ(plant->BottomOff, int16_t(-5.0f * s));
    for (int i = 0; i < gNumTerrainItems; i++) {
        if (gMasterItemList[i].type == kPlantItem) {
            EXPECT_TRUE(gMasterItemList[i].flags & ITEM_FLAGS_INUSE) << "item " << i;
        }
    }
    RunFrames(10);
    EXPECT_NEAR(plant->Coord.y, 40.0f + 5.0f * s, 1e-4f) << "kept on the ground";
}

// The box obstacle stops the player walking into it.
TEST_F(Scenery, AnObstacleStopsThePlayer)
{
    StartPlayArea(IslandWith({ItemAhead(kObstacleItem, 250.0f)}));
    ObjNode* obstacle = NodeMovedBy(MoveStaticObject);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->CType, CTYPE_SOLID);
    EXPECT_EQ(obstacle->CollisionTriangles, nullptr);
    SettlePlayer();
    WalkForward(180);  // three seconds: far past it if nothing were there
    EXPECT_GT(gPlayerNode->Coord.z, obstacle->Coord.z) << "still in front of it";
    EXPECT_LT(gPlayerNode->Coord.z, obstacle->Coord.z + 200.0f) << "walked up to it";
}

// The other obstacle is solid by its own triangles: the player beaming in onto it
// lands on its top (the fixture's is 120 high, scaled 1 to 2, sunk 10).
TEST_F(Scenery, TheTriangleObstacleCarriesThePlayerOnItsTop)
{
    StartPlayArea(IslandWith({ItemAhead(kTriangleObstacleItem, 0.0f)}));
    ObjNode* obstacle = NodeMovedBy(MoveStaticObject);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->CType, CTYPE_SOLID);
    ASSERT_NE(obstacle->CollisionTriangles, nullptr);
    EXPECT_EQ(obstacle->NumCollisionBoxes, 0) << "no box: only its triangles";
    EXPECT_EQ(obstacle->Coord.y, -10.0f);
    for (int i = 0; i < 600 && gBeamInTimer > 0.0f; i++)
        Frame();
    RunFrames(120);
    EXPECT_NEAR(gPlayerNode->Coord.y, 120.0f * obstacle->Scale.x - 10.0f + 54.0f, 2.0f);
}

// The enclosure is solid until it is broken open; breaking leaves any other object alone.
TEST_F(Scenery, TheEnclosureIsSolidUntilBrokenOpen)
{
    // An empty pen, and an obstacle well to the side: group 0 too, but another model.
    StartPlayArea(IslandWith({ItemAhead(kEnclosureItem, 300.0f), ItemAhead(kObstacleItem, 300.0f, {}, 600.0f)}));
    ObjNode* enclosure = nullptr;
    ObjNode* obstacle = nullptr;
    for (ObjNode* n : NodesMovedBy(MoveStaticObject))
        (n->Coord.x > kStartWorld + 300.0f ? obstacle : enclosure) = n;
    ASSERT_NE(enclosure, nullptr);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(enclosure->Scale.x, 4.2f);
    EXPECT_NEAR(enclosure->Coord.y, 4.2f * 5.0f, 1e-4f) << "its base on the ground";
    EXPECT_EQ(enclosure->TopOff, 120);
    SettlePlayer();
    WalkForward(120);
    EXPECT_GT(gPlayerNode->Coord.z, enclosure->Coord.z + 100.0f) << "kept out";

    // Anything else is left alone: not deleted, nothing shattered. The obstacle is
    // another model of group 0; the global model has the pen's model number.
    ObjNode* global = MakeGlobalObject(enclosure->Type, gPlayerNode->Coord, 0, 100, MoveStaticObject, 0.0f, 1.0f);
    ASSERT_NE(global, nullptr);
    const int32_t shards = Pool_Size(gShardPool);
    BreakEnclosure(obstacle);
    BreakEnclosure(global);
    EXPECT_FALSE(IsObjectDeleted(obstacle));
    EXPECT_FALSE(IsObjectDeleted(global));
    EXPECT_EQ(Pool_Size(gShardPool), shards);
    DeleteObject(global);

    BreakEnclosure(enclosure);
    EXPECT_TRUE(IsObjectDeleted(enclosure));
    const int32_t shattered = Pool_Size(gShardPool);
    EXPECT_GT(shattered, shards) << "the pen shatters";
    BreakEnclosure(enclosure);  // a pen already broken is not shattered again
    EXPECT_EQ(Pool_Size(gShardPool), shattered);
    EXPECT_EQ(NodesMovedBy(MoveStaticObject), std::vector<ObjNode*>{obstacle});
    WalkForward(120);
    EXPECT_LT(gPlayerNode->Coord.z, enclosure->Coord.z) << "walks through where it stood";
}

static ObjNode* TricerNode()
{
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && (n->CType & CTYPE_ENEMY) && n->Kind == kEnemy_Tricer)
            return n;
    return nullptr;
}

// A pen with a captive (p3 bit 0) holds it until the player comes within 550 of it:
// the horned herbivore then breaks the pen open and comes out.
TEST_F(Scenery, TheCaptiveBreaksItsPenOpenWhenThePlayerComesNear)
{
    StartPlayArea(IslandWith({ItemAhead(kEnclosureItem, 1200.0f, {0, 0, 0, 1})}));
    SettlePlayer();
    ObjNode* enclosure = NodeMovedBy(MoveStaticObject);
    ASSERT_NE(enclosure, nullptr);
    const float penZ = enclosure->Coord.z;
    ASSERT_NE(TricerNode(), nullptr) << "the captive is made with its pen";

    RunFrames(60);
    EXPECT_EQ(NodeMovedBy(MoveStaticObject), enclosure) << "held while the player is far";

    int frames = 0;
    while (NodeMovedBy(MoveStaticObject) && frames++ < 900)
        WalkForward(1);
    ASSERT_EQ(NodeMovedBy(MoveStaticObject), nullptr) << "the pen was never broken";
    const float distance = gPlayerNode->Coord.z - penZ;
    EXPECT_LT(distance, 560.0f);
    EXPECT_GT(distance, 400.0f) << "broken as the player came near, not later";
    EXPECT_NE(TricerNode(), nullptr) << "the herbivore is out";
}

// Dust follows the dust option, smoke is always made; both fade out and are deleted.
TEST_F(Scenery, PuffsFadeAwayAndDustFollowsItsOption)
{
    StartPlayArea();
    gGamePrefs.dust = 0;
    EXPECT_EQ(MakeDust(1400, 100, 1400, 1.0f), nullptr);
    gGamePrefs.dust = 1;
    ObjNode* dust = MakeDust(1400, 100, 1400, 1.0f);
    ASSERT_NE(dust, nullptr);
    ObjNode* smoke = MakeSmoke(1400, 100, 1400, 1.0f);
    ASSERT_NE(smoke, nullptr);
    EXPECT_FLOAT_EQ(dust->Health, 0.8f);
    EXPECT_GE(FadeRate(dust), 1.0f);
    EXPECT_LE(FadeRate(smoke), 0.5f);
    EXPECT_GE(smoke->Delta.y, 30.0f);

    const float smokeRate = FadeRate(smoke);
    const int dustFrames = int(std::ceil(0.8f / FadeRate(dust) * 60.0f));
    RunFrames(dustFrames + 1);
    EXPECT_TRUE(NodesMovedBy(MoveDust).empty()) << "dust lasts under a second";
    ASSERT_FALSE(NodesMovedBy(MoveSmoke).empty());
    EXPECT_GT(smoke->Scale.x, 1.0f) << "it grows";
    RunFrames(int(std::ceil(0.8f / smokeRate * 60.0f)) - dustFrames + 1);
    EXPECT_TRUE(NodesMovedBy(MoveSmoke).empty());
}

}  // namespace

namespace {

int Count(ObjNodeMoveCall move)
{
    return int(NodesMovedBy(move).size());
}

class PlayerPuffs : public GameTestBase {};

// Landing and running over dusty ground raise dust (only with the dust option on); the
// jetpack's exhaust and hot ground smoke.
TEST_F(PlayerPuffs, LandingRunningJetpackAndHotGroundMakeTheirPuffs)
{
    for (const uint8_t dustOption : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(dustOption));
        gGamePrefs.dust = dustOption;
        TerrainWriter::Terrain t = FlatTerrain();
        t.attributes[0].flags = TILE_ATTRIB_DUSTY;
        StartPlayArea(t);
        int landingDust = 0;
        for (int i = 0; i < 600 && !(gBeamInTimer <= 0.0f && (gPlayerNode->StatusBits & STATUS_ON_GROUND)); i++) {
            Frame();
            landingDust = std::max(landingDust, Count(MoveDust));
        }
        EXPECT_EQ(landingDust, dustOption ? 3 : 0) << "landing";
        RunFrames(60);
        ASSERT_EQ(Count(MoveDust), 0);
        Hold({kNeed_Forward});
        RunFrames(60);
        if (dustOption)
            EXPECT_GT(Count(MoveDust), 3) << "running flat out";
        else
            EXPECT_EQ(Count(MoveDust), 0) << "running flat out";
        EXPECT_EQ(Count(MoveSmoke), 0);

        gFuel = MAX_FUEL;  // the game starts with none
        Hold({kNeed_JetUp});
        RunFrames(30);
        EXPECT_GT(Count(MoveSmoke), 5) << "jetpack exhaust";
        CleanupPlayArea();
        inPlayArea = false;
    }
    gGamePrefs.dust = 1;

    TerrainWriter::Terrain hot = FlatTerrain();
    for (int row = 0; row < kTerrainTiles; row++)
        for (int col = 0; col < kTerrainTiles; col++)
            hot.TextureAt(row, col) = 1;
    StartPlayArea(hot);
    SettlePlayer();
    const int before = Count(MoveSmoke);
    RunFrames(30);
    // One puff every 0.08 s: six in half a second, give or take the leftover time.
    EXPECT_GE(Count(MoveSmoke) - before, 5) << "hot ground";
    EXPECT_LE(Count(MoveSmoke) - before, 7) << "hot ground";
}

}  // namespace
