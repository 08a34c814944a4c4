// The player against the world: terrain walls, solid objects to stand on, enemies
// that hurt on touch, and objects picked up with the mouth and thrown.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

using namespace GameTest;

namespace {

class Contacts : public GameTestBase {
protected:
    // A box object without geometry, centred at (x, z), from y bottom to top.
    ObjNode* MakeBox(float x, float y, float z, int16_t halfSize, int16_t height, uint32_t cType, uint32_t cBits)
    {
        NewObjectDefinition def{};
        def.genre = 2;
        def.coord = {x, y, z};
        def.slot = 100;
        def.scale = 1.0f;
        ObjNode* box = MakeNewObject(&def);
        box->CType = cType;
        box->CBits = cBits;
        SetObjectCollisionBounds(box, height, 0, int16_t(-halfSize), halfSize, halfSize, int16_t(-halfSize));
        return box;
    }

    void Press(int need)
    {
        const int key = KeyFor(need);
        SetScript([key](int call) { return call == 0 ? std::vector<int>{key} : std::vector<int>{}; });
    }
};

TEST_F(Contacts, ATerrainWallStopsThePlayer)
{
    // Path code 9 walls a tile on all four sides; row 7 ends at z = 1120, ahead of the start.
    TerrainWriter::Terrain t = FlatTerrain();
    for (int col = 0; col < kTerrainTiles; col++)
        t.PathAt(7, col) = 9;
    StartPlayArea(t);
    SettlePlayer();
    ASSERT_GT(gPlayerNode->Coord.z, 1200.0f);

    Hold({kNeed_Forward});
    RunFrames(180);
    // The box's back face (25 behind the centre) rests just past the wall.
    EXPECT_GE(gPlayerNode->Coord.z - 25.0f, 1120.0f);
    EXPECT_LT(gPlayerNode->Coord.z - 25.0f, 1130.0f);
    EXPECT_EQ(gPlayerNode->Delta.z, 0.0f);
}

TEST_F(Contacts, ThePlayerLandsOnASolidObject)
{
    StartPlayArea();
    ObjNode* crate = MakeBox(1400, 0, 1400, 60, 150, CTYPE_SOLID, SIDE_BITS_ALL);
    SettlePlayer();
    EXPECT_NEAR(gPlayerNode->Coord.y - 54.0f, 150.0f, 2.0f);
    EXPECT_EQ(gPlayerNode->StandingOn, crate);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_ON_GROUND);
}

TEST_F(Contacts, AnEnemyThatHurtsOnTouchHurtsAndStops)
{
    StartPlayArea();
    SettlePlayer();
    ObjNode* enemy = MakeBox(1400, 0, 1400, 30, 80, CTYPE_ENEMY | CTYPE_HURT_PLAYER_TOUCH, SIDE_BITS_TOUCH);
    enemy->Damage = 0.2f;
    enemy->Delta = {50.0f, 0.0f, 50.0f};
    Frame();
    EXPECT_FLOAT_EQ(gPlayerHealth, 0.8f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Ouch);
    EXPECT_EQ(enemy->Delta.x, 0.0f);
    EXPECT_EQ(enemy->Delta.z, 0.0f);
    // Invulnerable for a while: the next frames of contact cost nothing.
    RunFrames(30);
    EXPECT_FLOAT_EQ(gPlayerHealth, 0.8f);
}

TEST_F(Contacts, AnObjectIsPickedUpWithTheMouthAndThrownAhead)
{
    StartPlayArea();
    SettlePlayer();
    // Just ahead of the mouth, within its reach.
    ObjNode* egg = MakeBox(1400, 0, 1300, 15, 20, CTYPE_PICKUP | CTYPE_SOLID, SIDE_BITS_TOUCH);
    egg->SpecialF[5] = 100.0f;  // reach

    Press(kNeed_PickUp);
    RunFrames(70);
    ASSERT_TRUE(gPlayerNode->StatusBits & STATUS_HOLDING);
    EXPECT_EQ(gPlayerNode->HeldObject, egg);
    EXPECT_EQ(egg->CType, 0u);
    EXPECT_TRUE(egg->StatusBits & STATUS_HELD);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);

    Press(kNeed_PickUp);
    RunFrames(40);
    EXPECT_FALSE(gPlayerNode->StatusBits & STATUS_HOLDING);
    EXPECT_EQ(gPlayerNode->HeldObject, nullptr);
    EXPECT_EQ(egg->CType, CTYPE_PICKUP | CTYPE_SOLID);
    EXPECT_FALSE(egg->StatusBits & STATUS_HELD);
    // Heading 0 throws along -z at 500, lifted at 80.
    EXPECT_FLOAT_EQ(egg->Delta.x, 0.0f);
    EXPECT_FLOAT_EQ(egg->Delta.y, 80.0f);
    EXPECT_FLOAT_EQ(egg->Delta.z, -500.0f);
}

}  // namespace
