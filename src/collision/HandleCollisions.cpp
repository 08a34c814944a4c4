// Push-out: after detection, the mover's working position is moved out of every
// solid contact and its velocity stopped on the axes it hit.
#include "collision/CollisionInternal.h"

#include "objects/Objects.h"
#include "terrain/Terrain.h"

namespace {

// Push distance and direction along one axis. Box contacts keep the largest push;
// terrain and triangle contacts replace it.
struct AxisPush {
    int32_t amount = 0;
    int32_t sign = 0;

    void Keep(int32_t value, int32_t direction)
    {
        if (value > amount) {
            amount = value;
            sign = direction;
        }
    }
};

void PushOutOfTerrainWall(uint16_t sides, const CollisionBox& box, AxisPush& pushX, AxisPush& pushZ)
{
    constexpr int32_t tile = TERRAIN_TILE_SIZE;
    if (sides & SIDE_BITS_BACK) {
        gDelta.z = 0.0f;
        pushZ = {(box.back / tile + 1) * tile - box.back, 1};
    } else if (sides & SIDE_BITS_FRONT) {
        gDelta.z = 0.0f;
        pushZ = {box.front % tile + 1, -1};
    }
    if (sides & SIDE_BITS_LEFT) {
        gDelta.x = 0.0f;
        pushX = {(box.left / tile + 1) * tile - box.left, 1};
    } else if (sides & SIDE_BITS_RIGHT) {
        gDelta.x = 0.0f;
        pushX = {box.right % tile + 1, -1};
    }
}

void PushOutOfBox(ObjNode* theNode, const CollisionRec& rec, const CollisionBox& box, AxisPush& pushX,
                  AxisPush& pushY, AxisPush& pushZ)
{
    const uint16_t sides = rec.sides;
    const CollisionBox& t = rec.objectPtr->CollisionBoxes[0];

    if (sides & SIDE_BITS_BACK) {
        gDelta.z = 0.0f;
        pushZ.Keep(t.front - box.back + 1, 1);
    } else if (sides & SIDE_BITS_FRONT) {
        gDelta.z = 0.0f;
        pushZ.Keep(box.front - t.back + 1, -1);
    }
    if (sides & SIDE_BITS_LEFT) {
        gDelta.x = 0.0f;
        pushX.Keep(t.right - box.left + 1, 1);
    } else if (sides & SIDE_BITS_RIGHT) {
        gDelta.x = 0.0f;
        pushX.Keep(box.right - t.left + 1, -1);
    }
    if (sides & SIDE_BITS_BOTTOM) {
        gDelta.y = 0.0f;
        pushY.Keep(t.top - box.bottom + 1, 1);
        theNode->StandingOn = rec.objectPtr;
    } else if (sides & SIDE_BITS_TOP) {
        gDelta.y = 0.0f;
        pushY.Keep(box.top - t.bottom + 1, -1);
    }
}

}  // namespace

uint8_t HandleCollisions(ObjNode* theNode, uint32_t cType)
{
    theNode->StandingOn = nullptr;
    CalcObjectBoxFromGlobal(theNode);
    CollisionDetect(theNode, cType);

    const CollisionBox& box = theNode->CollisionBoxes[0];
    TQ3Point3D origin = gCoord;
    AxisPush pushX, pushY, pushZ;
    uint16_t sidesHit = 0;

    for (int i = 0; i < gNumCollisions; i++) {
        CollisionRec& rec = gCollisionList[i];
        sidesHit |= rec.sides;

        switch (rec.type) {
            case COLLISION_TYPE_OBJ:
                if ((rec.objectPtr->CType & cType & CTYPE_TRIGGER) && gTriggerHandler) {
                    if (!gTriggerHandler(rec.objectPtr, theNode, rec.sides))
                        rec.sides = 0;
                    // The handler may have moved the mover: later pushes start from
                    // there. Pushes found so far are kept; resetting them would let a
                    // trigger listed after a solid contact cancel that contact's push.
                    origin.x = gCoord.x;
                    origin.z = gCoord.z;
                }
                PushOutOfBox(theNode, rec, box, pushX, pushY, pushZ);
                break;

            case COLLISION_TYPE_TERRAIN:
                PushOutOfTerrainWall(rec.sides, box, pushX, pushZ);
                break;

            case COLLISION_TYPE_TRIANGLE:
                // The box bottom comes to rest one unit above the plane.
                gDelta.y = -1.0f;
                pushY.amount = 0;
                origin.y = rec.planeY - float(theNode->BottomOff) + 1.0f;
                break;

            default:
                break;
        }
    }

    gCoord.x = origin.x + float(pushX.amount * pushX.sign);
    gCoord.y = origin.y + float(pushY.amount * pushY.sign);
    gCoord.z = origin.z + float(pushZ.amount * pushZ.sign);
    return uint8_t(sidesHit);
}
