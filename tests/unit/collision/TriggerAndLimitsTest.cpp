// Trigger contacts through the items code's handler, and a collision list that fills up.
#include "CollisionTestSupport.h"

#include <vector>

namespace {

using CollisionTest::CollisionFixture;

struct TriggerCall {
    ObjNode* trigger;
    ObjNode* mover;
    // Copied at call time, because a non-solid answer leaves zero in the collision record
    // afterwards.
    uint16_t sides;
};
std::vector<TriggerCall> gTriggerCalls;
// What RecordTrigger returns: true lets the contact push the mover like a solid, false lets the
// mover pass through.
bool gTriggerAnswer = true;
// Added to gCoord.x on each handler call, so a test can tell whether a move made inside the
// handler survives.
float gTriggerMovesX = 0.0f;

bool RecordTrigger(ObjNode* trigger, ObjNode* mover, uint16_t sides)
{
    gTriggerCalls.push_back({trigger, mover, sides});
    gCoord.x += gTriggerMovesX;
    return gTriggerAnswer;
}

class Triggers : public CollisionFixture {
protected:
    // The recorder's state is global and outlives each test, so it is reset here to no calls, a
    // solid answer and no extra move.
    void SetUp() override
    {
        CollisionFixture::SetUp();
        gTriggerCalls.clear();
        gTriggerAnswer = true;
        gTriggerMovesX = 0.0f;
    }

    static ObjNode* MakeTrigger(int16_t slot, TQ3Point3D at)
    {
        return MakeBoxNode(slot, at, {50, 50, 0, 100}, CTYPE_TRIGGER, SIDE_BITS_ALL);
    }
};

TEST_F(Triggers, WithoutAHandlerATriggerIsSolid)
{
    MakeTrigger(4, {0, 0, 0});
    ObjNode* mover = MakeMover({-70, 40, 0});
    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_TRIGGER), SIDE_BITS_RIGHT);
    // A push leaves the mover's x 11 units short of the trigger's left face at -50, hence -61
    // instead of the requested -45.
    EXPECT_FLOAT_EQ(gCoord.x, -61.0f);
    EXPECT_FLOAT_EQ(gDelta.x, 0.0f);
}

TEST_F(Triggers, NonSolidAnswerKeepsTheSidesInTheResultButPushesNothing)
{
    gTriggerHandler = RecordTrigger;
    gTriggerAnswer = false;
    ObjNode* trigger = MakeTrigger(4, {0, 0, 0});
    ObjNode* mover = MakeMover({-70, 40, 0});

    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_TRIGGER | CTYPE_SOLID), SIDE_BITS_RIGHT);
    ASSERT_EQ(gTriggerCalls.size(), 1u);
    EXPECT_EQ(gTriggerCalls[0].trigger, trigger);
    EXPECT_EQ(gTriggerCalls[0].mover, mover);
    EXPECT_EQ(gTriggerCalls[0].sides, SIDE_BITS_RIGHT);
    EXPECT_EQ(gCollisionList[0].sides, 0);  // the record is cleared for the caller
    // With no push the mover keeps the requested x, and its delta is not zeroed as it is in the
    // solid case.
    EXPECT_FLOAT_EQ(gCoord.x, -45.0f);
    EXPECT_FLOAT_EQ(gDelta.x, 100.0f);
}

TEST_F(Triggers, SolidAnswerPushesAndTouchContactsReachTheHandlerToo)
{
    gTriggerHandler = RecordTrigger;
    MakeTrigger(4, {0, 0, 0});
    // This box spans x -100 to 0, so the mover is already inside it at -70. Its contact carries no
    // side bits, so it adds nothing to the result and reaches the handler with sides 0, after the
    // trigger in slot 4.
    ObjNode* touch = MakeBoxNode(5, {-50, 0, 0}, {50, 50, 0, 100}, CTYPE_TRIGGER, SIDE_BITS_TOUCH);
    ObjNode* mover = MakeMover({-70, 40, 0});

    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_TRIGGER), SIDE_BITS_RIGHT);
    EXPECT_FLOAT_EQ(gCoord.x, -61.0f);
    ASSERT_EQ(gTriggerCalls.size(), 2u);
    EXPECT_EQ(gTriggerCalls[1].trigger, touch);
    EXPECT_EQ(gTriggerCalls[1].sides, 0);
}

TEST_F(Triggers, HandlerIsOnlyAskedWhenTheMaskIncludesTriggers)
{
    gTriggerHandler = RecordTrigger;
    // A non-solid answer would leave x at -45, so ending at -61 shows that the handler had no say.
    gTriggerAnswer = false;
    ObjNode* crystal = MakeTrigger(4, {0, 0, 0});
    crystal->CType = CTYPE_TRIGGER | CTYPE_BREAKABLE;
    ObjNode* mover = MakeMover({-70, 40, 0});

    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_BREAKABLE), SIDE_BITS_RIGHT);
    EXPECT_TRUE(gTriggerCalls.empty());
    EXPECT_FLOAT_EQ(gCoord.x, -61.0f);
}

