// Per-frame cost of skeleton creatures: 30 nodes of a ~1000-vertex, 12-joint
// creature made by the skeleton writer, each advanced, posed and skinned per frame.
// Reported as microseconds per creature.
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Memory.h"
#include "writers/SkeletonWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kCreatures = 30;
constexpr int kJoints = 12;
constexpr int kMeshes = 5;
constexpr int kRings = 10;     // per mesh: kRings x kSegments vertices
constexpr int kSegments = 20;  // 5 x 10 x 20 = 1000 vertices

// A creature of five tubes; each tube runs along two or three joints of a chain.
SkeletonWriter::Skeleton MakeCreature()
{
    SkeletonWriter::Skeleton s;
    // Joint 0 is the root and four chains hang from it: 1-2-3, 4-5-6, 7-8-9 and 10-11. A parent's
    // index is lower than its child's.
    for (int j = 0; j < kJoints; j++)
        s.joints.push_back({j == 0 ? -1 : (j % 3 == 1 ? 0 : j - 1), {float(j) * 7.0f, float(j % 3) * 5.0f, 0}, ""});

    for (int m = 0; m < kMeshes; m++) {
        SkeletonWriter::SkinnedMesh tube;
        for (int r = 0; r < kRings; r++) {
            // Rings 0 to 4 follow one joint and rings 5 to 9 the next: tube 3 starts at 3 * 12 / 5
            // = 7, so it uses joints 7 and 8. The highest result is 9 + 1 = 10, below kJoints.
            const int joint = (m * kJoints / kMeshes + r * 2 / kRings) % kJoints;
            const TQ3Point3D& c = s.joints[size_t(joint)].restPosition;
            for (int k = 0; k < kSegments; k++) {
                const float a = 6.2831853f * float(k) / float(kSegments);
                const float radius = 3.0f + float(m);
                tube.mesh.points.push_back({c.x + float(r) * 0.7f + 40.0f * float(m), c.y + radius * std::cos(a),
                                            c.z + radius * std::sin(a)});
                tube.mesh.normals.push_back({0.1f * float(r), std::cos(a), std::sin(a)});
                tube.vertexJoints.push_back(joint);
            }
        }
        for (int r = 0; r + 1 < kRings; r++) {
            for (int k = 0; k < kSegments; k++) {
                // Wraps the segment so the last strip closes the tube: for k = 19, segment 20
                // becomes segment 0 of the same ring.
                const auto at = [](int ring, int seg) { return uint16_t(ring * kSegments + seg % kSegments); };
                tube.mesh.triangles.push_back({at(r, k), at(r + 1, k), at(r, k + 1)});
                tube.mesh.triangles.push_back({at(r, k + 1), at(r + 1, k), at(r + 1, k + 1)});
            }
        }
        s.meshes.push_back(tube);
    }

    // The loop event at 60 falls on the last of the five keys, which come 15 apart (0, 15, 30, 45,
    // 60).
    SkeletonWriter::Animation walk{"Walk", {}, {{30, ANIMEVENT_TYPE_SETFLAG, 0}, {60, ANIMEVENT_TYPE_LOOP, 0}}};
    for (int j = 0; j < kJoints; j++) {
        std::vector<SkeletonWriter::Keyframe> keys;
        for (int k = 0; k <= 4; k++) {
            SkeletonWriter::Keyframe key = SkeletonWriter::RestKeyframe(s, j, k * 15);
            key.accelerationMode = k % 4;
            key.rotation = {0.3f * std::sin(float(k + j)), 0.2f * std::cos(float(k * j)), 0.1f * float(k % 2)};
            keys.push_back(key);
        }
        walk.keyframes.push_back(keys);
    }
    s.animations.push_back(walk);
    return s;
}

// Owns its mesh copies and its skeleton data and frees both, but not the definition, which the
// creatures share. It is held by unique_ptr, since a copy would free the same memory twice.
struct Creature {
    ObjNode node{};
    ~Creature()
    {
        for (int i = 0; i < node.NumMeshes; i++)
            Q3TriMeshData_Dispose(node.MeshList[i]);
        DisposePtr(reinterpret_cast<Ptr>(node.Skeleton));
    }
};

