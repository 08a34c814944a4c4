/*
 * Checks the matrix, angle, distance and plane helpers against values worked out by hand or built
 * from simpler steps. Local helpers build reference matrices and compare results within a
 * tolerance, and most tests loop over a table of cases. One convention runs through it: points are
 * row vectors multiplied from the left, and a heading a looks along (-sin a, 0, -cos a). The
 * turning tests also depend on the global gFramesPerSecondFrac, which their fixture sets before
 * and resets after each test.
 */
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "objects/ObjNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TQ3Matrix4x4 Identity()
{
    // The empty braces zero all sixteen entries; only the diagonal is then filled in.
    TQ3Matrix4x4 m{};
    for (int i = 0; i < 4; i++)
        m.value[i][i] = 1.0f;
    return m;
}

// Single-axis rotations in the row-vector convention.
TQ3Matrix4x4 RotateX(float a)
{
    TQ3Matrix4x4 m = Identity();
    float c = std::cos(a), s = std::sin(a);
    // With row vectors, row 1 is where the y axis ends up: (0, 1, 0) becomes (0, c, s). Swapping
    // the signs of the two sines would turn the other way.
    m.value[1][1] = c;
    m.value[1][2] = s;
    m.value[2][1] = -s;
    m.value[2][2] = c;
    return m;
}

TQ3Matrix4x4 RotateY(float a)
{
    TQ3Matrix4x4 m = Identity();
    float c = std::cos(a), s = std::sin(a);
    m.value[0][0] = c;
    // Row 2 sends +z to (s, 0, c), so -z goes to (-s, 0, -c). That is the heading convention the
    // angle tests use.
    m.value[0][2] = -s;
    m.value[2][0] = s;
    m.value[2][2] = c;
    return m;
}

TQ3Matrix4x4 RotateZ(float a)
{
    TQ3Matrix4x4 m = Identity();
    float c = std::cos(a), s = std::sin(a);
    // Row 0 sends the x axis to (c, s, 0), a turn from +x toward +y.
    m.value[0][0] = c;
    m.value[0][1] = s;
    m.value[1][0] = -s;
    m.value[1][1] = c;
    return m;
}

// Rows 1..16 so that every product entry is distinct.
TQ3Matrix4x4 Counting(float start)
{
    // Left uninitialized because the loops write all sixteen entries. The values are small whole
    // numbers, so products of two such matrices are exact in float and can be compared with no
    // tolerance.
    TQ3Matrix4x4 m;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m.value[i][j] = start + float(i * 4 + j);
    return m;
}

void ExpectMatrixNear(const TQ3Matrix4x4& actual, const TQ3Matrix4x4& expected, float tolerance)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(actual.value[i][j], expected.value[i][j], tolerance) << "[" << i << "][" << j << "]";
}

void ExpectPointNear(const TQ3Point3D& p, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

}  // namespace

// ---------------------------------------------------------------------------
// Matrices and points

TEST(MathMatrix, MultiplyMatchesHandProduct)
{
    // a holds 1 to 16 and b holds 17 to 32. The two entries checked come to 250 and 1470; a
    // transposed operand or swapped order would give other numbers.
    TQ3Matrix4x4 a = Counting(1), b = Counting(17), result;
    Q3Matrix4x4_Multiply(&a, &b, &result);
    // Row 0 of a is (1, 2, 3, 4); column 0 of b is (17, 21, 25, 29).
    EXPECT_EQ(result.value[0][0], 1 * 17 + 2 * 21 + 3 * 25 + 4 * 29);
    // Row 3 of a is (13..16); column 2 of b is (19, 23, 27, 31).
    EXPECT_EQ(result.value[3][2], 13 * 19 + 14 * 23 + 15 * 27 + 16 * 31);
}

