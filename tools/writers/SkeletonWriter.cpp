/*
 * Turns a skeleton description into a set of numbered resources plus a reference model, and saves
 * both under a common name. Decompose merges the vertices of all meshes into distinct positions
 * and normals and records which joint uses which. BuildResources writes those index lists along
 * with joints, offsets and animations, while BuildModel passes the meshes on unmerged. The two
 * outputs agree only while both walk the meshes and vertices in the same order, so a change to
 * mesh order or tolerances in one place has to be matched in the other. BoxMesh and RestKeyframe
 * supply simple input for a skeleton.
 */
#include "SkeletonWriter.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace SkeletonWriter {

namespace {

// The loader's matching tolerances and normalisation; they fix the discovery order.
constexpr float kPointMatchTolerance = 0.001f;
constexpr float kNormalMatchTolerance = 0.02f;
// The smallest normal float, added to the length so that a zero normal divides to zero instead of
// NaN. At ordinary lengths the addition is lost in rounding and changes nothing.
constexpr float kNormalLengthBias = 1.1754944e-38f;

void PutU8(Writers::Bytes& out, uint8_t v)
{
    out.push_back(v);
}

void PutU16(Writers::Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutU32(Writers::Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Copies the bit pattern through an integer so that floats come out in big-endian order like the
// other fields.
void PutF32(Writers::Bytes& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

// Writes exactly size bytes: longer text is cut and shorter text is padded with zeros. Text that
// fills the field has no terminating zero.
void PutFixedString(Writers::Bytes& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; i++)
        out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// The comparison is strict, so a difference equal to the tolerance does not match.
bool Within(float a, float b, float tolerance)
{
    return std::fabs(a - b) < tolerance;
}

}  // namespace

// Runs every vertex against the lists found so far. The first entry within tolerance wins, even if
// a later one is nearer, and entries are never moved or averaged, so the result depends on vertex
// order.
Decomposition Decompose(const Skeleton& skeleton)
{
    const int numJoints = int(skeleton.joints.size());
    Decomposition d;
    d.jointPoints.resize(size_t(numJoints));
    d.jointNormals.resize(size_t(numJoints));
    // One flag per normal and joint, grown on demand. It removes duplicates when several vertices
    // of a joint share a normal.
    std::vector<std::vector<bool>> jointUsesNormal(static_cast<size_t>(numJoints));

    for (const SkinnedMesh& skinned : skeleton.meshes) {
        const ThreeDMF::Mesh& mesh = skinned.mesh;
        if (mesh.normals.size() != mesh.points.size())
            throw std::invalid_argument("skeleton mesh without a normal per vertex");
        if (skinned.vertexJoints.size() != mesh.points.size())
            throw std::invalid_argument("skeleton mesh without a joint per vertex");

        for (size_t j = 0; j < mesh.points.size(); j++) {
            const int joint = skinned.vertexJoints[j];
            if (joint < 0 || joint >= numJoints)
                throw std::invalid_argument("skeleton vertex assigned to a missing joint");

            // Each axis is compared separately. With x values 0, 0.0008 and 0.0016 and equal y and
            // z, the second joins the first, but the third is 0.0016 away from the first and
            // becomes a new position.
            const TQ3Point3D& p = mesh.points[j];
            size_t pointNum = 0;
            for (; pointNum < d.positions.size(); pointNum++) {
                const TQ3Point3D& q = d.positions[pointNum];
                if (Within(p.x, q.x, kPointMatchTolerance) && Within(p.y, q.y, kPointMatchTolerance) &&
                    Within(p.z, q.z, kPointMatchTolerance))
                    break;
            }
            // A new position belongs to the joint of the vertex that introduced it. It is added to
            // that joint's list here and nowhere else, so each position appears in exactly one
            // list.
            if (pointNum == d.positions.size()) {
                d.positions.push_back(p);
                d.positionJoints.push_back(joint);
                d.jointPoints[size_t(joint)].push_back(uint16_t(pointNum));
            } else if (d.positionJoints[pointNum] != joint) {
                throw std::invalid_argument("skeleton position shared by two joints");
            }

            // Works on a copy; the mesh keeps its normals at their original length.
            TQ3Vector3D n = mesh.normals[j];
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            n.x /= length + kNormalLengthBias;
            n.y /= length + kNormalLengthBias;
            n.z /= length + kNormalLengthBias;
            size_t normalNum = 0;
            for (; normalNum < d.normals.size(); normalNum++) {
                const TQ3Vector3D& m = d.normals[normalNum];
                if (Within(n.x, m.x, kNormalMatchTolerance) && Within(n.y, m.y, kNormalMatchTolerance) &&
                    Within(n.z, m.z, kNormalMatchTolerance))
                    break;
            }
            // Unlike positions, a normal may be used by several joints; each of them then lists
            // the same index.
            if (normalNum == d.normals.size())
                d.normals.push_back(n);

            // The joint transforms every normal its vertices use.
            std::vector<bool>& uses = jointUsesNormal[size_t(joint)];
            if (uses.size() <= normalNum)
                uses.resize(normalNum + 1, false);
            uses[normalNum] = true;
        }
    }

    // Reading the flags by rising index gives the ascending order of the lists.
    for (size_t joint = 0; joint < jointUsesNormal.size(); joint++)
        for (size_t i = 0; i < jointUsesNormal[joint].size(); i++)
            if (jointUsesNormal[joint][i])
                d.jointNormals[joint].push_back(uint16_t(i));
    return d;
}

SkinnedMesh BoxMesh(TQ3Point3D lo, TQ3Point3D hi, int joint)
{
    SkinnedMesh m;
    const TQ3Point3D c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (hi.x,
    // lo.y, hi.z). The triangles below rely on this numbering, and their winding on lo being below
    // hi on every axis.
    for (int i = 0; i < 8; i++) {
        const TQ3Point3D p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        m.mesh.points.push_back(p);
        // Left at the length from centre to corner; Decompose normalises its own copy.
        m.mesh.normals.push_back({p.x - c.x, p.y - c.y, p.z - c.z});
        m.vertexJoints.push_back(joint);
    }
    m.mesh.triangles = {{0, 3, 1}, {0, 2, 3}, {4, 5, 7}, {4, 7, 6}, {0, 5, 4}, {0, 1, 5},
                        {2, 7, 3}, {2, 6, 7}, {0, 6, 2}, {0, 4, 6}, {1, 7, 5}, {1, 3, 7}};
    return m;
}

// Rotation and scale keep their defaults. A joint at (0, 5, 0) whose parent rests at (0, 3, 0)
// gets coord (0, 2, 0); a root keeps its model-space position. A joint or parent index out of
// range throws std::out_of_range from at().
Keyframe RestKeyframe(const Skeleton& skeleton, int joint, int32_t tick)
{
    const Joint& j = skeleton.joints.at(size_t(joint));
    TQ3Point3D parentPosition{};
    if (j.parent >= 0)
        parentPosition = skeleton.joints.at(size_t(j.parent)).restPosition;
    Keyframe key;
    key.tick = tick;
    key.coord = {j.restPosition.x - parentPosition.x, j.restPosition.y - parentPosition.y,
                 j.restPosition.z - parentPosition.z};
    return key;
}

Writers::ResourceForkWriter BuildResources(const Skeleton& skeleton)
{
    // Decompose runs first, so a mesh it rejects throws before any resource is made.
    const Decomposition d = Decompose(skeleton);
    const size_t numJoints = skeleton.joints.size();
    Writers::ResourceForkWriter rez;

    Writers::Bytes hedr;
    PutU16(hedr, uint16_t(skeleton.version));
    PutU16(hedr, uint16_t(skeleton.animations.size()));
    PutU16(hedr, uint16_t(numJoints));
    PutU16(hedr, 0);
    rez.Add(FOUR_CC("Hedr"), 1000, hedr);

    for (size_t i = 0; i < numJoints; i++) {
        const Joint& joint = skeleton.joints[i];
        const int16_t id = int16_t(1000 + i);
        Writers::Bytes bone;
        // A root's parent of -1 is stored as 0xFFFFFFFF.
        PutU32(bone, uint32_t(joint.parent));
        PutFixedString(bone, joint.name, 32);
        PutF32(bone, joint.restPosition.x);
        PutF32(bone, joint.restPosition.y);
        PutF32(bone, joint.restPosition.z);
        // These two counts must equal the number of indices in the BonP and BonN resources that
        // carry the same ID.
        PutU16(bone, uint16_t(d.jointPoints[i].size()));
        PutU16(bone, uint16_t(d.jointNormals[i].size()));
        for (int r = 0; r < 8; r++)
            PutU32(bone, 0);
        rez.Add(FOUR_CC("Bone"), id, bone);

        Writers::Bytes bonP, bonN;
        for (uint16_t index : d.jointPoints[i])
            PutU16(bonP, index);
        for (uint16_t index : d.jointNormals[i])
            PutU16(bonN, index);
        rez.Add(FOUR_CC("BonP"), id, bonP);
        rez.Add(FOUR_CC("BonN"), id, bonN);
    }

    // One array for the whole skeleton, in discovery order, so that the BonP indices select
    // entries in it. Each position is stored relative to its owning joint: x = 7 under a joint
    // resting at x = 5 becomes 2.
    Writers::Bytes relP;
    for (size_t k = 0; k < d.positions.size(); k++) {
        const TQ3Point3D& p = d.positions[k];
        const TQ3Point3D& origin = skeleton.joints[size_t(d.positionJoints[k])].restPosition;
        PutF32(relP, p.x - origin.x);
        PutF32(relP, p.y - origin.y);
        PutF32(relP, p.z - origin.z);
    }
    rez.Add(FOUR_CC("RelP"), 1000, relP);

    for (size_t a = 0; a < skeleton.animations.size(); a++) {
        const Animation& anim = skeleton.animations[a];
        const int16_t id = int16_t(1000 + a);

        Writers::Bytes anHd;
        // The name is cut before its length is written, so the length byte never exceeds the
        // 32-byte field.
        const std::string name = anim.name.substr(0, 32);
        PutU8(anHd, uint8_t(name.size()));
        PutFixedString(anHd, name, 32);
        // Pads the length byte and the 32-byte name to 34, which puts the event count at an even
        // offset.
        PutU8(anHd, 0);
        PutU16(anHd, uint16_t(anim.events.size()));
        rez.Add(FOUR_CC("AnHd"), id, anHd);

        Writers::Bytes evnt;
        for (const Event& e : anim.events) {
            PutU16(evnt, uint16_t(e.time));
            PutU8(evnt, e.type);
            PutU8(evnt, e.value);
        }
        rez.Add(FOUR_CC("Evnt"), id, evnt);

        // Fewer keyframe lists than joints is fine, as the rest count as empty; more would have no
        // joint to belong to.
        if (anim.keyframes.size() > numJoints)
            throw std::invalid_argument("skeleton animation with keyframes for a missing joint");
        Writers::Bytes numK;
        for (size_t j = 0; j < numJoints; j++) {
            // Stands in for a joint without a list. It still gets a zero count in NumK and an
            // empty KeyF resource.
            const std::vector<Keyframe> none;
            const std::vector<Keyframe>& keys = j < anim.keyframes.size() ? anim.keyframes[j] : none;
            PutU8(numK, uint8_t(keys.size()));
            Writers::Bytes keyF;
            for (const Keyframe& k : keys) {
                PutU32(keyF, uint32_t(k.tick));
                PutU32(keyF, uint32_t(k.accelerationMode));
                for (float v : {k.coord.x, k.coord.y, k.coord.z, k.rotation.x, k.rotation.y, k.rotation.z, k.scale.x,
                                k.scale.y, k.scale.z})
                    PutF32(keyF, v);
            }
            // Each animation has a block of 100 IDs, one per joint: animation 2, joint 5 is 1205.
            // IDs stay distinct between animations as long as there are at most 100 joints.
            rez.Add(FOUR_CC("KeyF"), int16_t(1000 + 100 * a + j), keyF);
        }
        rez.Add(FOUR_CC("NumK"), id, numK);
    }
    return rez;
}

// Puts all meshes into a single model in skeleton order, the order in which Decompose numbers
// positions and normals.
ThreeDMF::ModelFile BuildModel(const Skeleton& skeleton)
{
    ThreeDMF::ModelFile file;
    ThreeDMF::Model model;
    for (const SkinnedMesh& skinned : skeleton.meshes)
        model.meshes.push_back(skinned.mesh);
    file.models.push_back(std::move(model));
    file.textures = skeleton.textures;
    return file;
}

void WriteSkeleton(const Skeleton& skeleton, const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::create_directories(folder);
    // The resources are built completely before the first file is opened, so a rejected skeleton
    // writes neither file, though the folder may already have been created.
    BuildResources(skeleton).WriteAppleDouble(folder / (name + ".skeleton.rsrc"));
    ThreeDMF::Save3DMF(BuildModel(skeleton), folder / (name + ".3dmf"));
}

}  // namespace SkeletonWriter
