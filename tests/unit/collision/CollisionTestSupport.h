// Collision fixture: a fresh object list per test, box nodes and one-frame moves.
#pragma once

#include "../objects/SceneTestSupport.h"

#include "app/FrameClock.h"
#include "collision/Collision.h"
#include "objects/Objects.h"

namespace CollisionTest {

// Half sizes of a box around a node's position; bottom and top are offsets in y.
struct BoxSize {
    int16_t halfX, halfZ, bottom, top;
};

class CollisionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneTest::EnsureFilesInitialized();
        InitObjectManager();
        gFramesPerSecondFrac = 0.01f;
        gTriggerHandler = nullptr;
        TestSupport::ClearMessageBoxes();
    }

    void TearDown() override
    {
        DeleteAllObjects();
        gTriggerHandler = nullptr;
    }

public:
    static ObjNode* MakeBoxNode(int16_t slot, TQ3Point3D coord, BoxSize size, uint32_t cType, uint32_t cBits)
    {
        NewObjectDefinition def{};
        def.genre = 2;
        def.slot = slot;
        def.coord = coord;
        def.scale = 1.0f;
        ObjNode* node = MakeNewObject(&def);
        node->CType = cType;
        node->CBits = cBits;
        SetObjectCollisionBounds(node, size.top, size.bottom, int16_t(-size.halfX), size.halfX, size.halfZ,
                                 int16_t(-size.halfZ));
        return node;
    }

    // A solid 100-unit cube standing on y = 0 around x = z = 0.
    static ObjNode* MakeSolidCube(int16_t slot = 50, uint32_t cBits = SIDE_BITS_ALL)
    {
        return MakeBoxNode(slot, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_SOLID, cBits);
    }

    // A mover 20 wide and deep, 20 tall, its box bottom at its position.
    static ObjNode* MakeMover(TQ3Point3D at, int16_t slot = 0)
    {
        return MakeBoxNode(slot, at, {10, 10, 0, 20}, CTYPE_PLAYER, SIDE_BITS_ALL);
    }

    // One frame: the node starts at its position and its move routine wants it at
    // `to` with velocity `delta`. Returns what HandleCollisions returns; the result
    // is left in gCoord / gDelta.
    static uint8_t MoveAndCollide(ObjNode* mover, TQ3Point3D to, uint32_t mask,
                                  TQ3Vector3D delta = {100.0f, 100.0f, 100.0f})
    {
        KeepOldCollisionBoxes(mover);
        gCoord = to;
        gDelta = delta;
        return HandleCollisions(mover, mask);
    }
};

}  // namespace CollisionTest
