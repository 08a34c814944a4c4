// Box against box: swept sides on each face, masks and solid faces, the push-out and
// what it does to the velocity, and movers fast enough to tunnel.
#include "CollisionTestSupport.h"

#include <cctype>
#include <string>

namespace {

using CollisionTest::BoxSize;
using CollisionTest::CollisionFixture;

constexpr BoxSize kCube{50, 50, 0, 100};      // x, z -50..50, y 0..100
constexpr BoxSize kSlabX{5, 50, 0, 100};      // thin along x: -5..5
constexpr BoxSize kPlatform{50, 50, 0, 4};    // thin along y: 0..4

// Separate bits, so a corner hit can be written as kX | kZ.
constexpr int kX = 1, kY = 2, kZ = 4;  // velocity components the push-out stops

// One frame of movement and its expected result. Sides are named from the mover, so meeting the
// target's left face gives SIDE_BITS_RIGHT. The end position leaves one unit of space: the mover
// reaches 10 to each side, so against a face at -50 it stops at -50 - 1 - 10 = -61. Its y is its
// bottom, so it lands at 101 on a top at 100, but stops at 0 - 1 - 20 = -21 under a bottom at 0.
struct BoxCase {
    const char* name;
    BoxSize target;
    uint32_t cBits;
    uint32_t mask;
    float targetDeltaX;
    TQ3Point3D from, to;
    int records;
    uint16_t sides;
    TQ3Point3D end;
    int stopped;
    bool standsOn;
};

// Mover: 20 x 20 x 20, bottom at its y. Target at the origin.
const BoxCase kBoxCases[] = {
    {"right face from the left", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-70, 40, 0}, {-45, 40, 0}, 1,
     SIDE_BITS_RIGHT, {-61, 40, 0}, kX, false},
    {"left face from the right", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {70, 40, 0}, {45, 40, 0}, 1,
     SIDE_BITS_LEFT, {61, 40, 0}, kX, false},
    {"front face from behind", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {0, 40, -70}, {0, 40, -45}, 1,
     SIDE_BITS_FRONT, {0, 40, -61}, kZ, false},
    {"back face from in front", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {0, 40, 70}, {0, 40, 45}, 1,
     SIDE_BITS_BACK, {0, 40, 61}, kZ, false},
    {"landing on top", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {0, 110, 0}, {0, 95, 0}, 1, SIDE_BITS_BOTTOM,
     {0, 101, 0}, kY, true},
    {"head against the bottom", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {0, -30, 0}, {0, -15, 0}, 1,
     SIDE_BITS_TOP, {0, -21, 0}, kY, false},
    {"already inside at the start", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-45, 40, 0}, {-40, 40, 0}, 0, 0,
     {-40, 40, 0}, 0, false},
    {"corner: two faces at once", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-70, 40, -70}, {-45, 40, -45}, 1,
     SIDE_BITS_RIGHT | SIDE_BITS_FRONT, {-61, 40, -61}, kX | kZ, false},
    {"passing beside a corner", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-70, 40, -70}, {-45, 40, -75}, 0, 0,
     {-45, 40, -75}, 0, false},
    {"mask without the target's type", kCube, SIDE_BITS_ALL, CTYPE_ENEMY, 0, {-70, 40, 0}, {-45, 40, 0}, 0, 0,
     {-45, 40, 0}, 0, false},
    {"only the left face solid, from the left", kCube, SIDE_BITS_LEFT, CTYPE_SOLID, 0, {-70, 40, 0},
     {-45, 40, 0}, 1, SIDE_BITS_RIGHT, {-61, 40, 0}, kX, false},
    {"only the left face solid, from the right", kCube, SIDE_BITS_LEFT, CTYPE_SOLID, 0, {70, 40, 0},
     {45, 40, 0}, 0, 0, {45, 40, 0}, 0, false},
    {"only the top solid, walking in from the side", kCube, SIDE_BITS_TOP, CTYPE_SOLID, 0, {-70, 40, 0},
     {-45, 40, 0}, 0, 0, {-45, 40, 0}, 0, false},
    {"touch-only target: a record without sides or push", kCube, SIDE_BITS_TOUCH, CTYPE_SOLID, 0, {-70, 40, 0},
     {-45, 40, 0}, 1, 0, {-45, 40, 0}, 0, false},
    {"touch-only target already overlapping", kCube, SIDE_BITS_TOUCH, CTYPE_SOLID, 0, {-40, 40, 0},
     {-35, 40, 0}, 1, 0, {-35, 40, 0}, 0, false},
    {"target moving along with the mover", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 25, {-70, 40, 0}, {-45, 40, 0},
     0, 0, {-45, 40, 0}, 0, false},
    {"target moving towards the mover", kCube, SIDE_BITS_ALL, CTYPE_SOLID, -100, {-70, 40, 0}, {-45, 40, 0}, 1,
     SIDE_BITS_RIGHT, {-61, 40, 0}, kX, false},
    // Tunnelling: a fast frame must not carry the mover into or through a solid.
    {"deep into the target in one frame", kCube, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-70, 40, 0}, {0, 40, 0}, 1,
     SIDE_BITS_RIGHT, {-61, 40, 0}, kX, false},
    {"face past the far side of a thin target", kSlabX, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-30, 40, 0},
     {0, 40, 0}, 1, SIDE_BITS_RIGHT, {-16, 40, 0}, kX, false},
    {"right through a thin target", kSlabX, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-30, 40, 0}, {40, 40, 0}, 1,
     SIDE_BITS_RIGHT, {-16, 40, 0}, kX, false},
    {"right through a thin target from the other side", kSlabX, SIDE_BITS_ALL, CTYPE_SOLID, 0, {30, 40, 0},
     {-40, 40, 0}, 1, SIDE_BITS_LEFT, {16, 40, 0}, kX, false},
    {"falling through a thin platform", kPlatform, SIDE_BITS_ALL, CTYPE_SOLID, 0, {0, 30, 0}, {0, -40, 0}, 1,
     SIDE_BITS_BOTTOM, {0, 5, 0}, kY, true},
    {"passing beside a thin target", kSlabX, SIDE_BITS_ALL, CTYPE_SOLID, 0, {-30, 40, 70}, {40, 40, 70}, 0, 0,
     {40, 40, 70}, 0, false},
};

