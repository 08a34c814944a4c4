// Queries by point: boxes containing a point, and picking up the nearest object.
#include "CollisionTestSupport.h"

namespace {

using CollisionTest::CollisionFixture;

// Puts one point at a time against a single cube and reads both the returned count and entry 0 of
// gCollisionList. Both limits of each axis belong to the box, so a corner such as (50, 100, 50) is
// a hit.
TEST_F(CollisionFixture, PointOnAFaceIsInsideAndJustOutsideIsNot)
{
    ObjNode* cube = MakeSolidCube();  // -50..50, 0..100, -50..50
    struct Probe {
        TQ3Point3D point;
        int hits;
    };
    // The near misses need the fraction kept: 50.01 cut to an integer would be 50 and count as a
    // hit.
    const Probe probes[] = {
        {{0, 50, 0}, 1},     {{-50, 50, 0}, 1},  {{50, 50, 0}, 1},    {{0, 0, 0}, 1},     {{0, 100, 0}, 1},
        {{0, 50, -50}, 1},   {{0, 50, 50}, 1},   {{50, 100, 50}, 1},  {{50.01f, 50, 0}, 0}, {{0, -0.01f, 0}, 0},
        {{0, 100.5f, 0}, 0}, {{0, 50, -51}, 0},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.point.x << ", " << probe.point.y << ", " << probe.point.z);
        EXPECT_EQ(DoSimplePointCollision(&probe.point, CTYPE_SOLID), probe.hits);
        // Entry 0 describes this probe only when something was hit. A point has no leading face,
        // so sides stays 0.
        if (probe.hits) {
            EXPECT_EQ(gCollisionList[0].objectPtr, cube);
            EXPECT_EQ(gCollisionList[0].sides, 0);
            EXPECT_EQ(gCollisionList[0].type, COLLISION_TYPE_OBJ);
        }
    }
}

TEST_F(CollisionFixture, PointQueryTargets)
{
    const TQ3Point3D point{0, 50, 0};
    ObjNode* enemy = MakeBoxNode(5, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, SIDE_BITS_ALL);
    // These nodes share the enemy's box, so position cannot exclude them. Each differs in one
    // property: type, side bits, status, box count or slot.
    MakeBoxNode(6, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_SOLID, SIDE_BITS_ALL);
    MakeBoxNode(7, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, 0);
    MakeBoxNode(8, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, SIDE_BITS_ALL)->StatusBits |= STATUS_NO_COLLISION;
    MakeBoxNode(9, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, SIDE_BITS_ALL)->NumCollisionBoxes = 0;
    MakeBoxNode(3000, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, SIDE_BITS_ALL);
    // Touch bits alone, without the solid sides, are enough to be found.
    ObjNode* touch = MakeBoxNode(10, {0, 0, 0}, {50, 50, 0, 100}, CTYPE_ENEMY, SIDE_BITS_TOUCH);

    // Hits come in list order, slot 5 before slot 10.
    EXPECT_EQ(DoSimplePointCollision(&point, CTYPE_ENEMY), 2);
    EXPECT_EQ(gCollisionList[0].objectPtr, enemy);
    EXPECT_EQ(gCollisionList[1].objectPtr, touch);

    // A new query starts an empty list.
    const TQ3Point3D away{1000, 0, 0};
    EXPECT_EQ(DoSimplePointCollision(&away, CTYPE_ENEMY), 0);
    EXPECT_EQ(gNumCollisions, 0);
}

// The search compares its distance in x and z with SpecialF[5], so each node carries its own
// reach.
ObjNode* MakePickUp(int16_t slot, TQ3Point3D at, float reach)
{
    ObjNode* node = CollisionFixture::MakeBoxNode(slot, at, {15, 15, -7, 10}, CTYPE_PICKUP | CTYPE_SOLID,
                                                  SIDE_BITS_TOUCH);
    node->SpecialF[5] = reach;
    return node;
}

TEST_F(CollisionFixture, FindObjectNearPointTakesTheFirstPickUpWithinReach)
{
    const TQ3Point3D point{0, 500, 0};  // height plays no part
    EXPECT_EQ(FindObjectNearPoint(&point), nullptr);

    ObjNode* far = MakePickUp(10, {100, 0, 0}, 99.9f);
    EXPECT_EQ(FindObjectNearPoint(&point), nullptr);
    far->SpecialF[5] = 100.0f;  // reach equal to the distance is enough
    EXPECT_EQ(FindObjectNearPoint(&point), far);

    // Quick distance: 40 + 0.375 x 30 = 51.25.
    ObjNode* nearer = MakePickUp(5, {30, 0, 40}, 51.25f);
    // Both are in reach now; slot 5 precedes slot 10 although it was created later.
    EXPECT_EQ(FindObjectNearPoint(&point), nearer);  // first in list order
    // The straight distance is 50, so a reach of 51 fails only because the quick distance gives
    // 51.25.
    nearer->SpecialF[5] = 51.0f;
    EXPECT_EQ(FindObjectNearPoint(&point), far);

    // With reach out of the question, each change below is the sole reason for skipping this node.
    nearer->SpecialF[5] = 1000.0f;
    nearer->StatusBits |= STATUS_NO_COLLISION;
    EXPECT_EQ(FindObjectNearPoint(&point), far);
    nearer->StatusBits = 0;
    nearer->CBits = 0;  // a held object keeps no collision bits
    EXPECT_EQ(FindObjectNearPoint(&point), far);
    // Side bits are restored so that only the lacking CTYPE_PICKUP excludes it.
    nearer->CBits = SIDE_BITS_TOUCH;
    nearer->CType = CTYPE_SOLID;
    EXPECT_EQ(FindObjectNearPoint(&point), far);

    far->Slot = 3000;  // not reached (the list stays ordered: it is the last node)
    EXPECT_EQ(FindObjectNearPoint(&point), nullptr);
}

}  // namespace
