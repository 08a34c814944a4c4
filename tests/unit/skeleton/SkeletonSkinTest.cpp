// Skinning and the joint queries.
#include "SkeletonTestSupport.h"

#include <cmath>

using namespace SkeletonTest;

namespace {

// Builds one node from a written creature and poses it at chosen times, without the object manager
// or the frame clock.
class SkeletonSkin : public ::testing::Test {
protected:
    void Build(const SkeletonWriter::Skeleton& creature, TQ3Point3D coord = {0, 0, 0})
    {
        // The node refers to the definition, so it is released before the definition is replaced.
        node_.reset();
        def_.reset();
        WriteType(SKELETON_TYPE_DILOPH, creature);
        def_ = Load(SKELETON_TYPE_DILOPH);
        node_ = std::make_unique<TestNode>(def_.get(), coord);
        SetSkeletonAnim(Skel(), 0);
    }

    void Pose(float t)
    {
        // Setting the time directly makes the pose independent of frame timing. The joint poses
        // have to be computed before skinning, which reads them; in the other order the mesh would
        // show the previous pose.
        Skel()->AnimTime = t;
        UpdateJointPoses(Skel());
        UpdateSkinnedGeometry(node_->Node());
    }

    SkeletonObjDataType* Skel() { return node_->Skel(); }

    // Members are destroyed in reverse order of declaration, so the node goes before the
    // definition it uses. Keep this order.
    DefinitionPtr def_;
    std::unique_ptr<TestNode> node_;
};

void ExpectPointNear(const TQ3Point3D& p, const TQ3Point3D& q, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(p.x, q.x, tolerance) << what;
    EXPECT_NEAR(p.y, q.y, tolerance) << what;
    EXPECT_NEAR(p.z, q.z, tolerance) << what;
}

TQ3Point3D Transform(const TQ3Point3D& p, const TQ3Matrix4x4& m)
{
    TQ3Point3D out;
    Q3Point3D_Transform(&p, &m, &out);
    return out;
}

}  // namespace

TEST_F(SkeletonSkin, BoxOfEveryMeshSpansTheSkinnedPoints)
{
    SkeletonWriter::Skeleton s = OneJointCreature();
    s.meshes = {BoxMesh({-3, -1, -1}, {5, 1, 1}, 0), FlatMesh({{0, 2, 0}, {1, 2, 0}, {1, 2, 1}}, 0)};
    Build(s);
    Pose(0);
    // Each mesh carries the box of all meshes together: x from -3 to 5 comes from the box mesh,
    // and the upper y of 2 from the flat one.
    for (int i = 0; i < node_->Node()->NumMeshes; i++) {
        const TQ3BoundingBox& box = (*node_)->MeshList[i]->bBox;
        EXPECT_EQ(box.isEmpty, 0);
        EXPECT_EQ(box.min.x, -3);
        EXPECT_EQ(box.max.x, 5);
        EXPECT_EQ(box.min.y, -1);
        EXPECT_EQ(box.max.y, 2);
    }

    // The box starts at the node's position, wherever the transform puts the points.
    (*node_)->Coord = {0, 50, 0};
    Pose(0);
    // Only Coord was changed, not the transform, so the points stay near the origin. The box still
    // includes the starting position at y = 50, while the points pull its lower edge down to -1.
    EXPECT_EQ((*node_)->MeshList[1]->bBox.max.y, 50);
    EXPECT_EQ((*node_)->MeshList[1]->bBox.min.y, -1);

    // A deleted node is left alone.
    (*node_)->CType = 0xDEADBEEF;
    (*node_)->MeshList[0]->bBox.max.x = 77;
    // Skinning would recompute the box, so the planted 77 survives only if the node is skipped.
    Pose(0);
    EXPECT_EQ((*node_)->MeshList[0]->bBox.max.x, 77);
}

