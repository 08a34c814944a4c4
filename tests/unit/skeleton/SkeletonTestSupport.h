// Creatures written by the skeleton writer into a temporary Data folder, nodes that
// carry a loaded skeleton, and capture of the fatal message of a failing call.
#pragma once

#include "TestSupport.h"

#include "writers/SkeletonWriter.h"
#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Memory.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SkeletonTest {

namespace fs = std::filesystem;
using SkeletonWriter::Keyframe;
using SkeletonWriter::SkinnedMesh;

// The process works in a scratch folder with a Data folder and its own preferences
// base (the clean quit of a fatal alert saves the preferences there).
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(SkeletonsFolder());
        cwd_ = std::make_unique<TestSupport::ScopedCurrentDir>(Root());
        setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
        if (!Mirel::Files::IsInitialized())
            Mirel::Files::Init();
        gDataSpec = Mirel::Files::HostPathToFSSpec(SkeletonsFolder());
        InitDefaultPrefs();
        InitSkeletonManager();
    }

    static const fs::path& Root()
    {
        static TestSupport::TempDir root;
        return root.Path();
    }
    static fs::path SkeletonsFolder() { return Root() / "Data" / "Skeletons"; }

private:
    std::unique_ptr<TestSupport::ScopedCurrentDir> cwd_;
};

// Writes the creature as the files of the given skeleton type.
inline void WriteType(int16_t type, const SkeletonWriter::Skeleton& skeleton)
{
    SkeletonWriter::WriteSkeleton(skeleton, Environment::SkeletonsFolder(), GetSkeletonName(type));
    if (type == SKELETON_TYPE_DEINON)
        ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(skeleton), Environment::SkeletonsFolder() / "DeinonTeethFix.3dmf");
}

// Writes the creature, then replaces or adds resources.
inline void WriteTypeWith(int16_t type, const SkeletonWriter::Skeleton& skeleton,
                          const std::function<void(Writers::ResourceForkWriter&)>& tamper)
{
    WriteType(type, skeleton);
    Writers::ResourceForkWriter rez = SkeletonWriter::BuildResources(skeleton);
    tamper(rez);
    rez.WriteAppleDouble(Environment::SkeletonsFolder() / (std::string(GetSkeletonName(type)) + ".skeleton.rsrc"));
}

struct DefinitionDeleter {
    void operator()(SkeletonDefinition* def) const { FreeSkeletonDefinition(def); }
};
using DefinitionPtr = std::unique_ptr<SkeletonDefinition, DefinitionDeleter>;

inline DefinitionPtr Load(int16_t type)
{
    return DefinitionPtr(LoadSkeletonFile(type));
}

// Runs f, which must end the program, and returns the text of its message box.
template <typename F>
std::string FatalTextOf(F&& f)
{
    TestSupport::ClearMessageBoxes();
    testing::internal::CaptureStdout();
    bool quit = false;
    try {
        f();
    } catch (const Mirel::QuitRequest&) {
        quit = true;
    }
    testing::internal::GetCapturedStdout();
    if (!quit || TestSupport::MessageBoxes().empty())
        return "(no fatal alert)";
    return TestSupport::MessageBoxes().back().text;
}

// The message of an assertion box, without the function and line.
inline std::string AssertionOf(const std::string& boxText)
{
    return boxText.substr(0, boxText.find('\n'));
}

// --- Creature parts ---

using SkeletonWriter::BoxMesh;

// A triangle fan of the given points, all facing +y.
inline SkinnedMesh FlatMesh(const std::vector<TQ3Point3D>& points, int joint)
{
    SkinnedMesh m;
    for (const TQ3Point3D& p : points) {
        m.mesh.points.push_back(p);
        m.mesh.normals.push_back({0, 1, 0});
        m.vertexJoints.push_back(joint);
    }
    for (size_t i = 1; i + 1 < points.size(); i++)
        m.mesh.triangles.push_back({0, uint16_t(i), uint16_t(i + 1)});
    if (m.mesh.triangles.empty())
        m.mesh.triangles.push_back({0, 0, 0});
    return m;
}

