// Skinning: every distinct position and normal of the reference model is moved once
// by the joint that owns it and written to every mesh vertex that shares it.
#include "skeleton/Skeleton.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"

namespace {

constexpr uint32_t kDeletedNodeCType = 0xDEADBEEF;

// Scratch for one pass: the transformed normals, indexed like decomposedNormalsList.
TQ3Vector3D gTransformedNormals[MAX_DECOMPOSED_NORMALS];

// Carried through the recursion of SkinJoint. All joints widen the same box, while the other
// members stay fixed for the pass.
struct SkinPass {
    const SkeletonObjDataType* skeleton;
    const SkeletonDefinition* def;
    ObjNode* node;
    TQ3BoundingBox box;
};

// a x b for affine matrices; column 3 is ignored.
void MultiplyAffine(const TQ3Matrix4x4& a, const TQ3Matrix4x4& b, TQ3Matrix4x4& out)
{
    // Points are row vectors, so row 3 holds the translation, and only that row adds b's
    // translation. The output must be a different matrix from a and b, as it is written while they
    // are still being read.
    for (int r = 0; r < 4; r++) {
        const float w = r == 3 ? 1.0f : 0.0f;
        for (int c = 0; c < 3; c++)
            out.value[r][c] = a.value[r][0] * b.value[0][c] + a.value[r][1] * b.value[1][c] +
                              a.value[r][2] * b.value[2][c] + w * b.value[3][c];
        out.value[r][3] = w;
    }
}

// Moves what one joint owns, then recurses into its children. Each joint is listed under exactly
// one parent, so a walk from a root visits no joint twice and ends even if other joints form a
// cycle, which it never reaches.
void SkinJoint(SkinPass& pass, int joint, const TQ3Matrix4x4& parentMatrix)
{
    TQ3Matrix4x4 m;
    // The joint's own matrix comes first and the parent's second, so a point passes from joint
    // space into the parent's.
    MultiplyAffine(pass.skeleton->JointMatrices[joint], parentMatrix, m);

    const BoneDefinition& bone = pass.def->Bones[joint];
    const TQ3Vector3D* normals = pass.def->decomposedNormalsList;
    // Normals go before points, because the vertex loop below copies them from
    // gTransformedNormals.
    for (int i = 0; i < bone.numNormals; i++) {
        const uint16_t index = bone.normalList[i];
        const TQ3Vector3D& n = normals[index];
        // Uses only the upper 3x3 part, since a direction must not be shifted by the translation.
        gTransformedNormals[index] = {n.x * m.value[0][0] + n.y * m.value[1][0] + n.z * m.value[2][0],
                                      n.x * m.value[0][1] + n.y * m.value[1][1] + n.z * m.value[2][1],
                                      n.x * m.value[0][2] + n.y * m.value[1][2] + n.z * m.value[2][2]};
    }

    TQ3TriMeshData* const* meshes = pass.node->MeshList;
    TQ3BoundingBox& box = pass.box;
    for (int i = 0; i < bone.numPoints; i++) {
        const DecomposedPoint& dp = pass.def->decomposedPointList[bone.pointList[i]];
        const TQ3Point3D& o = dp.boneOffset;
        // boneOffset is measured from the joint, so the translation row is added to place the
        // point.
        const TQ3Point3D p = {o.x * m.value[0][0] + o.y * m.value[1][0] + o.z * m.value[2][0] + m.value[3][0],
                              o.x * m.value[0][1] + o.y * m.value[1][1] + o.z * m.value[2][1] + m.value[3][1],
                              o.x * m.value[0][2] + o.y * m.value[1][2] + o.z * m.value[2][2] + m.value[3][2]};
        if (p.x < box.min.x) box.min.x = p.x;
        if (p.x > box.max.x) box.max.x = p.x;
        if (p.y < box.min.y) box.min.y = p.y;
        if (p.y > box.max.y) box.max.y = p.y;
        if (p.z < box.min.z) box.min.z = p.z;
        if (p.z > box.max.z) box.max.z = p.z;

        // The position is computed once and copied to each vertex that shares it, which keeps
        // seams between meshes closed.
        for (int k = 0; k < dp.refCount; k++) {
            TQ3TriMeshData* mesh = meshes[dp.meshIndex[k]];
            mesh->points[dp.pointIndex[k]] = p;
            mesh->vertexNormals[dp.pointIndex[k]] = gTransformedNormals[dp.normalIndex[k]];
        }
    }

    // Each child starts again from this joint's matrix.
    for (int c = 0; c < pass.def->ChildCount[joint]; c++)
        SkinJoint(pass, pass.def->ChildJoints[joint][c], m);
}

}  // namespace