// A multiply that wrote straight into its result would overwrite operand entries still needed for
// later sums. Each aliased call must therefore equal the product written to separate storage,
// exactly.
TEST(MathMatrix, MultiplyResultMayAliasEitherOperand)
{
    const TQ3Matrix4x4 a = Counting(1), b = Counting(17);
    TQ3Matrix4x4 expected;
    Q3Matrix4x4_Multiply(&a, &b, &expected);

    TQ3Matrix4x4 intoA = a;
    Q3Matrix4x4_Multiply(&intoA, &b, &intoA);
    ExpectMatrixNear(intoA, expected, 0.0f);

    TQ3Matrix4x4 intoB = b;
    Q3Matrix4x4_Multiply(&a, &intoB, &intoB);
    ExpectMatrixNear(intoB, expected, 0.0f);

    // The hardest case: both operands and the result are the same matrix.
    TQ3Matrix4x4 square = a, squareExpected;
    Q3Matrix4x4_Multiply(&a, &a, &squareExpected);
    Q3Matrix4x4_Multiply(&square, &square, &square);
    ExpectMatrixNear(square, squareExpected, 0.0f);
}

TEST(MathMatrix, RotateXYZIsProductOfSingleAxisRotations)
{
    // The single-angle rows isolate one axis each. The last two rows turn about all three, where
    // the order of the rotations matters.
    const float angles[][3] = {
        {0.0f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}, {0.0f, 1.1f, 0.0f}, {0.0f, 0.0f, -2.0f},
        {0.5f, -1.2f, 2.7f}, {3.0f, 0.1f, -0.7f},
    };
    for (const auto& a : angles) {
        TQ3Matrix4x4 xy, expected, actual;
        TQ3Matrix4x4 rx = RotateX(a[0]), ry = RotateY(a[1]), rz = RotateZ(a[2]);
        // For row vectors the leftmost matrix acts first, so this product rotates about x, then y,
        // then z.
        Q3Matrix4x4_Multiply(&rx, &ry, &xy);
        Q3Matrix4x4_Multiply(&xy, &rz, &expected);
        Q3Matrix4x4_SetRotate_XYZ(&actual, a[0], a[1], a[2]);
        SCOPED_TRACE(testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        ExpectMatrixNear(actual, expected, 1e-6f);
    }
}

TEST(MathMatrix, YRotationFacesAlongNegativeSinAndCos)
{
    // A node with Rot.y = a looks along (-sin a, 0, -cos a).
    for (float a : {0.0f, 0.4f, 1.5707964f, 2.5f, 4.0f}) {
        TQ3Matrix4x4 m;
        Q3Matrix4x4_SetRotate_XYZ(&m, 0.0f, a, 0.0f);
        // Transforming (0, 0, -1) picks out row 2 of the matrix, negated. At a quarter turn the
        // node looks along -x.
        TQ3Point3D forward = {0, 0, -1}, p;
        Q3Point3D_Transform(&forward, &m, &p);
        ExpectPointNear(p, -std::sin(a), 0.0f, -std::cos(a));
    }
}

TEST(MathMatrix, TransformAppliesRowVectorConvention)
{
    // Scale 2, 3, 4 then translate by (10, 20, 30): column 3 is (0, 0, 0, 1), so no divide.
    TQ3Matrix4x4 m{};
    m.value[0][0] = 2;
    m.value[1][1] = 3;
    m.value[2][2] = 4;
    m.value[3][0] = 10;
    m.value[3][1] = 20;
    m.value[3][2] = 30;
    m.value[3][3] = 1;
    TQ3Point3D p = {1, 1, 1}, result;
    Q3Point3D_Transform(&p, &m, &result);
    // Whole numbers allow a zero tolerance: 1 * 2 + 10 = 12, 1 * 3 + 20 = 23, 1 * 4 + 30 = 34.
    ExpectPointNear(result, 12, 23, 34, 0);

    // Result may be the input point.
    Q3Point3D_Transform(&p, &m, &p);
    ExpectPointNear(p, 12, 23, 34, 0);
}

TEST(MathMatrix, TransformDividesByWOnlyWhenItIsNeitherZeroNorOne)
{
    struct Case {
        float m23, m33;         // w' = z * m23 + m33 for the identity's x, y, z part
        float x, y, z;          // expected
    } cases[] = {
        {0.0f, 1.0f, 2, 4, 6},            // affine
        {0.5f, 0.0f, 2.0f / 3, 4.0f / 3, 2},  // w' = 3: projected
        {0.0f, 0.0f, 2, 4, 6},            // w' = 0: left undivided
        {1.0f, -5.0f, 2, 4, 6},           // w' = 1 after the sum: no divide
        {0.0f, 2.0f, 1, 2, 3},            // w' = 2
    };
    for (const Case& c : cases) {
        TQ3Matrix4x4 m = Identity();
        // The other two entries of column 3 stay zero, so x and y add nothing and w' is 6 * m23 +
        // m33. For the second row that is 6 * 0.5 + 0 = 3, which turns (2, 4, 6) into (2/3, 4/3,
        // 2).
        m.value[2][3] = c.m23;
        m.value[3][3] = c.m33;
        TQ3Point3D p = {2, 4, 6}, result;
        Q3Point3D_Transform(&p, &m, &result);
        SCOPED_TRACE(testing::Message() << "m23 " << c.m23 << " m33 " << c.m33);
        ExpectPointNear(result, c.x, c.y, c.z);
    }
}

// ---------------------------------------------------------------------------
// Distances and angles

TEST(MathGeometry, QuickDistanceAddsThreeEighthsOfTheSmallerAxis)
{
    // The estimate is the larger difference plus 0.375 of the smaller: for 3 and 4, 4 + 1.125 =
    // 5.125, where the true distance is 5. Equal differences of 2 give 2 + 0.75 = 2.75.
    struct Case {
        float x1, z1, x2, z2, expected;
    } cases[] = {
        {0, 0, 3, 4, 5.125f},  // dz larger
        {0, 0, 4, 3, 5.125f},  // dx larger
        {3, 4, 0, 0, 5.125f},  // order does not matter
        {-2, 5, 2, 5, 4.0f},
        {0, 0, 2, 2, 2.75f},   // equal differences
        {1, 1, 1, 1, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalcQuickDistance(c.x1, c.z1, c.x2, c.z2), c.expected)
            << c.x1 << "," << c.z1 << " -> " << c.x2 << "," << c.z2;
}

TEST(MathGeometry, WrapAngleBringsIntoOneTurn)
{
    // The result lies in [0, 2pi). For example, 20 holds three whole turns, leaving about 1.15,
    // and -7 needs two turns added, giving about 5.57.
    struct Case {
        float angle, expected;
    } cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {7.0f, 7.0f - kTwoPi},
        {20.0f, 20.0f - 3 * kTwoPi},
        {-1.0f, kTwoPi - 1.0f},
        {-7.0f, 2 * kTwoPi - 7.0f},
        {kTwoPi, 0.0f},
        {-kTwoPi, 0.0f},  // would be 2pi itself without the fold-back
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapAngle(c.angle), c.expected, 2e-6f) << c.angle;
}

TEST(MathGeometry, WrapAngleStaysBelowTwoPiNearWholeTurns)
{
    // Float rounding of the turn count must not leave results at 2pi or below 0.
    for (int turns = -20; turns <= 20; turns++) {
        // The product is already rounded, so it may lie slightly to either side of the true
        // multiple. Stepping eight adjacent floats each way covers both sides of the boundary.
        float a = float(turns) * kTwoPi;
        float below = a, above = a;
        for (int step = 0; step < 8; step++) {
            below = std::nextafter(below, -1e9f);
            above = std::nextafter(above, 1e9f);
            for (float x : {a, below, above}) {
                float w = WrapAngle(x);
                EXPECT_GE(w, 0.0f) << x;
                EXPECT_LT(w, kTwoPi) << x;
            }
        }
    }
    // Adding 2pi to -1e-9 rounds to 2pi itself in float, which is outside the range, so tiny
    // negative angles need their own check.
    for (float tiny : {-1e-9f, -1e-30f, 1e-30f}) {
        EXPECT_GE(WrapAngle(tiny), 0.0f);
        EXPECT_LT(WrapAngle(tiny), kTwoPi);
    }
}

TEST(MathGeometry, YAngleFacesTheTarget)
{
    // Headings grow from -z toward -x, so a target at (-10, 0) is a quarter turn and one at (10,
    // 0) is three quarters.
    struct Case {
        float toX, toZ, expected;
    } cases[] = {
        {0, -10, 0.0f},            // straight along -z: exactly 0, not 2pi
        {-10, 0, kPi / 2},
        {0, 10, kPi},
        {10, 0, 3 * kPi / 2},
        {-10, -10, kPi / 4},
        {10, -10, 7 * kPi / 4},
    };
    for (const Case& c : cases) {
        float a = CalcYAngleFromPointToPoint(0, 0, c.toX, c.toZ);
        EXPECT_NEAR(a, c.expected, 1e-5f) << c.toX << "," << c.toZ;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, kTwoPi);
    }

    // The heading (-sin a, -cos a) points from the start to the target.
    float a = CalcYAngleFromPointToPoint(100, 50, 103, 46);
    EXPECT_NEAR(-std::sin(a), 0.6f, 1e-5f);
    EXPECT_NEAR(-std::cos(a), -0.8f, 1e-5f);
}

