/*
 * Turns simple shapes into a skinned creature, and poses into keyframed animations. The part
 * functions make a primitive around its own origin and move it into model space; Builder then
 * merges such parts into one mesh per slot and records which joint owns each vertex. Joints have
 * to exist before a part is attached to them and before an Anim is constructed, since that sizes
 * its key lists from the skeleton. An Anim collects keys and events, and Build returns the
 * animation with the gaps filled in.
 */
#include "writers/ContentCreatureRig.h"

#include "skeleton/Skeleton.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Content::Rig {

namespace {

// v must not be zero, as its length is the divisor. For Limb, Spike and Tube this means that
// `from` and `to` have to differ.
TQ3Vector3D Normalize(TQ3Vector3D v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

TQ3Vector3D Cross(TQ3Vector3D a, TQ3Vector3D b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Distance(TQ3Point3D a, TQ3Point3D b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Turns a part built along +y so that its y axis points along `axis`, then moves its
// origin to `origin`.
Mesh Orient(Mesh mesh, TQ3Vector3D axis, TQ3Point3D origin)
{
    const TQ3Vector3D y = Normalize(axis);
    // The helper must not be nearly parallel to y, or the cross product would shrink to zero. For
    // an axis along x, y is (1, 0, 0), the helper becomes (0, 1, 0), z comes out as (0, 0, -1) and
    // x as (0, 1, 0), so the part's x radius ends up vertical.
    const TQ3Vector3D helper = std::fabs(y.x) > 0.9f ? TQ3Vector3D{0, 1, 0} : TQ3Vector3D{1, 0, 0};
    const TQ3Vector3D z = Normalize(Cross(helper, y));
    const TQ3Vector3D x = Cross(y, z);
    auto map = [&](float a, float b, float c) {
        return TQ3Vector3D{a * x.x + b * y.x + c * z.x, a * x.y + b * y.y + c * z.y, a * x.z + b * y.z + c * z.z};
    };
    for (TQ3Point3D& p : mesh.points) {
        const TQ3Vector3D q = map(p.x, p.y, p.z);
        p = {q.x + origin.x, q.y + origin.y, q.z + origin.z};
    }
    for (TQ3Vector3D& n : mesh.normals)
        n = map(n.x, n.y, n.z);
    return mesh;
}

using RGB = TexelRGB;

// Clamped: the skin patterns push t past both ends on purpose.
RGB Mix(RGB a, RGB b, float t)
{
    return MixRGB(a, b, std::clamp(t, 0.0f, 1.0f));
}

// A square texture; shade gets texel coordinates scaled to 0..1.
template <typename Shade>
ThreeDMF::Texture FillTextureUV(uint32_t size, Shade shade)
{
    return FillTexture(size, [&](uint32_t x, uint32_t y) {
        return shade((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
    });
}

}  // namespace

Mesh Blob(TQ3Point3D c, TQ3Vector3D r, int slices, int stacks)
{
    Mesh mesh = MakeEllipsoid(r.x, r.y, r.z, slices, stacks);
    TranslateMesh(mesh, c.x, c.y, c.z);
    return mesh;
}

Mesh Limb(TQ3Point3D from, TQ3Point3D to, float r, float r2, int slices, int stacks)
{
    // A little longer than the segment so that neighbouring limbs overlap at the joint
    // instead of meeting in a seam (and never share a vertex position).
    const float half = Distance(from, to) * 0.56f;
    // A limb from y -14 to y -44 has a distance of 30 and a half length of 16.8, so around the
    // midpoint -29 it reaches from -12.2 to -45.8. An r2 of zero or less gives a round
    // cross-section.
    Mesh mesh = MakeEllipsoid(r, half, r2 > 0 ? r2 : r, slices, stacks);
    const TQ3Point3D mid{(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2};
    return Orient(std::move(mesh), {to.x - from.x, to.y - from.y, to.z - from.z}, mid);
}

Mesh Spike(TQ3Point3D from, TQ3Point3D to, float radius, int slices)
{
    return Orient(MakeCone(radius, Distance(from, to), slices), {to.x - from.x, to.y - from.y, to.z - from.z}, from);
}

Mesh Block(TQ3Point3D c, TQ3Vector3D size)
{
    Mesh mesh = MakeBox(size.x, size.y, size.z);
    TranslateMesh(mesh, c.x, c.y, c.z);
    return mesh;
}

Mesh Tube(TQ3Point3D from, TQ3Point3D to, float radius, int slices)
{
    return Orient(MakeCylinder(radius, Distance(from, to), slices), {to.x - from.x, to.y - from.y, to.z - from.z},
                  from);
}

Mesh MirrorX(Mesh mesh)
{
    for (TQ3Point3D& p : mesh.points)
        p.x = -p.x;
    for (TQ3Vector3D& n : mesh.normals)
        n.x = -n.x;
    // Mirroring flips the winding; swap two corners to keep the fronts outside.
    for (auto& t : mesh.triangles)
        std::swap(t[1], t[2]);
    return mesh;
}

ThreeDMF::Texture MakeSkinTexture(uint32_t size, uint32_t base, uint32_t marks, uint32_t belly, int stripes,
                                  int spots, uint32_t seed)
{
    const RGB a = UnpackRGB(base), m = UnpackRGB(marks), b = UnpackRGB(belly);
    Random random(seed);
    struct Spot {
        float x, y, r;
    };
    std::vector<Spot> list;
    // The braces fix the order of the three draws as x, y, r; reordering them would change the
    // spots that a seed gives.
    for (int i = 0; i < spots; i++)
        list.push_back({random.Range(0, 1), random.Range(0.05f, 0.6f), random.Range(0.04f, 0.09f)});
    return FillTextureUV(size, [&](float u, float v) {
        RGB c = a;
        // u times stripes counts whole turns of the sine, so the bands meet at the u = 0 and u = 1
        // edges. The inner sine bends each band by up to 0.15 of a turn along v.
        if (stripes > 0) {
            // Bands across the body that taper toward the belly.
            const float wave = std::sin((u * float(stripes) + 0.15f * std::sin(v * 9.0f)) * 6.2831853f);
            c = Mix(c, m, (wave - 0.55f + 0.6f * v) * 4);
        }
        for (const Spot& s : list) {
            float dx = std::fabs(u - s.x);
            // Distance around the wrap in u: a spot at 0.98 and a texel at 0.02 are 0.04 apart,
            // not 0.96, so spots continue across the seam.
            dx = std::min(dx, 1 - dx);
            const float d = std::sqrt(dx * dx + (v - s.y) * (v - s.y)) / s.r;
            // Full mark colour up to 0.85 of the spot's radius, then fading to nothing at 1.1.
            c = Mix(c, m, (1.1f - d) * 4);
        }
        // Applied last so that the belly covers the marks: it starts at v 0.68 and is pure from
        // 0.88 on.
        return Mix(c, b, (v - 0.68f) * 5);
    });
}

ThreeDMF::Texture MakeHeadTexture(uint32_t size, uint32_t skin, uint32_t mouth, bool teeth)
{
    const RGB s = UnpackRGB(skin), m = UnpackRGB(mouth), white{0.97f, 0.95f, 0.85f};
    constexpr float kTop = 0.44f, kBottom = 0.56f;
    constexpr int kTeeth = 10;
    return FillTextureUV(size, [&](float u, float v) {
        if (v < kTop || v > kBottom)
            return Mix(s, RGB{s.r * 0.7f, s.g * 0.7f, s.b * 0.7f}, std::fabs(v - 0.5f) * 1.6f);
        if (!teeth)
            return m;
        // Upper teeth hang from the top of the line, lower ones stand on its bottom.
        const float t = u * kTeeth - std::floor(u * kTeeth);
        const float point = 1 - 2 * std::fabs(t - 0.5f);  // 1 at a tooth's middle
        const float depth = (v - kTop) / (kBottom - kTop);   // 0 top .. 1 bottom
        // The two rows never meet: at a tooth's middle the upper one ends at 0.42 of the band's
        // depth and the lower begins at 0.58, and both shrink to nothing between teeth.
        const bool upper = depth < 0.42f * point;
        const bool lower = 1 - depth < 0.42f * point;
        return upper || lower ? white : m;
    });
}

int Builder::Joint(int parent, TQ3Point3D position, std::string name)
{
    // Compares two conditions: an empty skeleton demands a negative parent, a filled one refuses
    // it.
    if (skeleton_.joints.empty() != (parent < 0))
        throw std::invalid_argument("the first joint, and only it, is the root");
    skeleton_.joints.push_back({parent, position, std::move(name)});
    return int(skeleton_.joints.size()) - 1;
}

int Builder::Material(ThreeDMF::Texture texture)
{
    // The slot returned is an index into meshes, the texture index one into textures; the two
    // drift apart once MaterialSharing has added a mesh without a texture.
    skeleton_.textures.push_back(std::move(texture));
    SkeletonWriter::SkinnedMesh skinned;
    skinned.mesh.textureIndex = int(skeleton_.textures.size()) - 1;
    skinned.mesh.diffuseColor = TQ3ColorRGB{1, 1, 1};
    skeleton_.meshes.push_back(std::move(skinned));
    return int(skeleton_.meshes.size()) - 1;
}

int Builder::MaterialSharing(int otherSlot)
{
    SkeletonWriter::SkinnedMesh skinned;
    skinned.mesh.textureIndex = skeleton_.meshes.at(size_t(otherSlot)).mesh.textureIndex;
    skinned.mesh.diffuseColor = TQ3ColorRGB{1, 1, 1};
    skeleton_.meshes.push_back(std::move(skinned));
    return int(skeleton_.meshes.size()) - 1;
}

void Builder::Part(int slot, int joint, const Mesh& part)
{
    if (joint < 0 || joint >= int(skeleton_.joints.size()))
        throw std::invalid_argument("part on a missing joint");
    SkeletonWriter::SkinnedMesh& skinned = skeleton_.meshes.at(size_t(slot));
    const std::optional<TQ3ColorRGB> colour = skinned.mesh.diffuseColor;
    AppendMesh(skinned.mesh, part);
    skinned.mesh.diffuseColor = colour;
    // resize fills only the new entries: when a 20-point part joins a slot of 40 points, entries
    // 40 to 59 get this joint and the earlier ones keep theirs.
    skinned.vertexJoints.resize(skinned.mesh.points.size(), joint);
}

// Keeps a reference to the skeleton, which must outlive this object. A joint added afterwards has
// no key list here, and Keys or Cycle would throw for it.
Anim::Anim(const SkeletonWriter::Skeleton& skeleton, std::string name, int length)
    : skeleton_(skeleton), length_(length)
{
    anim_.name = std::move(name);
    anim_.keyframes.resize(skeleton.joints.size());
}

SkeletonWriter::Keyframe Anim::KeyOf(int joint, int tick, const Pose& pose, int mode) const
{
    SkeletonWriter::Keyframe key = SkeletonWriter::RestKeyframe(skeleton_, joint, tick);
    key.accelerationMode = mode;
    key.coord = {key.coord.x + pose.offset.x, key.coord.y + pose.offset.y, key.coord.z + pose.offset.z};
    key.rotation = pose.rotation;
    return key;
}

// Replaces any earlier keys of the joint, whether from Keys or Cycle. The ticks are stored in the
// order given, without sorting.
Anim& Anim::Keys(int joint, std::initializer_list<std::pair<int, Pose>> keys, int mode)
{
    std::vector<SkeletonWriter::Keyframe>& list = anim_.keyframes.at(size_t(joint));
    list.clear();
    for (const auto& [tick, pose] : keys)
        list.push_back(KeyOf(joint, tick, pose, mode));
    return *this;
}

Anim& Anim::Cycle(int joint, int samples, const std::function<Pose(float)>& pose)
{
    std::vector<SkeletonWriter::Keyframe>& list = anim_.keyframes.at(size_t(joint));
    list.clear();
    // One key more than there are intervals: a length of 20 with 10 samples gives 11 keys, at
    // ticks 0, 2, 4 and so on up to 20. samples must be above zero.
    for (int i = 0; i <= samples; i++) {
        const int tick = int(std::lround(float(i) * float(length_) / float(samples)));
        // The last key asks for phase 0, not 1, so it matches the first exactly instead of
        // differing by rounding in the sine.
        list.push_back(KeyOf(joint, tick, pose(i == samples ? 0.0f : float(i) / float(samples)), 0));
    }
    return *this;
}

Anim& Anim::Sound(int tick, Rig::Sound sound)
{
    anim_.events.push_back({int16_t(tick), ANIMEVENT_TYPE_PLAYSOUND, uint8_t(sound)});
    return *this;
}

Anim& Anim::SetFlag(int tick, int flag)
{
    anim_.events.push_back({int16_t(tick), ANIMEVENT_TYPE_SETFLAG, uint8_t(flag)});
    return *this;
}

Anim& Anim::ClearFlag(int tick, int flag)
{
    anim_.events.push_back({int16_t(tick), ANIMEVENT_TYPE_CLEARFLAG, uint8_t(flag)});
    return *this;
}

Anim& Anim::Loop()
{
    anim_.events.push_back({int16_t(length_), ANIMEVENT_TYPE_LOOP, 0});
    return *this;
}

Anim& Anim::Stop()
{
    anim_.events.push_back({int16_t(length_), ANIMEVENT_TYPE_STOP, 0});
    return *this;
}

SkeletonWriter::Animation Anim::Build() const
{
    // Works on a copy, so the Anim can be extended and built again.
    SkeletonWriter::Animation anim = anim_;
    for (size_t j = 0; j < anim.keyframes.size(); j++) {
        if (anim.keyframes[j].empty())
            anim.keyframes[j] = {KeyOf(int(j), 0, {}, 0), KeyOf(int(j), length_, {}, 0)};
    }
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const SkeletonWriter::Event& a, const SkeletonWriter::Event& b) { return a.time < b.time; });
    return anim;
}

}  // namespace Content::Rig