class BoxCollision : public CollisionFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxCollision, SidesAndPushOut)
{
    const BoxCase& c = GetParam();
    ObjNode* target = MakeBoxNode(50, {0, 0, 0}, c.target, CTYPE_SOLID, c.cBits);
    // The target itself is not moved here; its Delta tells the collision code how it travelled
    // during the frame. The path from -70 to -45 hits a target at rest but gives no record when
    // the target's Delta.x is 25.
    target->Delta.x = c.targetDeltaX;
    ObjNode* mover = MakeMover(c.from);

    const uint8_t sides = MoveAndCollide(mover, c.to, c.mask);

    // A fatal check, because entry 0 of the list is read next and means something only if a record
    // was made.
    ASSERT_EQ(gNumCollisions, c.records);
    if (c.records) {
        EXPECT_EQ(gCollisionList[0].type, COLLISION_TYPE_OBJ);
        EXPECT_EQ(gCollisionList[0].objectPtr, target);
        EXPECT_EQ(gCollisionList[0].sides, c.sides);
    }
    // With a single target the returned sides equal those of its record; a touch-only target has a
    // record and yet returns 0.
    EXPECT_EQ(sides, c.sides);
    EXPECT_FLOAT_EQ(gCoord.x, c.end.x);
    EXPECT_FLOAT_EQ(gCoord.y, c.end.y);
    EXPECT_FLOAT_EQ(gCoord.z, c.end.z);
    // A velocity component is zeroed only on an axis that was pushed and otherwise keeps its 100.
    // The corner case loses x and z but keeps y.
    EXPECT_FLOAT_EQ(gDelta.x, (c.stopped & kX) ? 0.0f : 100.0f);
    EXPECT_FLOAT_EQ(gDelta.y, (c.stopped & kY) ? 0.0f : 100.0f);
    EXPECT_FLOAT_EQ(gDelta.z, (c.stopped & kZ) ? 0.0f : 100.0f);
    // StandingOn is set only by landing on top; side hits and a head bump leave it null.
    EXPECT_EQ(mover->StandingOn, c.standsOn ? target : nullptr);

    // Written back, the mover's box is clear of a solid target (one unit off its face).
    UpdateObject(mover);
    // Cases without sides are left out, since a touch-only target or one entered earlier may
    // rightly overlap the mover.
    if (c.sides) {
        const CollisionBox& n = mover->CollisionBoxes[0];
        const CollisionBox& t = target->CollisionBoxes[0];
        // A gap along one axis is enough to separate two boxes. The comparisons are strict, so
        // faces that merely touch do not count as apart.
        const bool apart = n.right < t.left || n.left > t.right || n.front < t.back || n.back > t.front ||
                           n.top < t.bottom || n.bottom > t.top;
        EXPECT_TRUE(apart);
    }
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores.
// Each run of other characters becomes one underscore, and a leading run is dropped: "corner: two
// faces at once" turns into "corner_two_faces_at_once".
std::string CaseName(const ::testing::TestParamInfo<BoxCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; p++) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxCollision, ::testing::ValuesIn(kBoxCases), CaseName);

