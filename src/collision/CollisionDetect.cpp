// The mover-against-world query: boxes with swept side detection, the targets'
// collision triangles and, on request, the terrain walls.
#include "collision/CollisionInternal.h"

#include "objects/Objects.h"

namespace {

// Bounds of a box along one axis, now and at the start of the frame.
struct AxisSpan {
    int32_t lo, hi, oldLo, oldHi;
};

// The mover's side that crossed one of the target's faces along an axis this frame,
// or 0. move is the mover's displacement minus the target's velocity; loFace/hiFace
// are the target's faces at the low and high end of the axis, which the mover's
// hiSide/loSide meet.
//
// The crossing face only has to have reached the target's near face. Requiring it to
// stop short of the far face too would let a mover wider than a thin target, or one
// moving faster than the target is thick, pass straight through it.
uint16_t SweptSide(uint32_t cBits, float move, const AxisSpan& n, const AxisSpan& t, uint16_t loFace,
                   uint16_t hiFace, uint16_t hiSide, uint16_t loSide)
{
    if ((cBits & loFace) && move > 0.0f) {
        if (n.oldHi < t.oldLo && n.hi >= t.lo)
            return hiSide;
    } else if ((cBits & hiFace) && move < 0.0f && t.oldHi < n.oldLo) {
        if (n.lo <= t.hi)
            return loSide;
    }
    return 0;
}

AxisSpan SpanX(const CollisionBox& b)
{
    return {b.left, b.right, b.oldLeft, b.oldRight};
}
AxisSpan SpanY(const CollisionBox& b)
{
    return {b.bottom, b.top, b.oldBottom, b.oldTop};
}
AxisSpan SpanZ(const CollisionBox& b)
{
    return {b.back, b.front, b.oldBack, b.oldFront};
}

bool Overlaps(const AxisSpan& n, const AxisSpan& t)
{
    return n.hi >= t.lo && n.lo <= t.hi;
}

// Record for one target box, or none.
void TestTargetBox(ObjNode* target, const CollisionBox& box, const TQ3Vector3D& moved)
{
    const CollisionBox& tBox = target->CollisionBoxes[0];
    const AxisSpan nx = SpanX(box), ny = SpanY(box), nz = SpanZ(box);
    const AxisSpan tx = SpanX(tBox), ty = SpanY(tBox), tz = SpanZ(tBox);

    const bool overlapX = Overlaps(nx, tx);
    const bool overlapZ = Overlaps(nz, tz);
    const bool overlapY = Overlaps(ny, ty);
    const int apartAxes = !overlapX + !overlapY + !overlapZ;
    if (apartAxes > 1)
        return;

    const uint32_t cBits = target->CBits;
    if (cBits & SIDE_BITS_TOUCH) {
        if (apartAxes == 0)
            AddCollisionRecord(COLLISION_TYPE_OBJ, 0, target);
        return;
    }

    const TQ3Vector3D& tDelta = target->Delta;  // per second, subtracted as it stands
    const uint16_t sideZ = SweptSide(cBits, moved.z - tDelta.z, nz, tz, SIDE_BITS_BACK, SIDE_BITS_FRONT,
                                     SIDE_BITS_FRONT, SIDE_BITS_BACK);
    const uint16_t sideX = SweptSide(cBits, moved.x - tDelta.x, nx, tx, SIDE_BITS_LEFT, SIDE_BITS_RIGHT,
                                     SIDE_BITS_RIGHT, SIDE_BITS_LEFT);
    const uint16_t sideY = SweptSide(cBits, moved.y - tDelta.y, ny, ty, SIDE_BITS_BOTTOM, SIDE_BITS_TOP,
                                     SIDE_BITS_TOP, SIDE_BITS_BOTTOM);

    // Boxes apart on one axis at the end of the frame touch only when the mover passed
    // right through the target along that axis.
    if ((!overlapX && !sideX) || (!overlapY && !sideY) || (!overlapZ && !sideZ))
        return;

    // An overlap without a swept crossing (already inside at the start) is ignored.
    const uint16_t sides = sideX | sideY | sideZ;
    if (sides)
        AddCollisionRecord(COLLISION_TYPE_OBJ, sides, target);
}

}  // namespace

void CollisionDetect(ObjNode* theNode, uint32_t cType)
{
    BeginCollisionQuery(CollisionListFull::Fatal);
    if (theNode->NumCollisionBoxes == 0)
        return;

    const CollisionBox& box = theNode->CollisionBoxes[0];
    const TQ3Point3D& oldCoord = theNode->OldCoord;
    const TQ3Vector3D moved{gCoord.x - oldCoord.x, gCoord.y - oldCoord.y, gCoord.z - oldCoord.z};
    const TQ3Point3D newFoot{gCoord.x, float(box.bottom), gCoord.z};
    const TQ3Point3D oldFoot{oldCoord.x, float(box.oldBottom), oldCoord.z};

    for (ObjNode* target = gFirstNodePtr; target && target->Slot < COLLISION_SLOT_LIMIT;
         target = target->NextNode) {
        if (!IsCollisionTarget(target, theNode, cType))
            continue;
        if (target->CollisionTriangles)
            DoObjectTriangleCollision(target, &newFoot, &oldFoot);
        if (target->NumCollisionBoxes)
            TestTargetBox(target, box, moved);
    }

    if (cType & CTYPE_TERRAIN)
        DoTerrainWallCollision(theNode, moved.x, moved.z);
}
