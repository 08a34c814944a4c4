// Rig building for the creatures of the content pack: joints placed in model space,
// body parts (primitives) whose vertices all belong to one joint, and animations
// written as poses of a few joints over time plus their events. Joints without keys
// in an animation hold their rest pose, so every joint always has keyframes.
#pragma once

#include "writers/ContentMesh.h"
#include "writers/SkeletonWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Content::Rig {

// Play-sound event values of the animation events.
enum class Sound : uint8_t { Crunch = 0, Footstep = 1, SpitAttack = 2, WingFlap = 3, HeavyFootstep = 4 };

// A joint's pose relative to its rest pose: rotation (radians about x, y, z) and an
// offset added to its rest position relative to the parent.
struct Pose {
    TQ3Vector3D rotation{};
    TQ3Vector3D offset{};
};
inline Pose Rot(float x, float y = 0, float z = 0) { return {{x, y, z}, {}}; }
inline Pose RotMove(float x, float y, float z, float dx, float dy, float dz) { return {{x, y, z}, {dx, dy, dz}}; }
inline Pose Move(float dx, float dy, float dz) { return {{}, {dx, dy, dz}}; }

// --- Body parts; all return meshes in model space ---

// Ellipsoid centred at c with radii r (low-poly: 8 slices, 5 stacks).
Mesh Blob(TQ3Point3D c, TQ3Vector3D r, int slices = 8, int stacks = 5);
// Ellipsoid stretched a little past two points (so neighbouring limbs overlap), with
// radius r across it, or r and r2 along its two cross axes when r2 is given (for an
// axis along x: r vertically, r2 along z).
Mesh Limb(TQ3Point3D from, TQ3Point3D to, float r, float r2 = 0, int slices = 8, int stacks = 5);
// Cone with its base centred at `from` and its tip at `to`.
Mesh Spike(TQ3Point3D from, TQ3Point3D to, float radius, int slices = 6);
// Axis-aligned box centred at c.
Mesh Block(TQ3Point3D c, TQ3Vector3D size);
// Cylinder along the segment from..to.
Mesh Tube(TQ3Point3D from, TQ3Point3D to, float radius, int slices = 8);

// Mirror of a model-space point or part in x (left/right).
inline TQ3Point3D MirrorX(TQ3Point3D p) { return {-p.x, p.y, p.z}; }
Mesh MirrorX(Mesh mesh);

// 16-bit opaque skin texture: base colour with darker bands (stripes > 0) or spots,
// and a pale belly toward the texture's bottom rows.
ThreeDMF::Texture MakeSkinTexture(uint32_t size, uint32_t base, uint32_t marks, uint32_t belly, int stripes,
                                  int spots, uint32_t seed);
// Head texture: skin above and below a mouth line around v = 0.5; with teeth the line
// carries a row of white triangles.
ThreeDMF::Texture MakeHeadTexture(uint32_t size, uint32_t skin, uint32_t mouth, bool teeth);

class Builder {
public:
    // Returns the new joint's number; the first joint is the root (parent -1).
    int Joint(int parent, TQ3Point3D position, std::string name);
    // A new mesh of the model drawn with the given texture; returns its slot.
    int Material(ThreeDMF::Texture texture);
    int MaterialSharing(int otherSlot);  // another mesh with the same texture
    // Appends a part to a mesh slot; every vertex of the part belongs to the joint.
    void Part(int slot, int joint, const Mesh& part);

    const SkeletonWriter::Skeleton& Skeleton() const { return skeleton_; }
    SkeletonWriter::Skeleton& Skeleton() { return skeleton_; }

private:
    SkeletonWriter::Skeleton skeleton_;
};

class Anim {
public:
    Anim(const SkeletonWriter::Skeleton& skeleton, std::string name, int length);

    // Keys of one joint at the given ticks; mode is the acceleration of each interval.
    Anim& Keys(int joint, std::initializer_list<std::pair<int, Pose>> keys, int mode = 1);
    // A periodic motion over the whole animation, sampled at `samples` intervals (the
    // last key repeats the first, so a loop is seamless); phase runs 0..1.
    Anim& Cycle(int joint, int samples, const std::function<Pose(float phase)>& pose);

    Anim& Sound(int tick, Rig::Sound sound);
    Anim& SetFlag(int tick, int flag);
    Anim& ClearFlag(int tick, int flag);
    // Loop or stop at the last tick.
    Anim& Loop();
    Anim& Stop();

    // Joints without keys get their rest pose at tick 0 and at the last tick; events
    // are ordered by time (stable, so loop and stop stay after same-tick events).
    SkeletonWriter::Animation Build() const;

private:
    SkeletonWriter::Keyframe KeyOf(int joint, int tick, const Pose& pose, int mode) const;

    const SkeletonWriter::Skeleton& skeleton_;
    SkeletonWriter::Animation anim_;
    int length_;
};

}  // namespace Content::Rig