class TurnTowardTarget : public ::testing::Test {
protected:
    // A turn step is turnSpeed times this global, so 0.1 makes a speed of 2 turn by 0.2 radians.
    // TearDown sets 0.25 so that later tests in the process don't inherit 0.1.
    void SetUp() override { gFramesPerSecondFrac = 0.1f; }
    void TearDown() override { gFramesPerSecondFrac = 0.25f; }

    // A target 100 units away from the origin in the direction of heading a.
    static void TargetAt(float a, float& x, float& z)
    {
        // The inverse of CalcYAngleFromPointToPoint from the origin, up to rounding.
        x = -std::sin(a) * 100.0f;
        z = -std::cos(a) * 100.0f;
    }

    ObjNode node{};
};

TEST_F(TurnTowardTarget, StepsTheShorterWayOrSnaps)
{
    // An expectedRot of -1 marks a snap, where the result must be the wanted angle itself.
    // Otherwise it is the start plus or minus 0.2, wrapped: 0.1 - 0.2 = -0.1 becomes 2pi - 0.1.
    struct Case {
        const char* name;
        float rot, wanted, turnSpeed;
        float expectedRot;  // relative offsets are applied to the exact wanted angle below
    } cases[] = {
        // step = turnSpeed x 0.1
        {"forward", 1.0f, 2.0f, 2.0f, 1.2f},
        {"backward", 2.0f, 1.0f, 2.0f, 1.8f},
        {"down through 0", 0.1f, 6.2f, 2.0f, kTwoPi - 0.1f},
        {"up through 2pi", 6.2f, 0.1f, 2.0f, 6.4f - kTwoPi},
        {"snap within a step", 1.0f, 1.15f, 2.0f, -1.0f},
        {"snap just below", 1.15f, 1.0f, 2.0f, -1.0f},
    };
    for (const Case& c : cases) {
        float x, z;
        TargetAt(c.wanted, x, z);
        // Going through x and z loses a little precision, so the wanted angle is computed again
        // from the point the turn will see instead of using the table value.
        const float wanted = CalcYAngleFromPointToPoint(0, 0, x, z);
        const float expectedRot = c.expectedRot < 0 ? wanted : c.expectedRot;

        node.Rot.y = c.rot;
        float remaining = TurnObjectTowardTarget(&node, x, z, c.turnSpeed, false);
        EXPECT_NEAR(node.Rot.y, expectedRot, 1e-5f) << c.name;
        // The return value is the plain difference left after the turn, without wrapping.
        EXPECT_NEAR(remaining, std::fabs(wanted - node.Rot.y), 1e-6f) << c.name;
        EXPECT_GE(node.Rot.y, 0.0f) << c.name;
        EXPECT_LT(node.Rot.y, kTwoPi) << c.name;
    }
}