// Data folder, files and a loaded type, made once.
SkeletonDefinition* LoadBenchCreature()
{
    // The static runs this once, however often the benchmark is called; the definition stays
    // loaded until the process ends.
    static SkeletonDefinition* def = [] {
        const fs::path root = fs::temp_directory_path() / ("gorvalix_bench_skeleton_" + std::to_string(::getpid()));
        fs::create_directories(root / "Data" / "Skeletons");
        fs::current_path(root);
        Mirel::Files::Init();
        InitDefaultPrefs();
        gDataSpec = Mirel::Files::HostPathToFSSpec(root / "Data" / "Skeletons");
        InitSkeletonManager();
        // Written under the name the game uses for this type, so LoadSkeletonType picks up the
        // bench creature. The files can go once it is loaded.
        SkeletonWriter::WriteSkeleton(MakeCreature(), root / "Data" / "Skeletons", GetSkeletonName(SKELETON_TYPE_REX));
        LoadSkeletonType(SKELETON_TYPE_REX);
        fs::remove_all(root);
        return gLoadedSkeletonsList[SKELETON_TYPE_REX];
    }();
    return def;
}

void BM_AnimateAndSkin30Creatures(benchmark::State& state)
{
    SkeletonDefinition* def = LoadBenchCreature();
    std::vector<std::unique_ptr<Creature>> creatures;
    int vertices = 0;
    for (int i = 0; i < kCreatures; i++) {
        auto c = std::make_unique<Creature>();
        ObjNode& n = c->node;
        n.Coord = {float(i % 6) * 150.0f, 0, float(i / 6) * 150.0f};
        // Sets the whole matrix, so the position has to go into row 3 afterwards.
        Q3Matrix4x4_SetRotate_XYZ(&n.BaseTransformMatrix, 0, float(i) * 0.2f, 0);
        n.BaseTransformMatrix.value[3][0] = n.Coord.x;
        n.BaseTransformMatrix.value[3][2] = n.Coord.z;
        n.NumMeshes = def->numDecomposedTriMeshes;
        for (int m = 0; m < n.NumMeshes; m++) {
            // Skinning writes moved points into the node's own meshes; with shared ones the 30
            // creatures would overwrite each other.
            n.MeshList[m] = Q3TriMeshData_Duplicate(def->decomposedTriMeshPtrs[m]);
            vertices += n.MeshList[m]->numPoints;
        }
        n.Skeleton = reinterpret_cast<SkeletonObjDataType*>(NewPtrClear(sizeof(SkeletonObjDataType)));
        n.Skeleton->Definition = def;
        SetSkeletonAnim(n.Skeleton, 0);
        // Start times 0, 2 and so on up to 58 all lie before the loop at 60, so the creatures are
        // spread over the walk instead of in step.
        n.Skeleton->AnimTime = float(i) * 2.0f;
        creatures.push_back(std::move(c));
    }

    gFramesPerSecondFrac = 1.0f / 60.0f;
    for (auto _ : state) {
        for (auto& c : creatures) {
            // Order matters: the new time gives the joint poses, and the poses give the skinned
            // points.
            UpdateSkeletonAnimation(&c->node);
            UpdateJointPoses(c->node.Skeleton);
            UpdateSkinnedGeometry(&c->node);
        }
        benchmark::DoNotOptimize(creatures[0]->node.MeshList[0]->points[0]);
    }
    state.counters["vertices_per_creature"] = double(vertices) / kCreatures;
    // CPU time per creature, printed with an SI prefix ("11.5u" = 11.5 microseconds).
    state.counters["time_per_creature"] = benchmark::Counter(double(state.iterations()) * kCreatures,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AnimateAndSkin30Creatures)->Unit(benchmark::kMicrosecond);
