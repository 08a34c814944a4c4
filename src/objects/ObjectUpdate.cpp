/*
 * Keeps a node's derived state in step with its position. GetObjectInfo copies Coord and Delta
 * into gCoord and gDelta, a mover changes those copies, and UpdateObject stores them back and
 * rebuilds the matrix, collision box and shadow. Both calls must name the same node, because the
 * globals hold one node at a time. Boxes come from six stored offsets, placed around Coord or, in
 * the middle of a move, around gCoord. Matrices use row vectors, with the translation in the
 * fourth row.
 */
#include "objects/Objects.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "objects/ObjectServices.h"
#include "objects/Shadows.h"

#include <cmath>

TQ3Point3D gCoord;
TQ3Vector3D gDelta;

namespace {

TQ3Matrix4x4 IdentityMatrix()
{
    return TQ3Matrix4x4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

TQ3Matrix4x4 RotateX(float a)
{
    float c = std::cos(a), s = std::sin(a);
    return TQ3Matrix4x4{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

TQ3Matrix4x4 RotateY(float a)
{
    float c = std::cos(a), s = std::sin(a);
    return TQ3Matrix4x4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

TQ3Matrix4x4 RotateZ(float a)
{
    float c = std::cos(a), s = std::sin(a);
    return TQ3Matrix4x4{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// Appends next after the transforms already in m, so a point meets them in the order of the calls.
void Then(TQ3Matrix4x4& m, const TQ3Matrix4x4& next)
{
    Q3Matrix4x4_Multiply(&m, &next, &m);
}

// Box extents are added in floats and truncated toward zero.
void CalcBoxFromPoint(ObjNode* theNode, const TQ3Point3D& p)
{
    // This is not a floor: p.x 10.5 with LeftOff -20 gives -9.5, which is stored as -9.
    CollisionBox& box = theNode->CollisionBoxes[0];
    box.left = int32_t(p.x + float(theNode->LeftOff));
    box.right = int32_t(p.x + float(theNode->RightOff));
    box.front = int32_t(p.z + float(theNode->FrontOff));
    box.back = int32_t(p.z + float(theNode->BackOff));
    box.top = int32_t(p.y + float(theNode->TopOff));
    box.bottom = int32_t(p.y + float(theNode->BottomOff));
}

}  // namespace

// Scale comes first so that it acts along the model's own axes, and translation last so that
// rotation turns the node about its own origin instead of swinging it around the world's.
void UpdateObjectTransforms(ObjNode* theNode)
{
    if (IsObjectDeleted(theNode))
        return;

    TQ3Matrix4x4 m = IdentityMatrix();

    const TQ3Vector3D& s = theNode->Scale;
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        TQ3Matrix4x4 scale = IdentityMatrix();
        scale.value[0][0] = s.x;
        scale.value[1][1] = s.y;
        scale.value[2][2] = s.z;
        Then(m, scale);
    }

    const TQ3Vector3D& r = theNode->Rot;
    // ZYX wins when both order bits are set; with neither, the order is XYZ.
    if (theNode->StatusBits & STATUS_ROTATE_ZYX) {
        Then(m, RotateZ(r.z));
        Then(m, RotateY(r.y));
        Then(m, RotateX(r.x));
    } else if (theNode->StatusBits & STATUS_ROTATE_XZY) {
        Then(m, RotateX(r.x));
        Then(m, RotateZ(r.z));
        Then(m, RotateY(r.y));
    } else {
        TQ3Matrix4x4 rot;
        Q3Matrix4x4_SetRotate_XYZ(&rot, r.x, r.y, r.z);
        Then(m, rot);
    }

    TQ3Matrix4x4 translate = IdentityMatrix();
    translate.value[3][0] = theNode->Coord.x;
    translate.value[3][1] = theNode->Coord.y;
    translate.value[3][2] = theNode->Coord.z;
    Then(m, translate);

    theNode->BaseTransformMatrix = m;
}

void GetObjectInfo(ObjNode* theNode)
{
    gCoord = theNode->Coord;
    gDelta = theNode->Delta;
}

void UpdateObject(ObjNode* theNode)
{
    // A move routine may have deleted its own node.
    if (IsObjectDeleted(theNode))
        return;

    // Coord is stored before the rebuilds because the matrix and the box are both computed from
    // it.
    theNode->Coord = gCoord;
    theNode->Delta = gDelta;
    UpdateObjectTransforms(theNode);
    if (theNode->NumCollisionBoxes)
        CalcObjectBoxFromNode(theNode);
    if (theNode->ShadowNode)
        UpdateShadow(theNode);
}

void SetObjectCollisionBounds(ObjNode* theNode, int16_t top, int16_t bottom, int16_t left, int16_t right,
                              int16_t front, int16_t back)
{
    theNode->TopOff = top;
    theNode->BottomOff = bottom;
    theNode->LeftOff = left;
    theNode->RightOff = right;
    theNode->FrontOff = front;
    theNode->BackOff = back;
    // Must precede the box calculation, which asserts a count of exactly one.
    theNode->NumCollisionBoxes = 1;

    CalcObjectBoxFromNode(theNode);
    // Makes the old box equal to the new one, so a first old-against-new comparison sees no
    // movement.
    KeepOldCollisionBoxes(theNode);
}

void CalcObjectBoxFromNode(ObjNode* theNode)
{
    GAME_ASSERT_AT(theNode->NumCollisionBoxes == 1, 69);
    CalcBoxFromPoint(theNode, theNode->Coord);
}

// For use during a move, when gCoord has changed but theNode->Coord still holds the position from
// before.
void CalcObjectBoxFromGlobal(ObjNode* theNode)
{
    GAME_ASSERT_AT(theNode->NumCollisionBoxes == 1, 97);
    CalcBoxFromPoint(theNode, gCoord);
}

void KeepOldCollisionBoxes(ObjNode* theNode)
{
    for (int i = 0; i < theNode->NumCollisionBoxes && i < 1; i++) {
        CollisionBox& box = theNode->CollisionBoxes[i];
        box.oldLeft = box.left;
        box.oldRight = box.right;
        box.oldFront = box.front;
        box.oldBack = box.back;
        box.oldTop = box.top;
        box.oldBottom = box.bottom;
    }
    theNode->OldCoord = theNode->Coord;
}

void SetObjectTransparency(ObjNode* theNode, float alpha)
{
    theNode->RenderModifiers.diffuseColor.a = alpha;
}

// Draws x and z separately and leaves y alone; with range 100, a draw of 0.75 gives 25 and one of
// 0.25 gives -25.
void SetRandomTargetOffset(ObjNode* theNode, float range)
{
    theNode->TargetOffset.x = (RandomFloat() - 0.5f) * range;
    theNode->TargetOffset.z = (RandomFloat() - 0.5f) * range;
}

void MoveStaticObject(ObjNode* theNode)
{
    // The tracker answers true once the node has left the tracked area.
    if (OBJECT_SERVICE(trackTerrainItem)(theNode))
        DeleteObject(theNode);
}
