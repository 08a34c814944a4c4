// Matrix and point routines complementing the mesh value types, and the cheap
// geometry of the gameplay code. Angles are radians; an object with Rot.y = a
// faces along (-sin a, 0, -cos a).
#pragma once

#include "toolbox/Q3Types.h"

struct ObjNode;

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// result = a x b; result may be a or b.
TQ3Matrix4x4* Q3Matrix4x4_Multiply(const TQ3Matrix4x4* a, const TQ3Matrix4x4* b, TQ3Matrix4x4* result);

// Rotation about x, then y, then z (Rx x Ry x Rz in the row-vector convention).
TQ3Matrix4x4* Q3Matrix4x4_SetRotate_XYZ(TQ3Matrix4x4* matrix, float angleX, float angleY, float angleZ);

// result = point x matrix with w = 1, divided by the resulting w unless it is 0 or 1.
// result may be point.
TQ3Point3D* Q3Point3D_Transform(const TQ3Point3D* point, const TQ3Matrix4x4* matrix, TQ3Point3D* result);

// Cheap planar distance: the larger axis difference plus 0.375 times the smaller.
float CalcQuickDistance(float x1, float z1, float x2, float z2);

// Brings an angle into [0, 2pi).
float WrapAngle(float angle);

// Heading (Rot.y) that faces from (fromX, fromZ) toward (toX, toZ), in [0, 2pi).
float CalcYAngleFromPointToPoint(float fromX, float fromZ, float toX, float toZ);

// Turns the node's Rot.y toward the target by at most turnSpeed x frame time, the
// shorter way round. Returns the remaining difference |wanted - Rot.y|.
float TurnObjectTowardTarget(ObjNode* theNode, float x, float z, float turnSpeed, bool useTargetOffset);

// Moves the x and z components of delta toward 0 by friction without overshooting.
void ApplyFrictionToDeltas(float friction, TQ3Vector3D* delta);

// A zero vector stays zero.
void FastNormalizeVector(float x, float y, float z, TQ3Vector3D* result);

// Plane of a triangle: normal = normalise((p3 - p2) x (p3 - p1)), constant = normal . p3.
void CalcTrianglePlane(TQ3PlaneEquation* plane, const TQ3Point3D* p1, const TQ3Point3D* p2, const TQ3Point3D* p3);

// Point where segment a-b crosses the plane. False when both ends are on the same
// side (a point on the plane counts as above) or the segment runs parallel to it.
bool IntersectSegmentWithPlane(const TQ3PlaneEquation* plane, const TQ3Point3D* a, const TQ3Point3D* b,
                               TQ3Point3D* result);

// Per-axis comparisons with tolerance 0.001 and 0.02.
bool PointsAreClose(const TQ3Point3D* p, const TQ3Point3D* q);
bool PointsAreNear(const TQ3Point3D* p, const TQ3Point3D* q);
