// Push-out: after detection, the mover's working position is moved out of every
// solid contact and its velocity stopped on the axes it hit.
#include "collision/CollisionInternal.h"

#include "objects/Objects.h"
#include "terrain/Terrain.h"

namespace {

// Push distance and direction along one axis; box and wall contacts keep the
// largest push, a triangle contact replaces the height.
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

// One axis of a terrain contact: the mover's face at the low end of the axis (loSide)
// goes to the start of the next tile, its face at the high end back into its tile.
// A deeper box contact on the same axis keeps its push: replacing it with the wall's
// would leave the mover inside that box.
void PushOffTileEdge(uint16_t sides, uint16_t loSide, uint16_t hiSide, int32_t lo, int32_t hi, float& delta,
                     AxisPush& push)
{
    constexpr int32_t tile = TERRAIN_TILE_SIZE;
    if (sides & loSide) {
        delta = 0.0f;
        push.Keep((lo / tile + 1) * tile - lo, 1);
    } else if (sides & hiSide) {
        delta = 0.0f;
        push.Keep(hi % tile + 1, -1);
    }
}

// One axis of a box contact: the face at the low end (loSide) is pushed up the axis
// by loDepth, the face at the high end down it by hiDepth.
void PushOffBoxFace(uint16_t sides, uint16_t loSide, uint16_t hiSide, int32_t loDepth, int32_t hiDepth,
                    float& delta, AxisPush& push)
{
    if (sides & loSide) {
        delta = 0.0f;
        push.Keep(loDepth, 1);
    } else if (sides & hiSide) {
        delta = 0.0f;
        push.Keep(hiDepth, -1);
    }
}

void PushOutOfBox(ObjNode* theNode, const CollisionRec& rec, const CollisionBox& n, AxisPush& pushX,
                  AxisPush& pushY, AxisPush& pushZ)
{
    const uint16_t sides = rec.sides;
    const CollisionBox& t = rec.objectPtr->CollisionBoxes[0];
    PushOffBoxFace(sides, SIDE_BITS_BACK, SIDE_BITS_FRONT, t.front - n.back + 1, n.front - t.back + 1, gDelta.z,
                   pushZ);
    PushOffBoxFace(sides, SIDE_BITS_LEFT, SIDE_BITS_RIGHT, t.right - n.left + 1, n.right - t.left + 1, gDelta.x,
                   pushX);
    PushOffBoxFace(sides, SIDE_BITS_BOTTOM, SIDE_BITS_TOP, t.top - n.bottom + 1, n.top - t.bottom + 1, gDelta.y,
                   pushY);
    if (sides & SIDE_BITS_BOTTOM)
        theNode->StandingOn = rec.objectPtr;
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
                PushOffTileEdge(rec.sides, SIDE_BITS_BACK, SIDE_BITS_FRONT, box.back, box.front, gDelta.z, pushZ);
                PushOffTileEdge(rec.sides, SIDE_BITS_LEFT, SIDE_BITS_RIGHT, box.left, box.right, gDelta.x, pushX);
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
