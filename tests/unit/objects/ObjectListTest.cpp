// The object list: slot order, deletion during the move pass, delayed release,
// double deletion, the heap beyond the pool, and the per-node helpers.
#include "ObjectsTestSupport.h"

#include "toolbox/Memory.h"

#include <cmath>

namespace {

using SceneTest::ObjectsTest;

// Exercises the life of a node: sorted insertion by slot, the move pass, deletion, delayed release
// and reuse of pooled memory, followed by the collision box, transform and fade helpers.
// DeleteObject takes a node off the list at once, but its record stays readable until two
// MoveObjects calls have passed. Move routines work on the global gCoord, which GetObjectInfo
// loads from a node and UpdateObject writes back.
TEST_F(ObjectsTest, ListIsOrderedBySlotAndEqualSlotsKeepCreationOrder)
{
    ObjNode* a = MakeNode(5);
    ObjNode* b = MakeNode(3);
    ObjNode* c = MakeNode(5);
    ObjNode* d = MakeNode(1);
    EXPECT_EQ(ListInOrder(), (std::vector<ObjNode*>{d, b, a, c}));
    EXPECT_EQ(d->PrevNode, nullptr);
    // c was made after a in the same slot 5, so it is linked behind it; both directions of the
    // list have to agree.
    EXPECT_EQ(c->PrevNode, a);
    EXPECT_EQ(b->NextNode, a);
}

TEST_F(ObjectsTest, NewNodeGetsDefinitionAndDefaults)
{
    NewObjectDefinition def{};
    def.genre = 2;
    def.group = 4;
    def.type = 9;
    def.coord = {1, 2, 3};
    def.flags = STATUS_HIDDEN;
    def.slot = 7;
    def.rot = 0.5f;
    def.scale = 0.0f;
    ObjNode* node = MakeNewObject(&def);

    EXPECT_EQ(node->Group, 4);
    EXPECT_EQ(node->Type, 9);
    EXPECT_EQ(node->StatusBits, STATUS_HIDDEN);
    // The old position starts equal to the new one, so a fresh node shows no movement in its first
    // frame.
    EXPECT_FLOAT_EQ(node->OldCoord.z, 3.0f);
    // The definition has a single angle, which goes to the y axis; x stays at zero.
    EXPECT_FLOAT_EQ(node->Rot.y, 0.5f);
    EXPECT_FLOAT_EQ(node->Rot.x, 0.0f);
    // A zero scale would make the transform singular.
    EXPECT_FLOAT_EQ(node->Scale.x, 0.0001f);
    EXPECT_FLOAT_EQ(node->Scale.y, 0.0001f);
    EXPECT_FLOAT_EQ(node->Scale.z, 0.0001f);
    EXPECT_FLOAT_EQ(node->BoundingSphereRadius, 4.0f);
    EXPECT_EQ(node->EffectChannel, -1);
    EXPECT_FLOAT_EQ(node->RenderModifiers.diffuseColor.a, 1.0f);
    EXPECT_EQ(node->RenderModifiers.sortPriority, 0);
}

// Move routines are plain functions that receive only the node, so the tests share results with
// them through globals. Each node's Type serves as its label in the record.
std::vector<int> gMoved;
ObjNode* gVictim = nullptr;

void RecordMove(ObjNode* node)
{
    gMoved.push_back(node->Type);
}

void DeleteVictimAndRecord(ObjNode* node)
{
    gMoved.push_back(node->Type);
    // Good for one call per test only, since deleting the same victim again is fatal.
    DeleteObject(gVictim);
}

TEST_F(ObjectsTest, DeletingTheNextNodeFromAMoveRoutineSkipsIt)
{
    gMoved.clear();
    MakeNode(1, 1, DeleteVictimAndRecord);
    // The victim comes directly after the deleting node in slot order. A move pass that kept an
    // old next pointer would still run it and record a 2.
    gVictim = MakeNode(2, 2, RecordMove);
    MakeNode(3, 3, RecordMove);
    // This node stays on the list but its routine is not called, so 4 is missing from the record
    // although the list still has three nodes.
    MakeNode(4, 4, RecordMove)->StatusBits |= STATUS_NO_MOVE;

    MoveObjects();
    EXPECT_EQ(gMoved, (std::vector<int>{1, 3}));
    EXPECT_TRUE(IsObjectDeleted(gVictim));
    EXPECT_EQ(ListInOrder().size(), 3u);
}

TEST_F(ObjectsTest, DeletedNodeIsReleasedAtTheEndOfTheNextFrame)
{
    ObjNode* node = MakeNode(1, 5);
    node->ShadowNode = MakeNode(2);
    node->ChainNode = MakeNode(3);
    EXPECT_EQ(Pool_Size(gObjNodePool), 3);

    DeleteObject(node);
    EXPECT_EQ(gFirstNodePtr, nullptr);  // the chain and shadow go with it
    EXPECT_EQ(node->Type, 5);           // still readable this frame
    // Deletion only unlinks and queues the three records; the pool counts them as used until they
    // are released.
    EXPECT_EQ(Pool_Size(gObjNodePool), 3);

    MoveObjects();  // end of the frame of the deletion
    EXPECT_EQ(Pool_Size(gObjNodePool), 3);
    EXPECT_EQ(GetPendingObjectDeletions(), 3);
    MoveObjects();  // end of the next frame
    EXPECT_EQ(Pool_Size(gObjNodePool), 0);
    EXPECT_EQ(GetPendingObjectDeletions(), 0);

    // UpdateObject on a deleted node is ignored.
    ObjNode* other = MakeNode(1);
    DeleteObject(other);
    // gCoord is set to a value the node never had, so a copy into the deleted node would show.
    gCoord = {99, 99, 99};
    UpdateObject(other);
    EXPECT_NE(other->Coord.x, 99.0f);
}

TEST_F(ObjectsTest, DeletingTwiceIsFatalWithTheType)
{
    ObjNode* node = MakeNode(1, 42);
    DeleteObject(node);
    TestSupport::ClearMessageBoxes();
    EXPECT_THROW(DeleteObject(node), Mirel::QuitRequest);
    // The boxes were cleared after the first, valid deletion, so this single one belongs to the
    // second.
    ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSupport::MessageBoxes()[0].title, "Gorvalix: Fatal Alert");
    EXPECT_EQ(TestSupport::MessageBoxes()[0].text,
              "Attempted to Double Delete an Object.  Object was already deleted!\n42");
    DeleteObject(nullptr);  // ignored
}