TEST_F(SkeletonSkin, VerticesAndNormalsFollowTheJoint)
{
    // A quarter turn about y and scale 2: (x, y, z) goes to 2 (z, y, -x).
    SkeletonWriter::Skeleton s = OneJointCreature(
        {{"Turn", {{Key(0, {10, 0, 0}, {0, kPi / 2, 0}, 0, {2, 2, 2})}}, {}}});
    s.meshes = {BoxMesh({-3, -1, -1}, {5, 1, 1}, 0)};
    Build(s);
    Pose(0);
    const TQ3TriMeshData* mesh = (*node_)->MeshList[0];
    const TQ3TriMeshData* ref = def_->decomposedTriMeshPtrs[0];
    for (int v = 0; v < mesh->numPoints; v++) {
        const TQ3Point3D& r = ref->points[v];
        // The keyframe's shift of 10 in x comes on top of the turn and scale. For example (5, -1,
        // -1) goes to (8, -2, -10).
        ExpectPointNear(mesh->points[v], {2 * r.z + 10, 2 * r.y, -2 * r.x}, 1e-4f, std::to_string(v));
        const TQ3Vector3D& n = ref->vertexNormals[v];
        const TQ3Vector3D& m = mesh->vertexNormals[v];
        // Normals take the rotation and scale but not the shift, and are not brought back to unit
        // length, hence the factor 2. The tolerance is wider than for points because merged
        // normals can differ slightly from the vertex's own.
        ExpectPointNear({m.x, m.y, m.z}, {2 * n.z, 2 * n.y, -2 * n.x}, 0.05f, "normal " + std::to_string(v));
    }
    // The reference model itself is never written.
    EXPECT_EQ(ref->points[1].x, 5);
}

TEST_F(SkeletonSkin, JointCoordinateAfterAKnownRotation)
{
    SkeletonWriter::Skeleton s = ChainCreature(2);
    s.animations[0].keyframes[0] = {Key(0, {0, 0, 0}, {0, kPi / 2, 0})};
    Build(s);
    node_->SetTransform({100, 0, 0}, 0);
    Pose(0);

    TQ3Point3D p;
    FindJointCoord(node_->Node(), 1, &p);
    // The quarter turn takes (x, y, z) to (z, y, -x), so joint 1 at (0, 0, -10) lands at (-10, 0,
    // 0), and the node's 100 makes it 90. The tip, 5 further out at z = -15, ends at 85.
    ExpectPointNear(p, {90, 0, 0}, 1e-4f);
    FindJointCoord(node_->Node(), 0, &p);
    ExpectPointNear(p, {100, 0, 0}, 1e-4f);
    const TQ3Point3D tip{0, 0, -5};
    FindPointOnJoint(node_->Node(), 1, &tip, &p);
    ExpectPointNear(p, {85, 0, 0}, 1e-4f);

    // With two joints, 2 is the first invalid index. The result pointer can be null because the
    // check must stop the call before anything is stored.
    EXPECT_EQ(AssertionOf(FatalTextOf([this] { FindJointCoord(node_->Node(), 2, nullptr); })),
              "jointNum >= 0 && jointNum < skeletonDefPtr->NumBones");
    EXPECT_EQ(AssertionOf(FatalTextOf([this] { FindJointCoord(node_->Node(), -1, nullptr); })),
              "jointNum >= 0 && jointNum < skeletonDefPtr->NumBones");
}