void UpdateSkinnedGeometry(ObjNode* theNode)
{
    if (theNode->CType == kDeletedNodeCType || !theNode->Skeleton)
        return;
    const SkeletonDefinition* skeletonDef = theNode->Skeleton->Definition;
    GAME_ASSERT(skeletonDef);
    // The walk starts at joint 0, so joints that do not descend from it would stay unposed. Having
    // no parent also guarantees that the recursion never returns to it.
    GAME_ASSERT_MESSAGE(skeletonDef->Bones[0].parentBone == -1, "joint 0 is not the root of the skeleton");

    // The box starts as the single point Coord and only grows, so it always contains the object's
    // own position.
    SkinPass pass{theNode->Skeleton, skeletonDef, theNode, {theNode->Coord, theNode->Coord, 0}};
    SkinJoint(pass, 0, theNode->BaseTransformMatrix);

    // Every mesh gets the box of the whole skeleton, not one fitted to its own vertices.
    for (int i = 0; i < theNode->NumMeshes; i++)
        theNode->MeshList[i]->bBox = pass.box;
}

void FindJointFullMatrix(const ObjNode* theNode, int jointNum, TQ3Matrix4x4* outMatrix)
{
    const SkeletonObjDataType* skeleton = theNode->Skeleton;
    const SkeletonDefinition* skeletonDefPtr = skeleton->Definition;
    GAME_ASSERT(jointNum >= 0 && jointNum < skeletonDefPtr->NumBones);

    *outMatrix = skeleton->JointMatrices[jointNum];
    // A file may give the joints a parent cycle; the chain of a tree is shorter than
    // the number of joints.
    int steps = 0;
    // Multiplies from the joint up to the root, in the same order as SkinJoint. For joint 5 under
    // 2 under 0 the result is M5 * M2 * M0 * base.
    for (int parent = skeletonDefPtr->Bones[jointNum].parentBone; parent != -1;
         parent = skeletonDefPtr->Bones[parent].parentBone) {
        // With 4 joints a valid chain has at most 3 ancestors, so steps may reach 3 and a fourth
        // step stops the program.
        GAME_ASSERT_MESSAGE(++steps < skeletonDefPtr->NumBones, "the joint's parent chain never reaches the root");
        Q3Matrix4x4_Multiply(outMatrix, &skeleton->JointMatrices[parent], outMatrix);
    }
    Q3Matrix4x4_Multiply(outMatrix, &theNode->BaseTransformMatrix, outMatrix);
}

void FindJointCoord(const ObjNode* theNode, int jointNum, TQ3Point3D* outPoint)
{
    TQ3Matrix4x4 matrix;
    FindJointFullMatrix(theNode, jointNum, &matrix);
    const TQ3Point3D origin{0.0f, 0.0f, 0.0f};
    // Transforming the origin yields the joint's own position in the space that the base transform
    // leads to.
    Q3Point3D_Transform(&origin, &matrix, outPoint);
}

void FindPointOnJoint(const ObjNode* theNode, int jointNum, const TQ3Point3D* inPoint, TQ3Point3D* outPoint)
{
    TQ3Matrix4x4 matrix;
    FindJointFullMatrix(theNode, jointNum, &matrix);
    // inPoint is given in the joint's space, like boneOffset, and not in the model's.
    Q3Point3D_Transform(inPoint, &matrix, outPoint);
}