TEST_F(TurnTowardTarget, ZeroTurnSpeedLeavesRotationAndReportsFullDifference)
{
    float x, z;
    TargetAt(6.2f, x, z);
    node.Rot.y = 0.1f;
    float remaining = TurnObjectTowardTarget(&node, x, z, 0.0f, false);
    EXPECT_EQ(node.Rot.y, 0.1f);
    // 6.2 - 0.1 = 6.1, though the way through 0 is only about 0.18.
    EXPECT_NEAR(remaining, 6.1f, 1e-5f);  // not the short way round
}

TEST_F(TurnTowardTarget, TargetOffsetIsAddedOnlyWhenAsked)
{
    // The offset moves the target from (5, -5) to (-15, 5), level with the node in z. A speed of
    // 1000 gives a step of 100 radians, more than any difference, so both calls snap to their
    // target.
    node.Coord = {5, 0, 5};
    node.TargetOffset = {-20, 10};
    // Target straight along -z; with the offset it lies along -x.
    TurnObjectTowardTarget(&node, 5, -5, 1000.0f, false);
    EXPECT_NEAR(node.Rot.y, 0.0f, 1e-6f);
    float remaining = TurnObjectTowardTarget(&node, 5, -5, 1000.0f, true);
    EXPECT_NEAR(node.Rot.y, kPi / 2, 1e-5f);
    EXPECT_EQ(remaining, 0.0f);
}

