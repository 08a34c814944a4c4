// Creating skeleton objects, and the hooks through which the object manager
// animates, skins and disposes of them.
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonLoad.h"

#include "app/Alerts.h"
#include "objects/ObjectServices.h"
#include "objects/Objects.h"
#include "toolbox/Memory.h"

#include <cmath>

namespace {

void UpdateNodeJointPoses(ObjNode* theNode)
{
    if (theNode->Skeleton)
        UpdateJointPoses(theNode->Skeleton);
}

void DisposeSkeleton(ObjNode* theNode)
{
    // Frees only this object's animation state. The definition is shared and stays in the table of
    // loaded types.
    DisposePtr(reinterpret_cast<Ptr>(theNode->Skeleton));
    theNode->Skeleton = nullptr;
}

float CalcBoundingSphereRadius(const ObjNode* theNode)
{
    float radius = 0.0f;
    const TQ3Point3D& c = theNode->Coord;
    for (int i = 0; i < theNode->NumMeshes; i++) {
        const TQ3BoundingBox& box = theNode->MeshList[i]->bBox;
        // Takes the largest distance along a single axis from Coord to a face of the box. With
        // Coord at 0 and x running from -3 to 1, x contributes 3. A node without meshes gives 0.
        for (float d : {c.x - box.min.x, c.y - box.min.y, c.z - box.min.z, c.x - box.max.x, c.y - box.max.y,
                        c.z - box.max.z})
            radius = std::fmax(radius, std::fabs(d));
    }
    return radius;
}

}  // namespace

void InstallSkeletonObjectServices()
{
    // The object manager reaches skeleton code through these pointers, so they must be set before
    // it handles skeleton objects.
    gObjectServices.updateSkeletonAnimation = UpdateSkeletonAnimation;
    gObjectServices.updateJointPoses = UpdateNodeJointPoses;
    gObjectServices.updateSkinnedGeometry = UpdateSkinnedGeometry;
    gObjectServices.disposeSkeleton = DisposeSkeleton;
}

ObjNode* MakeNewSkeletonObject(NewObjectDefinition* newObjDef)
{
    const int skeletonType = newObjDef->type;

    newObjDef->flags |= STATUS_SKELETON;
    newObjDef->genre = 0;
    ObjNode* newNode = MakeNewObject(newObjDef);
    if (!newNode)
        return nullptr;
    newNode->StatusBits |= STATUS_ANIMATED;

    // The type must have been loaded beforehand; nothing here loads it on demand.
    SkeletonDefinition* def = skeletonType < MAX_SKELETON_TYPES ? gLoadedSkeletonsList[skeletonType] : nullptr;
    GAME_ASSERT_MESSAGE(def, "Skeleton data isn't loaded!");
    newNode->Skeleton = reinterpret_cast<SkeletonObjDataType*>(NewPtrClear(sizeof(SkeletonObjDataType)));
    GAME_ASSERT(newNode->Skeleton);
    newNode->Skeleton->Definition = def;
    newNode->Skeleton->AnimRate = 1.0f;

    // Private copies of the reference meshes, which skinning rewrites every frame.
    GAME_ASSERT(newNode->NumMeshes == 0);
    // The copies keep the order of decomposedTriMeshPtrs, because skinning uses meshIndex directly
    // as an index into MeshList.
    newNode->NumMeshes = def->numDecomposedTriMeshes;
    for (int i = 0; i < def->numDecomposedTriMeshes; i++) {
        GAME_ASSERT_MESSAGE(!newNode->MeshList[i], "Node already had a mesh at that index!");
        newNode->MeshList[i] = Q3TriMeshData_Duplicate(def->decomposedTriMeshPtrs[i]);
        // Marks the duplicate as the node's own memory, unlike the reference mesh, which belongs
        // to the definition.
        newNode->OwnsMeshMemory[i] = 1;
    }

    // The order matters: skinning reads the base transform and the joint matrices, and the
    // matrices depend on the animation chosen and its time.
    UpdateObjectTransforms(newNode);
    SetSkeletonAnim(newNode->Skeleton, newObjDef->animNum);
    UpdateSkeletonAnimation(newNode);
    UpdateJointPoses(newNode->Skeleton);
    UpdateSkinnedGeometry(newNode);

    // Comes after skinning, which is what sets the meshes' bounding boxes.
    newNode->BoundingSphereRadius = CalcBoundingSphereRadius(newNode);
    return newNode;
}
