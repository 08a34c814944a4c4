/*
 * Builds a small skinned, animated skeleton in memory and saves it under the name the game uses
 * for the chosen type. WriteTestCreature fills one Skeleton with joints, a generated texture, two
 * boxes and three animations, then hands it to SkeletonWriter. Joints, textures and animations are
 * referred to by their position in these lists, so the order in which they are filled matters.
 */
#include "TestCreature.h"

#include "writers/SkeletonWriter.h"

#include "skeleton/Skeleton.h"

#include <stdexcept>
#include <string>

namespace Viewer {
namespace {

using SkeletonWriter::Keyframe;

// A box with UVs spanning the texture across its front and back faces.
SkeletonWriter::SkinnedMesh Box(TQ3Point3D lo, TQ3Point3D hi, int joint, TQ3ColorRGB color, int texture)
{
    SkeletonWriter::SkinnedMesh m = SkeletonWriter::BoxMesh(lo, hi, joint);
    // Corner number bit 0 picks u and bit 1 picks v: corner 3 gets (1, 1), and corner 4 gets (0,
    // 0) like corner 0. A negative texture index leaves the mesh without UVs.
    if (texture >= 0)
        for (int i = 0; i < 8; i++)
            m.mesh.uvs.push_back({(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    m.mesh.diffuseColor = color;
    m.mesh.textureIndex = texture;
    return m;
}

// 32 x 32 checks of 8 pixels, RGB 5-5-5 big-endian.
ThreeDMF::Texture Checks()
{
    ThreeDMF::Texture t;
    t.width = t.height = 32;
    t.pixelType = 2;
    for (uint32_t y = 0; y < 32; y++)
        for (uint32_t x = 0; x < 32; x++) {
            const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            // The light colour packs to 0x7F8C and is stored as the bytes 7F, 8C; the top bit
            // stays clear in both colours.
            const uint16_t pixel = dark ? uint16_t((8 << 10) | (20 << 5) | 8) : uint16_t((31 << 10) | (28 << 5) | 12);
            t.pixels.push_back(uint8_t(pixel >> 8));
            t.pixels.push_back(uint8_t(pixel));
        }
    return t;
}

// Rest keyframes of both joints at the tick, the neck turned by the angles.
std::vector<std::vector<Keyframe>> Keys(const SkeletonWriter::Skeleton& s, int32_t tick0, TQ3Vector3D neck0,
                                        int32_t tick1, TQ3Vector3D neck1)
{
    Keyframe root0 = SkeletonWriter::RestKeyframe(s, 0, tick0);
    Keyframe root1 = SkeletonWriter::RestKeyframe(s, 0, tick1);
    Keyframe head0 = SkeletonWriter::RestKeyframe(s, 1, tick0);
    Keyframe head1 = SkeletonWriter::RestKeyframe(s, 1, tick1);
    // The angles replace the rest rotation of the neck; the rest of each keyframe stays as
    // RestKeyframe made it.
    head0.rotation = neck0;
    head1.rotation = neck1;
    return {{root0, root1}, {head0, head1}};
}

}  // namespace

void WriteTestCreature(const std::filesystem::path& dataFolder, int skeletonType)
{
    if (skeletonType < 0 || skeletonType >= MAX_SKELETON_TYPES)
        throw std::runtime_error("skeleton type must be 0 to " + std::to_string(MAX_SKELETON_TYPES - 1));

    SkeletonWriter::Skeleton s;
    // Body must stay joint 0 and Neck joint 1, because Keys and the Box calls below use these
    // numbers.
    s.joints = {{-1, {0, 30, 0}, "Body"}, {0, {0, 45, -30}, "Neck"}};
    s.textures = {Checks()};
    s.meshes = {Box({-15, 15, -30}, {15, 45, 30}, 0, {1.0f, 1.0f, 1.0f}, 0),
                Box({-8, 40, -60}, {8, 56, -30}, 1, {0.3f, 0.8f, 0.35f}, -1)};
    // Nod (down and back up), look left, rear up: enough for every pose table entry.
    s.animations = {
        {"Nod", Keys(s, 0, {0, 0, 0}, 30, {0.7f, 0, 0}), {{30, 1, 0}}},
        {"Look", Keys(s, 0, {0, 0, 0}, 20, {0, 0.9f, 0}), {{20, 1, 0}}},
        {"Rear", Keys(s, 0, {0, 0, 0}, 20, {-0.8f, 0, 0.3f}), {{20, 0, 0}}},
    };
    // Keys leaves the body at rest, so the body's second key in "Rear" (tick 20) is tilted here by
    // hand.
    s.animations[2].keyframes[0][1].rotation = {-0.4f, 0, 0};

    const std::filesystem::path folder = dataFolder / "Skeletons";
    const std::string name = GetSkeletonName(int16_t(skeletonType));
    SkeletonWriter::WriteSkeleton(s, folder, name);
    if (skeletonType == SKELETON_TYPE_DEINON)
        ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(s), folder / "DeinonTeethFix.3dmf");
}

}  // namespace Viewer