// ---------------------------------------------------------------------------
// Friction, vectors and planes

TEST(MathGeometry, FrictionMovesXAndZTowardZeroWithoutOvershoot)
{
    // Friction is taken off the size of x and z separately, stopping at 0: with 1, (3, -2) becomes
    // (2, -1), and with 5 both reach 0. The y value passes through unchanged.
    struct Case {
        float friction;
        TQ3Vector3D in, out;
    } cases[] = {
        {5, {3, 7, -2}, {0, 7, 0}},
        {1, {3, 7, -2}, {2, 7, -1}},
        {3, {-10, -4, 10}, {-7, -4, 7}},
        {1, {0, 5, 0}, {0, 5, 0}},
        {2, {2, 0, -2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TQ3Vector3D v = c.in;
        ApplyFrictionToDeltas(c.friction, &v);
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
        EXPECT_FLOAT_EQ(v.z, c.out.z);
    }
}

TEST(MathGeometry, NormalizeKeepsZeroVectorZero)
{
    TQ3Vector3D v;
    // A 3-4-5 triangle, so the length is exactly 5.
    FastNormalizeVector(3, 0, -4, &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);

    // A zero vector has no direction, and dividing by its length would give NaN.
    FastNormalizeVector(0, 0, 0, &v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(MathGeometry, TrianglePlaneFollowsWindingAndContainsPoints)
{
    TQ3PlaneEquation plane;
    TQ3Point3D p1 = {0, 5, 0}, p2 = {1, 5, 0}, p3 = {0, 5, 1};
    CalcTrianglePlane(&plane, &p1, &p2, &p3);
    // The normal points along (p3 - p1) x (p2 - p1), here +y. The constant is the normal dotted
    // with a point of the plane, so reversing the winding flips both signs.
    EXPECT_FLOAT_EQ(plane.normal.y, 1.0f);
    EXPECT_FLOAT_EQ(plane.constant, 5.0f);

    CalcTrianglePlane(&plane, &p2, &p1, &p3);  // reversed winding
    EXPECT_FLOAT_EQ(plane.normal.y, -1.0f);
    EXPECT_FLOAT_EQ(plane.constant, -5.0f);

    // A tilted triangle, where no component of the normal drops out. It must have unit length, and
    // all three corners must satisfy normal · p = constant.
    TQ3Point3D a = {1, 2, 3}, b = {4, -1, 2}, c = {0, 7, -5};
    CalcTrianglePlane(&plane, &a, &b, &c);
    const TQ3Vector3D& n = plane.normal;
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-6f);
    for (const TQ3Point3D& p : {a, b, c})
        EXPECT_NEAR(n.x * p.x + n.y * p.y + n.z * p.z, plane.constant, 1e-5f);
}

TEST(MathGeometry, SegmentPlaneIntersection)
{
    // Points on the plane count with the side above it, so a hit needs one end below and the other
    // on or above. That is why a start on the plane hits when the segment goes down and misses
    // when it goes up.
    const TQ3PlaneEquation plane = {{0, 1, 0}, 5};  // y = 5
    struct Case {
        const char* name;
        TQ3Point3D a, b;
        bool hits;
        TQ3Point3D point;
    } cases[] = {
        {"crosses upward", {1, 0, 2}, {3, 10, 2}, true, {2, 5, 2}},
        {"crosses downward", {0, 8, 0}, {0, 2, 6}, true, {0, 5, 3}},
        {"both above", {0, 6, 0}, {0, 7, 0}, false, {}},
        {"both below", {0, 1, 0}, {5, 4, 0}, false, {}},
        {"parallel above", {0, 6, 0}, {9, 6, 9}, false, {}},
        {"lying in the plane", {0, 5, 0}, {9, 5, 9}, false, {}},
        {"start on the plane, end above", {0, 5, 0}, {0, 9, 0}, false, {}},
        {"start on the plane, end below", {3, 5, 0}, {3, 0, 0}, true, {3, 5, 0}},
        {"ends on the plane from below", {0, 0, 0}, {0, 5, 4}, true, {0, 5, 4}},
    };
    for (const Case& c : cases) {
        // The filler lies far from every expected point, so a reported hit that never wrote its
        // result fails the comparison.
        TQ3Point3D result = {-99, -99, -99};
        EXPECT_EQ(IntersectSegmentWithPlane(&plane, &c.a, &c.b, &result), c.hits) << c.name;
        if (c.hits) {
            SCOPED_TRACE(c.name);
            ExpectPointNear(result, c.point.x, c.point.y, c.point.z);
        }
    }
}

TEST(MathGeometry, PointComparisonsAreStrictPerAxis)
{
    // Each axis is tested on its own, so two axes at 0.0009 still count as close. The 0.02f row
    // passes against the double limit 0.02; a strict comparison with the float 0.02f would reject
    // it.
    struct Case {
        TQ3Point3D offset;
        bool close, near;
    } cases[] = {
        {{0, 0, 0}, true, true},
        {{0.0009f, 0, 0}, true, true},
        {{0, -0.0009f, 0.0009f}, true, true},
        {{0.001f, 0, 0}, false, true},  // 0.001f is just above 0.001
        {{0, 0, -0.001f}, false, true},
        {{0, 0.019f, 0}, false, true},
        {{0, 0.02f, 0}, false, true},  // 0.02f is just below 0.02
        {{0, 0, 0.0201f}, false, false},
        {{5, 0, 0}, false, false},
    };
    const TQ3Point3D p = {0, 0, 0};
    for (const Case& c : cases) {
        EXPECT_EQ(PointsAreClose(&p, &c.offset), c.close) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
        // The points are swapped compared with the line above, so the table also covers the offset
        // as first argument.
        EXPECT_EQ(PointsAreNear(&c.offset, &p), c.near) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    }
}