TEST_F(ObjectsTest, PoolExhaustionFallsBackToTheHeap)
{
    std::vector<ObjNode*> nodes;
    for (int i = 0; i < OBJ_NODE_POOL_SIZE; i++)
        nodes.push_back(MakeNode(1));
    // Taken once the pool is full, so the difference below is the one extra node and nothing else.
    int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    ObjNode* extra = MakeNode(1);
    // An address outside the pool array is how a heap node is told from a pooled one.
    EXPECT_TRUE(extra < &gObjNodeMemory[0] || extra >= &gObjNodeMemory[OBJ_NODE_POOL_SIZE]);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore + 1);

    DeleteAllObjects();
    // DeleteAllObjects releases everything at once, heap node included, without waiting for the
    // two move passes.
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_EQ(Pool_Size(gObjNodePool), 0);
    // The pool hands the released records out again.
    ObjNode* reused = MakeNode(1);
    EXPECT_GE(reused, &gObjNodeMemory[0]);
    EXPECT_LT(reused, &gObjNodeMemory[OBJ_NODE_POOL_SIZE]);
}

TEST_F(ObjectsTest, ReleasingAPooledNodeTwiceIsAnAssertion)
{
    ObjNode* node = MakeNode(1);
    DeleteObject(node);
    // Releases the queued node right away, so the direct call below is the second release. The
    // pointer can still be passed because the record lies in the static pool array.
    FlushObjectDeleteQueues();
    SceneTest::ExpectAssertion([&] { DisposeObjNodeMemory(node); }, "double-free on pooled node!",
                               "DisposeObjNodeMemory", 575);
}

