// Writer of skeleton types: the resource file (joints, the points and normals each
// joint moves, their offsets, animations with keyframes and events) and the 3DMF
// reference model. The loader finds the model's distinct positions and normals by a
// tolerant scan in vertex order; "RelP", "BonP" and "BonN" are computed by the same
// scan so that their indices match.
#pragma once

#include "ResourceForkWriter.h"
#include "ThreeDMFWriter.h"

#include "toolbox/Q3Types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SkeletonWriter {

struct Joint {
    int32_t parent = -1;            // -1 for the root
    TQ3Point3D restPosition{};      // in model space
    std::string name;               // at most 32 characters are stored
};

struct Keyframe {
    int32_t tick = 0;
    int32_t accelerationMode = 0;
    TQ3Point3D coord{};             // relative to the parent joint
    TQ3Vector3D rotation{};
    TQ3Vector3D scale{1.0f, 1.0f, 1.0f};
};

struct Event {
    int16_t time = 0;
    uint8_t type = 0;
    uint8_t value = 0;
};

struct Animation {
    std::string name;
    std::vector<std::vector<Keyframe>> keyframes;  // per joint; missing joints have none
    std::vector<Event> events;
};

// A reference mesh whose every vertex is moved by one joint.
struct SkinnedMesh {
    ThreeDMF::Mesh mesh;           // must carry vertex normals
    std::vector<int> vertexJoints;  // one joint per vertex
};

struct Skeleton {
    std::vector<Joint> joints;
    std::vector<SkinnedMesh> meshes;
    std::vector<ThreeDMF::Texture> textures;
    std::vector<Animation> animations;
    int16_t version = 272;
};

// The reference model as the loader sees it.
struct Decomposition {
    std::vector<TQ3Point3D> positions;    // distinct positions in discovery order
    std::vector<int> positionJoints;      // the joint owning each position
    std::vector<TQ3Vector3D> normals;     // distinct unit normals in discovery order
    std::vector<std::vector<uint16_t>> jointPoints;   // "BonP" per joint
    std::vector<std::vector<uint16_t>> jointNormals;  // "BonN" per joint, ascending
};

// Same scan, tolerances and normalisation as the loader. Inconsistent input (joint
// indices, array sizes, a position claimed by two joints) fails with
// std::invalid_argument. The game's limits are not checked, so tests can write files
// that exceed them.
Decomposition Decompose(const Skeleton& skeleton);

// A closed box of 8 shared corners, all moved by one joint, normals pointing away
// from its centre, wound counter-clockwise seen from outside.
SkinnedMesh BoxMesh(TQ3Point3D lo, TQ3Point3D hi, int joint);

// The keyframe that holds a joint at its rest position relative to its parent.
Keyframe RestKeyframe(const Skeleton& skeleton, int joint, int32_t tick = 0);

// The resources; tests may add more (a later duplicate replaces a resource).
Writers::ResourceForkWriter BuildResources(const Skeleton& skeleton);
ThreeDMF::ModelFile BuildModel(const Skeleton& skeleton);

// Writes "<name>.skeleton.rsrc" and "<name>.3dmf" into the folder (created if needed).
void WriteSkeleton(const Skeleton& skeleton, const std::filesystem::path& folder, const std::string& name);

}  // namespace SkeletonWriter
