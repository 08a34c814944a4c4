// Carrying objects in the mouth: picking up, dropping and throwing. A carried object
// keeps its holder, the joint it hangs from and its own collision settings.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/MathUtils.h"
#include "app/Random.h"
#include "collision/Collision.h"
#include "game/Eggs.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <cmath>

namespace {

constexpr float kThrowSpeed = 500.0f;
constexpr float kThrowLift = 80.0f;
constexpr float kThrowSpin = 30.0f;  // random spin within +-15 rad/s about each axis

}  // namespace

void PickUpObject(ObjNode* theNode, int joint)
{
    const TQ3Point3D mouthOffset = {0.0f, 0.0f, -30.0f};
    TQ3Point3D where;
    FindPointOnJoint(theNode, joint, &mouthOffset, &where);
    ObjNode* obj = FindObjectNearPoint(&where);
    if (!obj)
        return;

    theNode->StatusBits |= STATUS_HOLDING;
    theNode->HeldObject = obj;
    SavedCType(obj) = int32_t(obj->CType);
    SavedCBits(obj) = int32_t(obj->CBits);
    obj->CType = 0;
    obj->StatusBits |= STATUS_HELD;
    Holder(obj) = theNode;
    HeldJoint(obj) = joint & 0xFF;
}

void DropHeldObject(ObjNode* theNode)
{
    if (!(theNode->StatusBits & STATUS_HOLDING))
        return;
    ObjNode* obj = theNode->HeldObject;
    theNode->StatusBits &= ~STATUS_HOLDING;
    theNode->HeldObject = nullptr;
    if (!obj)
        return;

    Holder(obj) = nullptr;
    obj->StatusBits &= ~STATUS_HELD;
    obj->CType = uint32_t(SavedCType(obj));
    obj->CBits = uint32_t(SavedCBits(obj));
    obj->Delta.y = 0.0f;
    obj->Rot.y = theNode->Rot.y;

    // Where the object hung is the translation of its last transform.
    const TQ3Matrix4x4& m = obj->BaseTransformMatrix;
    float w = m.value[3][3];
    if (w == 0.0f || w == 1.0f)
        w = 1.0f;
    obj->Coord = {m.value[3][0] / w, m.value[3][1] / w, m.value[3][2] / w};
}

void ThrowHeldObject(ObjNode* theNode)
{
    ObjNode* obj = theNode->HeldObject;
    if (!obj || IsObjectDeleted(obj)) {
        // A deleted node is released next frame: forget it rather than keep a dangling pointer.
        theNode->StatusBits &= ~STATUS_HOLDING;
        theNode->HeldObject = nullptr;
        return;
    }

    DropHeldObject(theNode);
    const float h = theNode->Rot.y;
    obj->Delta = {gDelta.x - std::sin(h) * kThrowSpeed, kThrowLift, gDelta.z - std::cos(h) * kThrowSpeed};
    obj->RotDelta = {(RandomFloat() - 0.5f) * kThrowSpin, (RandomFloat() - 0.5f) * kThrowSpin,
                     (RandomFloat() - 0.5f) * kThrowSpin};
}
