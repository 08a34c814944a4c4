/*
 * Builds nodes that show one model of a loaded group. MakeNewDisplayGroupObject creates the node,
 * bakes its scale, rotation and position into a matrix, then attaches the model's meshes by
 * pointer. The group must therefore be loaded first and outlive the node's use of those meshes.
 */
#include "objects/ModelGroups.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "objects/Objects.h"

ObjNode* MakeNewDisplayGroupObject(NewObjectDefinition* newObjDef)
{
    newObjDef->genre = 1;
    ObjNode* newObj = MakeNewObject(newObjDef);
    if (!newObj)
        return nullptr;

    newObj->NumMeshes = 0;
    newObj->Rot.y = newObjDef->rot;

    CreateBaseGroup(newObj);

    const int group = newObjDef->group;
    const int type = newObjDef->type;
    GAME_ASSERT(group < MAX_3DMF_GROUPS);
    GAME_ASSERT_AT(type < gNumObjectsInGroupList[group], 218);

    AttachGeometryToDisplayGroupObject(newObj, gObjectGroupList[group][type].numMeshes,
                                       gObjectGroupList[group][type].meshes);

    // The stored radius is for the unscaled model; Scale.x is enough because creation gives all
    // three axes one value.
    newObj->BoundingSphereRadius = gObjectGroupRadiusList[group][type] * newObj->Scale.x;
    return newObj;
}

void CreateBaseGroup(ObjNode* theNode)
{
    const TQ3Vector3D& s = theNode->Scale;
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
        DoFatalAlert("CreateBaseGroup: A scale component == 0");

    TQ3Matrix4x4 scale{{{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}}};
    TQ3Matrix4x4 rotation;
    Q3Matrix4x4_SetRotate_XYZ(&rotation, theNode->Rot.x, theNode->Rot.y, theNode->Rot.z);
    TQ3Matrix4x4 translation{
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {theNode->Coord.x, theNode->Coord.y, theNode->Coord.z, 1}}};

    // Scale, then rotation, then translation: unrotated, a point at x = 1 with scale 2 and Coord.x
    // 10 lands at 12.
    Q3Matrix4x4_Multiply(&scale, &rotation, &theNode->BaseTransformMatrix);
    Q3Matrix4x4_Multiply(&theNode->BaseTransformMatrix, &translation, &theNode->BaseTransformMatrix);
}

void AttachGeometryToDisplayGroupObject(ObjNode* theNode, int numMeshes, TQ3TriMeshData** meshList)
{
    for (int i = 0; i < numMeshes; i++) {
        // New meshes go after those already attached, so repeated calls build up one list.
        int n = theNode->NumMeshes;
        theNode->NumMeshes++;
        GAME_ASSERT_AT(theNode->NumMeshes <= MAX_DECOMPOSED_TRIMESHES, 244);

        // The group owns the meshes and their textures.
        theNode->MeshList[n] = meshList[i];
        theNode->OwnsMeshMemory[n] = 0;
        theNode->OwnsMeshTexture[n] = 0;
    }
}