// Each cube stands where the mover's path would hit it and is ruled out for a different reason, so
// a single exclusion that stops working shows up as a record.
TEST_F(CollisionFixture, NodesThatAreNeverTargets)
{
    ObjNode* mover = MakeMover({-70, 40, 0});
    // Without a type that matches the mask, the mover would be skipped for that reason and the
    // self test would prove nothing.
    mover->CType = CTYPE_SOLID;  // the mover never hits itself

    ObjNode* switchedOff = MakeSolidCube(50);
    switchedOff->StatusBits |= STATUS_NO_COLLISION;
    MakeSolidCube(50, 0);  // CBits 0: not solid to anything
    // A node chained to the mover counts as part of it and is not a target.
    mover->ChainNode = MakeSolidCube(60);
    MakeSolidCube(3000);  // scenery slots are never scanned
    ObjNode* noBox = MakeSolidCube(70);
    noBox->NumCollisionBoxes = 0;

    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_SOLID), 0);
    EXPECT_EQ(gNumCollisions, 0);
    EXPECT_FLOAT_EQ(gCoord.x, -45.0f);

    // The last slot scanned is 2999.
    ObjNode* last = MakeSolidCube(2999);
    // The mover ended at -45, inside the cube. It must be put back and its box updated, or it
    // would start the next move already overlapping and no face would be crossed.
    gCoord = {-70, 40, 0};
    UpdateObject(mover);
    EXPECT_EQ(MoveAndCollide(mover, {-45, 40, 0}, CTYPE_SOLID), SIDE_BITS_RIGHT);
    // The excluded cubes are still in place, so the one record also shows that they stay ignored.
    ASSERT_EQ(gNumCollisions, 1);
    EXPECT_EQ(gCollisionList[0].objectPtr, last);
}

TEST_F(CollisionFixture, LargerPushWinsOnAnAxisWhateverTheOrder)
{
    for (bool largerFirst : {false, true}) {
        // Clears the nodes of the previous pass, which used the same slots.
        DeleteAllObjects();
        // Both left faces are crossed; the deeper one (-50) needs the larger push.
        ObjNode* deep = MakeBoxNode(largerFirst ? 10 : 20, {0, 0, 0}, kCube, CTYPE_SOLID, SIDE_BITS_ALL);
        // Slots are scanned in ascending order, so swapping 10 and 20 swaps the order of the two
        // records.
        ObjNode* shallow = MakeBoxNode(largerFirst ? 20 : 10, {10, 0, 0}, kCube, CTYPE_SOLID, SIDE_BITS_ALL);
        ObjNode* mover = MakeMover({-70, 40, 0});

        EXPECT_EQ(MoveAndCollide(mover, {-35, 40, 0}, CTYPE_SOLID), SIDE_BITS_RIGHT);
        ASSERT_EQ(gNumCollisions, 2);
        EXPECT_EQ(gCollisionList[largerFirst ? 0 : 1].objectPtr, deep);
        EXPECT_EQ(gCollisionList[largerFirst ? 1 : 0].objectPtr, shallow);
        // The mover's right face ends at -25. Clearing the face at -50 takes a push of 26 and the
        // one at -40 a push of 16. Only the larger is applied, -35 - 26 = -61; adding them would
        // give -77.
        EXPECT_FLOAT_EQ(gCoord.x, -61.0f);  // right face at -51, left of both
    }
}

TEST_F(CollisionFixture, PushesOnDifferentAxesAddUp)
{
    // Landing on one box while walking into another.
    ObjNode* floor = MakeBoxNode(10, {0, -100, 0}, kCube, CTYPE_SOLID, SIDE_BITS_ALL);  // top at 0
    MakeBoxNode(20, {100, 0, 0}, kCube, CTYPE_SOLID, SIDE_BITS_ALL);                     // left face at 50
    ObjNode* mover = MakeMover({30, 5, 0});

    // The right face reaches 55 against a wall at 50, and the bottom reaches -5 against a floor at
    // 0. Each axis is corrected by itself: x to 50 - 1 - 10 = 39, y to 0 + 1 = 1.
    EXPECT_EQ(MoveAndCollide(mover, {45, -5, 0}, CTYPE_SOLID), SIDE_BITS_BOTTOM | SIDE_BITS_RIGHT);
    EXPECT_FLOAT_EQ(gCoord.x, 39.0f);
    EXPECT_FLOAT_EQ(gCoord.y, 1.0f);
    // The wall is hit in the same frame, but only the box landed on becomes StandingOn.
    EXPECT_EQ(mover->StandingOn, floor);
}

TEST_F(CollisionFixture, NodeWithoutABoxGetsNoRecords)
{
    MakeSolidCube();
    ObjNode* mover = MakeMover({-45, 40, 0});
    mover->NumCollisionBoxes = 0;
    // Leftovers as if from an earlier call: the count of 5 makes sure that the 0 checked below was
    // written by CollisionDetect itself.
    gCollisionList[0].sides = 0x3F;
    gNumCollisions = 5;
    gCoord = {-45, 40, 0};
    CollisionDetect(mover, CTYPE_SOLID);
    EXPECT_EQ(gNumCollisions, 0);
}

}  // namespace