TEST_F(SkeletonSkin, PlayerMuzzleFollowsTheArm)
{
    // 17 joints like the player's: 0 pelvis, a spine, legs, a tail, 7 the head, and
    // the arm 14 -> 15 -> 16 with the gun, whose muzzle points along -z.
    const int parents[17] = {-1, 0, 1, 2, 0, 4, 0, 2, 0, 8, 9, 0, 11, 12, 2, 14, 15};
    const TQ3Point3D rest[17] = {{0, 0, 0},     {0, 20, 0},   {0, 40, -5},  {0, 50, -10}, {8, -20, 0},  {8, -50, 0},
                                 {0, 0, 20},    {0, 60, -20}, {-8, -20, 0}, {-8, -50, 0}, {-8, -60, 0}, {0, 5, 40},
                                 {0, 5, 60},    {0, 5, 80},   {12, 38, -8}, {18, 30, -20}, {18, 28, -32}};
    SkeletonWriter::Skeleton s;
    for (int j = 0; j < 17; j++)
        s.joints.push_back({parents[j], rest[j], "J" + std::to_string(j)});
    std::vector<TQ3Point3D> body;
    std::vector<int> bodyJoints;
    // Gives each joint three vertices of its own close to its rest position, so the whole skeleton
    // takes part in skinning.
    for (int j = 0; j < 17; j++) {
        for (int k = 0; k < 3; k++) {
            body.push_back({rest[j].x + float(k), rest[j].y + 1.0f, rest[j].z - 0.5f * float(k)});
            bodyJoints.push_back(j);
        }
    }
    SkinnedMesh bodyMesh = FlatMesh(body, 0);
    bodyMesh.vertexJoints = bodyJoints;
    // The same spot in two spaces: the offset is relative to joint 16, while the point below is in
    // model space at (18, 28, -38). The query uses the first and the skinned vertex the second,
    // and they must meet.
    const TQ3Point3D muzzleOffset{0, 0, -6};
    const TQ3Point3D muzzle{rest[16].x, rest[16].y, rest[16].z - 6};
    s.meshes = {bodyMesh, FlatMesh({muzzle, {muzzle.x + 1, muzzle.y, muzzle.z}, {muzzle.x, muzzle.y + 1, muzzle.z}}, 16)};

    SkeletonWriter::Animation aim{"Aim", {}, {}};
    for (int j = 0; j < 17; j++)
        aim.keyframes.push_back({SkeletonWriter::RestKeyframe(s, j, 0), SkeletonWriter::RestKeyframe(s, j, 30)});
    // Both keyframes start as the rest pose; only joints 0, 14 and 15 turn towards the second one.
    // All three lie on the muzzle's chain, so each rotation affects the result.
    aim.keyframes[0][1].rotation = {0, 0.3f, 0};
    aim.keyframes[14][1].rotation = {-1.0f, 0, 0.2f};
    aim.keyframes[15][0].accelerationMode = 1;
    aim.keyframes[15][1].rotation = {0, 0.5f, 0};
    s.animations = {aim};
    Build(s);
    node_->SetTransform({200, 10, -50}, kPi);

    int muzzleVertex = 0;  // vertex 0 of mesh 1
    // Points into the node's own mesh, whose points are rewritten by each Pose. The rest position
    // is therefore copied below before the next pose replaces it.
    const TQ3Point3D* skinned = &(*node_)->MeshList[1]->points[muzzleVertex];

    Pose(0);
    // The node is turned half round about y, which negates x and z before its position is added:
    // (18, 28, -38) becomes (182, 38, -12).
    ExpectPointNear(*skinned, {200 - muzzle.x, 10 + muzzle.y, -50 - muzzle.z}, 1e-3f, "rest");
    const TQ3Point3D atRest = *skinned;

    for (float t : {5.0f, 12.5f, 20.0f, 30.0f}) {
        Pose(t);
        TQ3Point3D found;
        FindPointOnJoint(node_->Node(), 16, &muzzleOffset, &found);
        ExpectPointNear(found, *skinned, 1e-3f, "t = " + std::to_string(t));
    }
    // Guards against an empty success: if the animation never moved the arm, the query and the
    // skin would agree trivially.
    EXPECT_GT(std::fabs(skinned->y - atRest.y) + std::fabs(skinned->z - atRest.z), 10.0f);

    // At the last keyframe the chain is 16 -> 15 -> 14 -> 2 -> 1 -> 0 -> node.
    auto jointMatrix = [&](int j, TQ3Vector3D rot) {
        TQ3Matrix4x4 m;
        Q3Matrix4x4_SetRotate_XYZ(&m, rot.x, rot.y, rot.z);
        const TQ3Point3D parentRest = parents[j] < 0 ? TQ3Point3D{0, 0, 0} : rest[parents[j]];
        // Points are row vectors, so the translation sits in row 3. It is the joint's offset from
        // its parent, while the rest table holds absolute positions.
        m.value[3][0] = rest[j].x - parentRest.x;
        m.value[3][1] = rest[j].y - parentRest.y;
        m.value[3][2] = rest[j].z - parentRest.z;
        return m;
    };
    TQ3Point3D expected = muzzleOffset;
    // Works from the gun towards the root, because each matrix takes a point from a joint's space
    // into its parent's. The node's transform comes last. Another order would rotate about the
    // wrong pivots.
    for (int j : {16, 15, 14, 2, 1, 0})
        expected = Transform(expected, jointMatrix(j, aim.keyframes[size_t(j)][1].rotation));
    expected = Transform(expected, (*node_)->BaseTransformMatrix);
    ExpectPointNear(*skinned, expected, 1e-3f, "last keyframe");
}

TEST_F(SkeletonSkin, RootWithAParentCannotBeSkinned)
{
    SkeletonWriter::Skeleton s = ChainCreature(6);
    s.joints[0].parent = 5;  // loads: 5 is a joint
    // Building succeeds because loading checks just that the parent is an existing joint, and
    // setting the animation does not follow the hierarchy.
    Build(s);
    EXPECT_EQ(def_->ChildCount[5], 1);
    Skel()->AnimTime = 0;
    UpdateJointPoses(Skel());
    EXPECT_EQ(AssertionOf(FatalTextOf([this] { UpdateSkinnedGeometry(node_->Node()); })),
              "joint 0 is not the root of the skeleton");
    // 0 -> 5 -> 4 -> ... -> 0 never ends; the query refuses it instead of spinning.
    EXPECT_EQ(AssertionOf(FatalTextOf([this] { FindJointCoord(node_->Node(), 3, nullptr); })),
              "the joint's parent chain never reaches the root");
}
