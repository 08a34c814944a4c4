// Ptera: a flyer 80 tall from talons to crest with a 140 wingspan, origin at the body
// centre; joint 3 holds the feet that carry the rock.
//
// The game hangs the carried rock at (10, -10, 80) in joint 3's frame. So that this
// point falls between the talons, joint 3's pivot sits well ahead of and below the body
// and the joint itself never turns; the legs swing through its parent, a hip joint.
#include "writers/ContentCreatureRig.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentTextures.h"

#include <cmath>
#include <numbers>

namespace Content {

namespace {

using namespace Rig;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

enum : int { kBody, kLeftWing, kRightWing, kFeet, kLeftWingTip, kRightWingTip, kHead, kTail, kHips };

// Where the rock rides (between the talons) and the game's offset of it on joint 3.
constexpr TQ3Point3D kRockCentre{0, -52, 6};
constexpr TQ3Vector3D kRockOnFeet{10, -10, 80};

void BuildBody(Builder& b)
{
    b.Joint(-1, {0, 0, 0}, "Body");
    b.Joint(kBody, {-8, 4, -4}, "LeftWing");
    b.Joint(kBody, {8, 4, -4}, "RightWing");
    b.Joint(kHips, {kRockCentre.x - kRockOnFeet.x, kRockCentre.y - kRockOnFeet.y, kRockCentre.z - kRockOnFeet.z},
            "Feet");
    b.Joint(kLeftWing, {-38, 4, -2}, "LeftWingTip");
    b.Joint(kRightWing, {38, 4, -2}, "RightWingTip");
    b.Joint(kBody, {0, 8, -20}, "Head");
    b.Joint(kBody, {0, 0, 20}, "Tail");
    b.Joint(kBody, {0, -8, 6}, "Hips");

    const int skin = b.Material(MakeSkinTexture(64, 0x9060C0, 0x503080, 0xF0D8F0, 0, 10, 61));
    const int wing = b.Material(MakeStripesTexture(64, 0xE08040, 0xC04830, 5));
    const int beak = b.Material(MakeGrainTexture(32, 0xF0C040, 0.15f, 62));

    b.Part(skin, kBody, Blob({0, 0, 0}, {9, 10, 22}));
    b.Part(skin, kHead, Blob({0, 14, -30}, {6, 7, 10}));
    b.Part(skin, kHead, Limb({0, 4, -14}, {0, 12, -26}, 4));
    b.Part(beak, kHead, Spike({0, 12, -37}, {0, 10, -62}, 4));
    b.Part(beak, kHead, Spike({0, 16, -26}, {0, 34, -8}, 3));
    b.Part(skin, kTail, Spike({0, 0, 18}, {0, -2, 40}, 3));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const bool left = side < 0;
        b.Part(wing, left ? kLeftWing : kRightWing, Limb({8 * s, 4, -4}, {38 * s, 4, -2}, 2.5f, 15));
        b.Part(wing, left ? kLeftWingTip : kRightWingTip, Limb({38 * s, 4, -2}, {68 * s, 4, 4}, 2, 11));
        b.Part(skin, kFeet, Limb({4 * s, -8, 6}, {4 * s, -38, 10}, 2.5f));
        b.Part(beak, kFeet, Spike({4 * s, -38, 8}, {4 * s, -46, 3}, 2.5f));
        b.Part(beak, kHead, Blob({5 * s, 17, -32}, {2, 2, 2}, 6, 4));
    }
}

// One wing beat per cycle; the outer wing trails the inner one. The left wing lifts
// with a negative z rotation, the right one with a positive.
void Beat(Anim& a, float amplitude, float bob)
{
    auto inner = [=](float p) { return amplitude * std::cos(kTwoPi * p); };
    auto outer = [=](float p) { return 0.5f * amplitude * std::cos(kTwoPi * p - 0.8f); };
    a.Cycle(kLeftWing, 12, [=](float p) { return Rot(0, 0, -inner(p)); });
    a.Cycle(kRightWing, 12, [=](float p) { return Rot(0, 0, inner(p)); });
    a.Cycle(kLeftWingTip, 12, [=](float p) { return Rot(0, 0, -outer(p)); });
    a.Cycle(kRightWingTip, 12, [=](float p) { return Rot(0, 0, outer(p)); });
    // The body rises on the downstroke.
    a.Cycle(kBody, 12, [=](float p) { return Move(0, bob * std::sin(kTwoPi * p), 0); });
    a.Cycle(kHead, 12, [=](float p) { return Rot(-0.08f * std::sin(kTwoPi * p)); });
}

SkeletonWriter::Animation Cruise(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Cruise", 24);
    Beat(a, 0.7f, 3);
    a.Keys(kHips, {{0, Rot(-1.0f)}});  // talons trail behind in flight
    return a.Sound(0, Sound::WingFlap).Loop().Build();
}

SkeletonWriter::Animation Dive(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Dive", 20);
    // Wings swept back along the body, nose down.
    a.Keys(kLeftWing, {{0, Rot(0, 1.1f, -0.2f)}, {10, Rot(0, 1.15f, -0.25f)}, {20, Rot(0, 1.1f, -0.2f)}});
    a.Keys(kRightWing, {{0, Rot(0, -1.1f, 0.2f)}, {10, Rot(0, -1.15f, 0.25f)}, {20, Rot(0, -1.1f, 0.2f)}});
    a.Keys(kLeftWingTip, {{0, Rot(0, 0.6f)}}).Keys(kRightWingTip, {{0, Rot(0, -0.6f)}});
    a.Keys(kBody, {{0, Rot(-0.5f)}, {10, Rot(-0.55f)}, {20, Rot(-0.5f)}});
    a.Keys(kHips, {{0, Rot(-1.2f)}});
    return a.Loop().Build();
}

SkeletonWriter::Animation Carry(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Carry", 36);
    Beat(a, 0.85f, 4);
    a.Keys(kHips, {{0, Rot(0.1f)}, {18, Rot(0.2f)}, {36, Rot(0.1f)}});
    return a.Sound(0, Sound::WingFlap).Loop().Build();
}

}  // namespace

SkeletonWriter::Skeleton BuildPteraSkeleton()
{
    Builder b;
    BuildBody(b);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    b.Skeleton().animations = {Cruise(s), Dive(s), Carry(s)};
    return b.Skeleton();
}

}  // namespace Content
