/*
 * Does the vector, angle and plane arithmetic of the gameplay code. Points are row vectors
 * multiplied from the left, so the translation sits in the matrix's fourth row. Headings go from
 * CalcYAngleFromPointToPoint through WrapAngle into TurnObjectTowardTarget, which also reads the
 * frame time and is the one function here that changes a node. CalcTrianglePlane builds the planes
 * in the form IntersectSegmentWithPlane expects, with normal . point equal to the constant on the
 * plane.
 */
#include "app/MathUtils.h"

#include "app/FrameClock.h"
#include "objects/ObjNode.h"

#include <cmath>

namespace {

// Smallest normal float: added to a length before dividing so that zero stays zero.
constexpr float kMinNormalFloat = 1.1754944e-38f;
constexpr float kOneOverTwoPi = 0.15915494f;
constexpr double kHalfPiAsFloat = 1.5707963705062866;

bool PointsWithin(const TQ3Point3D* p, const TQ3Point3D* q, double tolerance)
{
    return std::fabs(p->x - q->x) < tolerance && std::fabs(p->y - q->y) < tolerance &&
           std::fabs(p->z - q->z) < tolerance;
}

// Stops at 0 so that friction cannot reverse the motion: 0.3 with friction 0.5 gives 0, not -0.2.
float ApplyFrictionToComponent(float value, float friction)
{
    if (value < 0.0f) {
        value += friction;
        if (value > 0.0f)
            value = 0.0f;
    } else if (value > 0.0f) {
        value -= friction;
        if (value < 0.0f)
            value = 0.0f;
    }
    return value;
}

}  // namespace

TQ3Matrix4x4* Q3Matrix4x4_Multiply(const TQ3Matrix4x4* a, const TQ3Matrix4x4* b, TQ3Matrix4x4* result)
{
    // Built apart from the result, because writing straight into a or b would spoil values that
    // later sums still need.
    TQ3Matrix4x4 product;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += a->value[i][k] * b->value[k][j];
            product.value[i][j] = sum;
        }
    }
    *result = product;
    return result;
}

TQ3Matrix4x4* Q3Matrix4x4_SetRotate_XYZ(TQ3Matrix4x4* matrix, float angleX, float angleY, float angleZ)
{
    const float cx = std::cos(angleX), sx = std::sin(angleX);
    const float cy = std::cos(angleY), sy = std::sin(angleY);
    const float cz = std::cos(angleZ), sz = std::sin(angleZ);
    float(*m)[4] = matrix->value;

    // Each row is where one axis ends up. With only angleY = pi/2 the first row is (0, 0, -1), so
    // the x axis turns to -z.
    m[0][0] = cz * cy;
    m[0][1] = sz * cy;
    m[0][2] = -sy;
    m[0][3] = 0.0f;

    m[1][0] = sy * sx * cz - sz * cx;
    m[1][1] = sy * sx * sz + cz * cx;
    m[1][2] = cy * sx;
    m[1][3] = 0.0f;

    m[2][0] = sy * cx * cz + sz * sx;
    m[2][1] = sy * cx * sz - cz * sx;
    m[2][2] = cy * cx;
    m[2][3] = 0.0f;

    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
    return matrix;
}

TQ3Point3D* Q3Point3D_Transform(const TQ3Point3D* point, const TQ3Matrix4x4* matrix, TQ3Point3D* result)
{
    // Copied first, so that storing the result cannot disturb the input when both are the same
    // point.
    const float x = point->x, y = point->y, z = point->z;
    const float(*m)[4] = matrix->value;

    float rx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    float ry = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    float rz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const float rw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];

    // Affine matrices give w = 1; a projective one needs the divide.
    if (rw != 0.0f && rw != 1.0f) {
        rx /= rw;
        ry /= rw;
        rz /= rw;
    }
    result->x = rx;
    result->y = ry;
    result->z = rz;
    return result;
}

// Saves the square root at the price of accuracy: differences of 3 and 4 give 4 + 0.375 * 3 =
// 5.125 instead of 5. The result lies between about 3% below and 7% above the true distance.
float CalcQuickDistance(float x1, float z1, float x2, float z2)
{
    const float dx = std::fabs(x1 - x2);
    const float dz = std::fabs(z1 - z2);
    if (dx > dz)
        return dx + 0.375f * dz;
    return dz + 0.375f * dx;
}

float WrapAngle(float angle)
{
    // Truncation drops whole turns toward 0, so a negative angle stays negative and needs one more
    // turn: 7 becomes 0.717, while -7 becomes -0.717 and then 5.566.
    float wrapped = angle - std::trunc(angle * kOneOverTwoPi) * kTwoPi;
    if (angle < 0.0f)
        wrapped += kTwoPi;
    // Near a multiple of 2pi the float product can round to the next integer, or a
    // tiny negative angle plus 2pi can round to 2pi itself; fold those back so the
    // result really lies in [0, 2pi).
    if (wrapped < 0.0f)
        wrapped += kTwoPi;
    if (wrapped >= kTwoPi)
        wrapped -= kTwoPi;
    return wrapped;
}

