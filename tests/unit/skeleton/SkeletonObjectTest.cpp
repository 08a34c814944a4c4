// Skeleton objects made through the object manager: creation, the move pass that
// animates them, and deletion.
#include "SkeletonTestSupport.h"

#include "app/FrameClock.h"
#include "objects/Objects.h"

using namespace SkeletonTest;

namespace {

// Gives each test an empty object list and an empty definition table, so creation starts without
// leftovers from another test.
class SkeletonObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitObjectManager();
        FreeAllSkeletonTypes(-1);
        InitSkeletonManager();
    }
    void TearDown() override
    {
        // Objects go first because their skeleton data points into the loaded definitions; freeing
        // the types first would leave those pointers dangling.
        DeleteAllObjects();
        FreeAllSkeletonTypes(-1);
    }

    static NewObjectDefinition Definition(int16_t type, uint8_t animNum)
    {
        NewObjectDefinition def{};
        // Deliberately not the genre a skeleton object ends up with, so the creation test can see
        // that it is overwritten with 0, in the caller's definition as well as in the node.
        def.genre = 2;
        def.type = uint8_t(type);
        def.animNum = animNum;
        def.coord = {100, 20, 0};
        def.flags = STATUS_HIDDEN;
        def.slot = 50;
        def.scale = 1.0f;
        return def;
    }
};

}  // namespace

TEST_F(SkeletonObject, CreationCopiesMeshesStartsTheAnimationAndSkins)
{
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    const int32_t bytesBefore = Mirel::Memory::GetLiveByteCount();

    SkeletonWriter::Skeleton s = OneJointCreature();
    s.meshes = {BoxMesh({-3, -1, -1}, {5, 1, 1}, 0), FlatMesh({{0, 2, 0}, {1, 2, 0}, {1, 2, 1}}, 0)};
    // The root moves 30 units in 60 ticks, or 0.5 per tick. The event at tick 1 sets flag 2.
    s.animations.push_back({"Walk", {{Key(0, {0, 0, 0}), Key(60, {30, 0, 0})}}, {{1, ANIMEVENT_TYPE_SETFLAG, 2}}});
    WriteType(SKELETON_TYPE_REX, s);
    LoadSkeletonType(SKELETON_TYPE_REX);
    const SkeletonDefinition* def = gLoadedSkeletonsList[SKELETON_TYPE_REX];

    // One frame of 1/30 second advances the animation by exactly 1, which keeps the expected times
    // and positions below simple.
    gFramesPerSecondFrac = 1.0f / 30.0f;
    NewObjectDefinition newObj = Definition(SKELETON_TYPE_REX, 1);
    ObjNode* node = MakeNewSkeletonObject(&newObj);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Genre, 0);
    EXPECT_EQ(newObj.genre, 0);
    EXPECT_EQ(node->StatusBits, STATUS_HIDDEN | STATUS_SKELETON | STATUS_ANIMATED);
    ASSERT_NE(node->Skeleton, nullptr);
    EXPECT_EQ(node->Skeleton->Definition, def);
    EXPECT_EQ(node->Skeleton->ActiveAnim, 1);
    EXPECT_FLOAT_EQ(node->Skeleton->AnimTime, 1.0f);  // creation runs one animation step
    EXPECT_EQ(node->Skeleton->AnimLength, 60.0f);

    ASSERT_EQ(node->NumMeshes, 2);
    for (int i = 0; i < 2; i++) {
        // The node must skin into its own copies, since the definition's meshes are shared by all
        // objects of the type. The ownership mark tells that the copies belong to the node.
        EXPECT_NE(node->MeshList[i], def->decomposedTriMeshPtrs[i]);
        EXPECT_EQ(node->OwnsMeshMemory[i], 1);
    }
    // Skinned at t = 1: the box moved 0.5 along x and stands at the node's position.
    EXPECT_FLOAT_EQ(node->MeshList[0]->bBox.min.x, 97.5f);
    EXPECT_FLOAT_EQ(node->MeshList[0]->bBox.max.x, 105.5f);
    EXPECT_FLOAT_EQ(node->MeshList[1]->bBox.max.y, 22.0f);
    EXPECT_FLOAT_EQ(node->BoundingSphereRadius, 5.5f);
    EXPECT_EQ(def->decomposedTriMeshPtrs[0]->points[1].x, 5.0f);

    // The move pass advances the clock and fires the events.
    MoveObjects();
    EXPECT_FLOAT_EQ(node->Skeleton->AnimTime, 2.0f);
    EXPECT_EQ(node->Flag[2], 1);

    DeleteAllObjects();
    FreeAllSkeletonTypes(-1);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_EQ(Mirel::Memory::GetLiveByteCount(), bytesBefore);
}

TEST_F(SkeletonObject, TypeMustBeLoaded)
{
    NewObjectDefinition newObj = Definition(SKELETON_TYPE_STEGO, 0);
    EXPECT_EQ(AssertionOf(FatalTextOf([&] { MakeNewSkeletonObject(&newObj); })), "Skeleton data isn't loaded!");
    // An index far outside the table must be refused with the same message instead of being used
    // to read a slot.
    newObj.type = 200;
    EXPECT_EQ(AssertionOf(FatalTextOf([&] { MakeNewSkeletonObject(&newObj); })), "Skeleton data isn't loaded!");

    WriteType(SKELETON_TYPE_STEGO, OneJointCreature());
    LoadSkeletonType(SKELETON_TYPE_STEGO);
    newObj.type = SKELETON_TYPE_STEGO;
    // The creature has animation 0 alone, so 1 is the first illegal number. The type is loaded by
    // now, so creation gets as far as starting the animation.
    newObj.animNum = 1;
    EXPECT_EQ(FatalTextOf([&] { MakeNewSkeletonObject(&newObj); }), "SetSkeletonAnim: illegal animNum");
}
