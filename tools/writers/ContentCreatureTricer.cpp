// Tricer: a low, long horned quadruped, 41 tall to the top of its frill and 110 from
// horn tips to tail, origin at the feet.
#include "writers/ContentCreatureRig.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentTextures.h"

#include <cmath>
#include <numbers>

namespace Content {

namespace {

using namespace Rig;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Ticks of one stride, chosen so a planted foot sweeps back as fast as the body moves:
// the game charges at 240 with the gallop at rate 3.79.
constexpr int kStride = 32;

// BuildBody adds its joints in this order and drops the returned numbers, so a change here needs
// the same change there and in kLegs.
enum : int { kBody, kHead, kTail, kFrontLeftLeg, kFrontRightLeg, kBackLeftLeg, kBackRightLeg };

struct Leg {
    int joint;
    float x, z, hipY, radius;
};
const Leg kLegs[4] = {
    {kFrontLeftLeg, -12, -18, 16, 5},
    {kFrontRightLeg, 12, -18, 16, 5},
    {kBackLeftLeg, -12, 18, 18, 6},
    {kBackRightLeg, 12, 18, 18, 6},
};

void BuildBody(Builder& b)
{
    b.Joint(-1, {0, 22, 0}, "Body");
    b.Joint(kBody, {0, 22, -28}, "Head");
    b.Joint(kBody, {0, 22, 28}, "Tail");
    for (const Leg& l : kLegs)
        b.Joint(kBody, {l.x, l.hipY, l.z}, std::string(l.z < 0 ? "Front" : "Back") + (l.x < 0 ? "Left" : "Right") + "Leg");

    const int skin = b.Material(MakeSkinTexture(64, 0xD0A040, 0x906020, 0xF0E8C0, 3, 8, 81));
    const int frill = b.Material(MakeSpotsTexture(32, 0x3080D0, 0xF0E040, 6, 82));
    const int horn = b.Material(MakeGrainTexture(32, 0xF4ECD8, 0.12f, 83));

    b.Part(skin, kBody, Blob({0, 24, 2}, {15, 15, 30}));
    b.Part(skin, kHead, Blob({0, 20, -40}, {9, 9, 13}));
    b.Part(horn, kHead, Spike({0, 16, -50}, {0, 12, -57}, 5));
    // Only 3 deep in z, so a flat upright disc; its top at 30 + 11 = 41 is the creature's height.
    b.Part(frill, kHead, Blob({0, 30, -28}, {17, 11, 3}));
    b.Part(horn, kHead, Spike({0, 22, -50}, {0, 28, -55}, 2));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        b.Part(horn, kHead, Spike({5 * s, 27, -40}, {6 * s, 31, -58}, 2.2f));
        b.Part(horn, kHead, Blob({7 * s, 24, -44}, {1.8f, 1.8f, 1.8f}, 6, 4));
    }
    b.Part(skin, kTail, Spike({0, 24, 28}, {0, 18, 53}, 8));
    for (const Leg& l : kLegs) {
        // The foot stands 8 percent further out than the hip, at 12.96 for a hip at 12. The limb
        // is aimed at y 3 and overlaps the foot Blob, whose centre 2 and radius 2 put the sole at
        // 0.
        b.Part(skin, l.joint, Limb({l.x, l.hipY, l.z}, {l.x * 1.08f, 3, l.z}, l.radius));
        b.Part(skin, l.joint, Blob({l.x * 1.08f, 2, l.z - 1}, {l.radius, 2, l.radius * 1.2f}));
    }
}

// A gallop: the diagonal pairs swing in opposition, head low and bobbing.
SkeletonWriter::Animation Charge(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Charge", kStride);
    for (const Leg& l : kLegs) {
        // Front left and back right compare equal here, the other two do not, which puts the pairs
        // half a stride apart.
        const float offset = (l.x < 0) == (l.z < 0) ? 0.0f : 0.5f;
        a.Cycle(l.joint, 8, [=](float p) { return Rot(0.6f * std::cos(kTwoPi * (p + offset))); });
    }
    // The lift is zero at phases 0 and 0.5, the ticks of the footstep sounds, and 2 at 0.25 and
    // 0.75, so the body rises twice in a stride.
    a.Cycle(kBody, 8, [](float p) { return RotMove(0.04f * std::sin(kTwoPi * p), 0, 0, 0, 2 * std::fabs(std::sin(kTwoPi * p)), 0); });
    // Nods around -0.15, between -0.23 and -0.07, so the head does not pass through its rest pose.
    a.Cycle(kHead, 8, [](float p) { return Rot(-0.15f + 0.08f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 8, [](float p) { return Rot(0, 0.2f * std::sin(kTwoPi * p)); });
    return a.Sound(0, Sound::HeavyFootstep).Sound(kStride / 2, Sound::HeavyFootstep).Loop().Build();
}

SkeletonWriter::Animation Wait(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Wait", 60);
    a.Keys(kHead, {{0, Rot(0)}, {15, Rot(0.05f, 0.45f)}, {30, Rot(0)}, {45, Rot(0.05f, -0.45f)}, {60, Rot(0)}});
    a.Cycle(kTail, 6, [](float p) { return Rot(0, -0.15f * std::sin(kTwoPi * p)); });
    // The other joints hang from the body, so the whole figure moves with it. The 6 samples miss
    // the sine's peak and reach about 0.52 of the 0.6.
    a.Cycle(kBody, 6, [](float p) { return Move(0, 0.6f * std::sin(kTwoPi * p), 0); });
    return a.Loop().Build();
}

}  // namespace

SkeletonWriter::Skeleton BuildTricerSkeleton()
{
    Builder b;
    BuildBody(b);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    // Charge and Wait read the joints through s, so BuildBody has to come first.
    b.Skeleton().animations = {Charge(s), Wait(s)};
    return b.Skeleton();
}

}  // namespace Content