float CalcYAngleFromPointToPoint(float fromX, float fromZ, float toX, float toZ)
{
    // From (0, 0) to (-10, 0) the arc tangent is 0, so a is -pi/2, which wraps to 4.712. Taking
    // that from 2pi leaves 1.571, the heading that faces -x.
    const double a = std::atan2(double(fromZ - toZ), double(fromX - toX)) - kHalfPiAsFloat;
    const float angle = kTwoPi - WrapAngle(float(a));
    // Facing exactly along -z wraps to 0, and 2pi - 0 is the same heading as 0.
    return angle >= kTwoPi ? angle - kTwoPi : angle;
}

float TurnObjectTowardTarget(ObjNode* theNode, float x, float z, float turnSpeed, bool useTargetOffset)
{
    if (useTargetOffset) {
        x += theNode->TargetOffset.x;
        z += theNode->TargetOffset.z;
    }

    const float wanted = CalcYAngleFromPointToPoint(theNode->Coord.x, theNode->Coord.z, x, z);
    float rot = theNode->Rot.y;

    if (turnSpeed != 0.0f) {
        // The turn speed is in radians per second: 2 at 60 frames per second allows 0.033 per
        // frame. From 0.1 toward 6.2 the difference of 6.1 is over half a turn, so the node turns
        // down through 0 and is wrapped.
        const float step = turnSpeed * gFramesPerSecondFrac;
        const float diff = wanted - rot;
        if (diff > step) {
            rot += (diff > kPi) ? -step : step;  // past half a turn the other way is shorter
        } else if (diff < -step) {
            rot += (diff < -kPi) ? step : -step;
        } else {
            // Within one step the heading snaps to the target, otherwise it would swing back and
            // forth around it.
            rot = wanted;
        }
        rot = WrapAngle(rot);
        theNode->Rot.y = rot;
    }
    // This is the plain difference of the two angles, not the shorter arc: 0.1 against 6.2 gives
    // 6.1. With turnSpeed 0 the node is left as it is and only measured.
    return std::fabs(wanted - rot);
}

// The amount is taken off as given, with no frame time applied here. Each axis loses it
// separately, so the direction can change: (3, 1) with friction 1 becomes (2, 0). The y component
// is left alone.
void ApplyFrictionToDeltas(float friction, TQ3Vector3D* delta)
{
    delta->x = ApplyFrictionToComponent(delta->x, friction);
    delta->z = ApplyFrictionToComponent(delta->z, friction);
}

void FastNormalizeVector(float x, float y, float z, TQ3Vector3D* result)
{
    const float length = std::sqrt(x * x + y * y + z * z) + kMinNormalFloat;
    result->x = x / length;
    result->y = y / length;
    result->z = z / length;
}

void CalcTrianglePlane(TQ3PlaneEquation* plane, const TQ3Point3D* p1, const TQ3Point3D* p2, const TQ3Point3D* p3)
{
    const float ux = p3->x - p2->x, uy = p3->y - p2->y, uz = p3->z - p2->z;
    const float vx = p3->x - p1->x, vy = p3->y - p1->y, vz = p3->z - p1->z;

    // The corner order decides the side the normal points to: (0,0,0), (1,0,0), (0,0,1) give +y,
    // and swapping two corners gives -y. Corners whose cross product is zero give a zero normal.
    FastNormalizeVector(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx, &plane->normal);
    plane->constant = plane->normal.x * p3->x + plane->normal.y * p3->y + plane->normal.z * p3->z;
}

bool IntersectSegmentWithPlane(const TQ3PlaneEquation* plane, const TQ3Point3D* a, const TQ3Point3D* b,
                               TQ3Point3D* result)
{
    const TQ3Vector3D& n = plane->normal;
    // With a unit normal these are the signed distances of the two ends from the plane. For the
    // plane y = 2, ends at y = 5 and y = 1 give 3 and -1.
    const float u = n.x * a->x + n.y * a->y + n.z * a->z - plane->constant;
    const float v = n.x * b->x + n.y * b->y + n.z * b->z - plane->constant;
    if ((u < 0.0f) == (v < 0.0f))
        return false;

    const float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
    const float denominator = n.x * dx + n.y * dy + n.z * dz;
    if (denominator == 0.0f)
        return false;

    // In that example the denominator is -4 and t is 0.75, so y = 5 - 0.75 * 4 = 2. When the
    // function returns false the result is not written.
    const float t = -u / denominator;
    result->x = a->x + t * dx;
    result->y = a->y + t * dy;
    result->z = a->z + t * dz;
    return true;
}

bool PointsAreClose(const TQ3Point3D* p, const TQ3Point3D* q)
{
    return PointsWithin(p, q, 0.001);
}

// Points 0.01 apart on one axis are near but not close.
bool PointsAreNear(const TQ3Point3D* p, const TQ3Point3D* q)
{
    return PointsWithin(p, q, 0.02);
}
