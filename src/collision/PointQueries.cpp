// Queries by point: the boxes containing a point, and the nearest thing to pick up.
#include "collision/CollisionInternal.h"

#include "app/MathUtils.h"
#include "objects/Objects.h"

namespace {

// Every pick-up object keeps its reach in this SpecialF.
constexpr int kPickUpRadiusSpecialF = 5;

bool BoxContains(const CollisionBox& box, const TQ3Point3D& p)
{
    return p.x >= float(box.left) && p.x <= float(box.right) && p.z >= float(box.back) &&
           p.z <= float(box.front) && p.y >= float(box.bottom) && p.y <= float(box.top);
}

}  // namespace

int DoSimplePointCollision(const TQ3Point3D* thePoint, uint32_t cType)
{
    // With more containing boxes than the list holds, the first MAX_COLLISIONS in list
    // order are reported.
    BeginCollisionQuery(CollisionListFull::Drop);

    for (ObjNode* target = gFirstNodePtr; target && target->Slot < COLLISION_SLOT_LIMIT && gNumCollisions < MAX_COLLISIONS;
         target = target->NextNode) {
        if (!IsCollisionTarget(target, nullptr, cType) || target->NumCollisionBoxes == 0)
            continue;
        if (BoxContains(target->CollisionBoxes[0], *thePoint))
            AddCollisionRecord(COLLISION_TYPE_OBJ, 0, target);
    }
    return gNumCollisions;
}

ObjNode* FindObjectNearPoint(const TQ3Point3D* thePoint)
{
    for (ObjNode* node = gFirstNodePtr; node && node->Slot < COLLISION_SLOT_LIMIT; node = node->NextNode) {
        if (!IsCollisionTarget(node, nullptr, CTYPE_PICKUP))
            continue;
        const float distance = CalcQuickDistance(thePoint->x, thePoint->z, node->Coord.x, node->Coord.z);
        if (distance <= node->SpecialF[kPickUpRadiusSpecialF])
            return node;
    }
    return nullptr;
}