TEST_F(Triggers, TriggerListedAfterASolidDoesNotCancelItsPush)
{
    gTriggerHandler = RecordTrigger;
    gTriggerAnswer = false;
    MakeSolidCube(3);                                        // left face at -50
    MakeBoxNode(4, {10, 0, 0}, {50, 50, 0, 100}, CTYPE_TRIGGER, SIDE_BITS_ALL);  // left face at -40
    ObjNode* mover = MakeMover({-70, 40, 0});

    // Moving to -35 enters both boxes, and each contact is on the right side. The cube in slot 3
    // is handled first and pushes to -61; the trigger's later false answer must not restore -35 or
    // the old delta.
    EXPECT_EQ(MoveAndCollide(mover, {-35, 40, 0}, CTYPE_SOLID | CTYPE_TRIGGER), SIDE_BITS_RIGHT);
    ASSERT_EQ(gNumCollisions, 2);
    EXPECT_FLOAT_EQ(gCoord.x, -61.0f);  // out of the solid cube
    EXPECT_FLOAT_EQ(gDelta.x, 0.0f);
}

TEST_F(Triggers, AMoveMadeByTheHandlerIsKept)
{
    gTriggerHandler = RecordTrigger;
    gTriggerAnswer = false;
    gTriggerMovesX = -200.0f;
    MakeTrigger(4, {0, 0, 0});
    ObjNode* mover = MakeMover({-70, 40, 0});

    MoveAndCollide(mover, {-45, 40, 0}, CTYPE_TRIGGER);
    // The requested -45 plus the handler's -200; no push follows to overwrite it, because the
    // answer is false.
    EXPECT_FLOAT_EQ(gCoord.x, -245.0f);
}

// Touch-only targets all overlapping one point, one record each.
void MakeTouchTargets(int count, int16_t firstSlot = 10)
{
    for (int i = 0; i < count; i++) {
        NewObjectDefinition def{};
        def.genre = 2;
        // Slots rise with i, so list order matches creation order.
        def.slot = int16_t(firstSlot + i);
        def.scale = 1.0f;
        ObjNode* node = MakeNewObject(&def);
        // The index doubles as an identity that tests read back through objectPtr; it is unique
        // only up to 256 targets.
        node->Type = uint8_t(i);
        node->CType = CTYPE_PICKUP;
        node->CBits = SIDE_BITS_TOUCH;
        SetObjectCollisionBounds(node, 100, 0, -50, 50, 50, -50);
    }
}

TEST_F(CollisionFixture, SixtyRecordsFitTheList)
{
    MakeTouchTargets(MAX_COLLISIONS);
    ObjNode* mover = MakeMover({0, 40, 0});
    // A one-unit move is enough, since touch targets are recorded on overlap and no face has to be
    // crossed. A list filled exactly to its limit raises no message.
    MoveAndCollide(mover, {1, 40, 0}, CTYPE_PICKUP);
    EXPECT_EQ(gNumCollisions, MAX_COLLISIONS);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(CollisionFixture, SixtyFirstRecordOfAMoverIsFatalAndNotWritten)
{
    MakeTouchTargets(MAX_COLLISIONS + 1);
    ObjNode* mover = MakeMover({0, 40, 0});

    // The old boxes must be stored before gCoord changes, as they describe where the move began.
    KeepOldCollisionBoxes(mover);
    gCoord = {1, 40, 0};
    EXPECT_THROW(HandleCollisions(mover, CTYPE_PICKUP), Mirel::QuitRequest);
    ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSupport::MessageBoxes()[0].title, "Gorvalix: Fatal Alert");
    EXPECT_EQ(TestSupport::MessageBoxes()[0].text, "CollisionDetect: gNumCollisions > MAX_COLLISIONS");
    EXPECT_EQ(gNumCollisions, MAX_COLLISIONS);
    // The last slot holds the sixtieth target, not the sixty-first.
    EXPECT_EQ(gCollisionList[MAX_COLLISIONS - 1].objectPtr->Type, MAX_COLLISIONS - 1);
}

TEST_F(CollisionFixture, PointQueryReportsTheFirstSixtyBoxesInListOrder)
{
    MakeTouchTargets(70);
    const TQ3Point3D point{0, 50, 0};
    // Unlike the mover's check, the point query stops quietly at the limit: of 70 overlapping
    // boxes, the last ten are dropped with no message and no exception.
    EXPECT_EQ(DoSimplePointCollision(&point, CTYPE_PICKUP), MAX_COLLISIONS);
    EXPECT_EQ(gNumCollisions, MAX_COLLISIONS);
    for (int i = 0; i < MAX_COLLISIONS; i++)
        EXPECT_EQ(gCollisionList[i].objectPtr->Type, i);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

}  // namespace