TEST_F(ObjectsTest, CollisionBoxesTruncateTowardZero)
{
    ObjNode* node = MakeNode(1);
    node->Coord = {-10.5f, 20.7f, 3.2f};
    SetObjectCollisionBounds(node, 30, -5, -4, 4, 6, -6);
    const CollisionBox& box = node->CollisionBoxes[0];
    // Each side is the coordinate plus its offset, cut toward zero: -10.5 - 4 = -14.5 becomes -14,
    // where rounding down would give -15.
    EXPECT_EQ(box.left, -14);   // -14.5
    EXPECT_EQ(box.right, -6);   // -6.5
    EXPECT_EQ(box.top, 50);     // 50.7
    EXPECT_EQ(box.bottom, 15);  // 15.7
    EXPECT_EQ(box.front, 9);    // 9.2
    EXPECT_EQ(box.back, -2);    // -2.8
    EXPECT_EQ(box.oldLeft, -14);

    GetObjectInfo(node);
    gCoord.x += 100;
    UpdateObject(node);
    // 89.5 - 4 = 85.5 becomes 85. UpdateObject moves the box but leaves the old sides, so both
    // positions can be compared until KeepOldCollisionBoxes copies the new ones over.
    EXPECT_EQ(node->CollisionBoxes[0].left, 85);
    EXPECT_EQ(node->CollisionBoxes[0].oldLeft, -14);
    KeepOldCollisionBoxes(node);
    EXPECT_EQ(node->CollisionBoxes[0].oldLeft, 85);

    // No bounds were set, so the node has no box; both functions insist on exactly one.
    ObjNode* boxless = MakeNode(1);
    SceneTest::ExpectAssertion([&] { CalcObjectBoxFromNode(boxless); }, "theNode->NumCollisionBoxes == 1",
                               "CalcObjectBoxFromNode", 69);
    SceneTest::ExpectAssertion([&] { CalcObjectBoxFromGlobal(boxless); }, "theNode->NumCollisionBoxes == 1",
                               "CalcObjectBoxFromGlobal", 97);
}

TEST_F(ObjectsTest, TransformScalesThenRotatesThenTranslates)
{
    ObjNode* node = MakeNode(1);
    node->Scale = {2, 2, 2};
    node->Rot = {0, 1.5707964f, 0};
    node->Coord = {10, 0, 0};
    UpdateObjectTransforms(node);

    // (1, 0, 0) -> (2, 0, 0) -> about y by 90 degrees (0, 0, -2) -> (10, 0, -2).
    const TQ3Matrix4x4& m = node->BaseTransformMatrix;
    // Points are row vectors, so (1, 0, 0) picks out row 0 and the translation in row 3 is added
    // to it.
    float x = m.value[0][0] + m.value[3][0];
    float z = m.value[0][2] + m.value[3][2];
    EXPECT_NEAR(x, 10.0f, 1e-5);
    EXPECT_NEAR(z, -2.0f, 1e-5);

    // z, y, x order: a quarter turn about z then y maps x to y.
    node->Scale = {1, 1, 1};
    node->Rot = {0, 1.5707964f, 1.5707964f};
    // The turn about z takes x to y, and the turn about y then leaves it there, giving 1 at
    // [0][1]. With y first, x would go to -z, which the turn about z does not move, and the entry
    // would be 0.
    node->StatusBits |= STATUS_ROTATE_ZYX;
    node->Coord = {0, 0, 0};
    UpdateObjectTransforms(node);
    EXPECT_NEAR(node->BaseTransformMatrix.value[0][1], 1.0f, 1e-5);
}

}  // namespace

namespace {

TEST_F(ObjectsTest, FadeEventsRunTheOverlayAndDeleteThemselves)
{
    ObjNode* fadeIn = MakeFadeEvent(true);
    EXPECT_EQ(fadeIn->Slot, 3000);
    EXPECT_EQ(fadeIn->Genre, 2);
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 1.0f);  // black at once

    // The fade runs at 130 percent a second. Three frames reach 97.5 percent, so the event is
    // still alive, and the fourth passes 100 and ends it.
    gFramesPerSecondFrac = 0.25f;  // 32.5 percent a frame
    MoveObjects();
    EXPECT_NEAR(gFadeOverlayOpacity, 1.0f - 0.325f, 1e-5);
    MoveObjects();
    MoveObjects();
    EXPECT_FALSE(IsObjectDeleted(fadeIn));
    MoveObjects();  // 130 percent: done
    EXPECT_TRUE(IsObjectDeleted(fadeIn));
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 0.0f);

    ObjNode* fadeOut = MakeFadeEvent(false);
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 0.0f);  // starts clear
    gFramesPerSecondFrac = 0.5f;
    MoveObjects();
    EXPECT_NEAR(gFadeOverlayOpacity, 0.65f, 1e-5);
    MoveObjects();
    EXPECT_TRUE(IsObjectDeleted(fadeOut));
    // Two frames of 65 percent add up to 130, but the opacity stops at 1.
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 1.0f);
    // The opacity is a global that the fixture does not reset, so a black overlay would carry over
    // into later tests.
    gFadeOverlayOpacity = 0;
}

}  // namespace