inline Keyframe Key(int32_t tick, TQ3Point3D coord, TQ3Vector3D rotation = {0, 0, 0}, int32_t mode = 0,
                    TQ3Vector3D scale = {1, 1, 1})
{
    Keyframe k;
    k.tick = tick;
    k.accelerationMode = mode;
    k.coord = coord;
    k.rotation = rotation;
    k.scale = scale;
    return k;
}

// One root joint at the origin with a 2-unit box and the given animations.
inline SkeletonWriter::Skeleton OneJointCreature(std::vector<SkeletonWriter::Animation> animations = {})
{
    SkeletonWriter::Skeleton s;
    s.joints = {{-1, {0, 0, 0}, "Root"}};
    s.meshes = {BoxMesh({-1, -1, -1}, {1, 1, 1}, 0)};
    if (animations.empty())
        animations.push_back({"Rest", {{Key(0, {0, 0, 0}), Key(30, {0, 0, 0})}}, {}});
    s.animations = std::move(animations);
    return s;
}

// A chain of joints, each 10 units further along -z than its parent, with a box at
// every joint.
inline SkeletonWriter::Skeleton ChainCreature(int numJoints)
{
    SkeletonWriter::Skeleton s;
    SkeletonWriter::Animation rest{"Rest", {}, {}};
    for (int j = 0; j < numJoints; j++) {
        const float z = -10.0f * float(j);
        s.joints.push_back({j - 1, {0, 0, z}, "J" + std::to_string(j)});
        s.meshes.push_back(BoxMesh({-1, -1, z - 1}, {1, 1, z + 1}, j));
    }
    for (int j = 0; j < numJoints; j++)
        rest.keyframes.push_back({SkeletonWriter::RestKeyframe(s, j, 0)});
    s.animations.push_back(rest);
    return s;
}

// --- Nodes ---

// A node carrying a definition as a skeleton object does: private mesh copies, its
// own animation record and an identity or given transform.
class TestNode {
public:
    explicit TestNode(SkeletonDefinition* def, TQ3Point3D coord = {0, 0, 0})
    {
        node_ = {};
        node_.Genre = 0;
        node_.Coord = coord;
        node_.Scale = {1, 1, 1};
        SetTransform(coord, 0.0f);
        node_.NumMeshes = def->numDecomposedTriMeshes;
        for (int i = 0; i < node_.NumMeshes; i++) {
            node_.MeshList[i] = Q3TriMeshData_Duplicate(def->decomposedTriMeshPtrs[i]);
            node_.OwnsMeshMemory[i] = 1;
        }
        node_.Skeleton = reinterpret_cast<SkeletonObjDataType*>(NewPtrClear(sizeof(SkeletonObjDataType)));
        node_.Skeleton->Definition = def;
        node_.Skeleton->AnimRate = 1.0f;
    }
    ~TestNode()
    {
        for (int i = 0; i < node_.NumMeshes; i++)
            Q3TriMeshData_Dispose(node_.MeshList[i]);
        DisposePtr(reinterpret_cast<Ptr>(node_.Skeleton));
    }
    TestNode(const TestNode&) = delete;
    TestNode& operator=(const TestNode&) = delete;

    // Rotation about y, then translation.
    void SetTransform(TQ3Point3D coord, float rotY)
    {
        node_.Coord = coord;
        node_.Rot = {0, rotY, 0};
        Q3Matrix4x4_SetRotate_XYZ(&node_.BaseTransformMatrix, 0, rotY, 0);
        node_.BaseTransformMatrix.value[3][0] = coord.x;
        node_.BaseTransformMatrix.value[3][1] = coord.y;
        node_.BaseTransformMatrix.value[3][2] = coord.z;
    }

    ObjNode* operator->() { return &node_; }
    ObjNode* Node() { return &node_; }
    SkeletonObjDataType* Skel() { return node_.Skeleton; }

private:
    ObjNode node_;
};

}  // namespace SkeletonTest
