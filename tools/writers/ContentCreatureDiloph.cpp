// Diloph: a crested biped 100 tall and 225 long, origin at the feet; joint 2 is the
// head the game spits from.
#include "writers/ContentCreatureRig.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Content {

namespace {

using namespace Rig;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Ticks of one stride, chosen so a planted foot sweeps back as fast as the body moves:
// the game walks it at 380 with the walk at rate 3.04.
constexpr int kStride = 18;

enum : int {
    kPelvis, kNeck, kHead, kJaw, kTail, kTailTip, kLeftThigh, kLeftShin, kLeftFoot,
    kRightThigh, kRightShin, kRightFoot, kLeftArm, kRightArm,
};

void BuildBody(Builder& b)
{
    b.Joint(-1, {0, 58, 0}, "Pelvis");
    b.Joint(kPelvis, {0, 68, -36}, "Neck");
    // The game spits from (0, 15, -40) on the head joint, so its pivot sits low in the
    // back of the head, where that point falls at the snout's tip over the mouth.
    b.Joint(kNeck, {0, 71, -62}, "Head");
    b.Joint(kHead, {0, 80, -72}, "Jaw");
    b.Joint(kPelvis, {0, 58, 24}, "Tail");
    b.Joint(kTail, {0, 55, 68}, "TailTip");
    b.Joint(kPelvis, {-14, 54, 0}, "LeftThigh");
    b.Joint(kLeftThigh, {-16, 28, -8}, "LeftShin");
    b.Joint(kLeftShin, {-16, 8, 6}, "LeftFoot");
    b.Joint(kPelvis, {14, 54, 0}, "RightThigh");
    b.Joint(kRightThigh, {16, 28, -8}, "RightShin");
    b.Joint(kRightShin, {16, 8, 6}, "RightFoot");
    b.Joint(kPelvis, {-12, 54, -34}, "LeftArm");
    b.Joint(kPelvis, {12, 54, -34}, "RightArm");

    const int skin = b.Material(MakeSkinTexture(64, 0x60A0C0, 0x204878, 0xF0E8B0, 0, 14, 51));
    const int head = b.Material(MakeHeadTexture(64, 0x60A0C0, 0x902040, true));
    const int crest = b.Material(MakeStripesTexture(32, 0xF06020, 0xF0D030, 3));
    const int ivory = b.Material(MakeGrainTexture(32, 0xF4ECD8, 0.1f, 52));

    b.Part(skin, kPelvis, Blob({0, 60, -8}, {18, 20, 34}));
    b.Part(skin, kNeck, Limb({0, 66, -34}, {0, 84, -66}, 8));
    b.Part(head, kHead, Blob({0, 86, -84}, {10, 9, 20}));
    b.Part(head, kJaw, Blob({0, 80, -86}, {8, 4, 16}));
    b.Part(skin, kTail, Limb({0, 60, 20}, {0, 56, 70}, 14, 12));
    b.Part(skin, kTailTip, Spike({0, 56, 64}, {0, 50, 120}, 9, 8));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const bool left = side < 0;
        b.Part(crest, kHead, Blob({4 * s, 94, -82}, {1.5f, 6, 12}, 6, 4));
        b.Part(ivory, kHead, Blob({9 * s, 90, -88}, {2.5f, 2.5f, 2.5f}, 6, 4));
        b.Part(skin, left ? kLeftThigh : kRightThigh, Limb({14 * s, 56, 0}, {16 * s, 28, -8}, 10, 12));
        b.Part(skin, left ? kLeftShin : kRightShin, Limb({16 * s, 28, -8}, {16 * s, 8, 6}, 6));
        b.Part(skin, left ? kLeftFoot : kRightFoot, Blob({16 * s, 4, -4}, {7, 4, 13}));
        b.Part(ivory, left ? kLeftFoot : kRightFoot, Spike({16 * s, 3, -16}, {16 * s, 1, -23}, 2.5f));
        b.Part(skin, left ? kLeftArm : kRightArm, Limb({12 * s, 54, -34}, {14 * s, 44, -44}, 3.5f));
    }
}

SkeletonWriter::Animation Stand(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Stand", 60);
    a.Cycle(kNeck, 6, [](float p) { return Rot(0.06f * std::sin(kTwoPi * p), 0.2f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 6, [](float p) { return Rot(0, -0.12f * std::sin(kTwoPi * p)); });
    a.Cycle(kPelvis, 6, [](float p) { return Move(0, -1 + std::cos(kTwoPi * p), 0); });
    return a.Loop().Build();
}

// Rear back, then thrust the head forward with the jaws open; the spit is live from
// the thrust for half a second.
SkeletonWriter::Animation Spit(const SkeletonWriter::Skeleton& s)
{
    constexpr int kThrust = 14, kLive = 15;
    Anim a(s, "Spit", 40);
    a.Keys(kNeck, {{0, Rot(0)}, {10, Rot(0.45f)}, {kThrust, Rot(-0.3f)}, {28, Rot(-0.25f)}, {40, Rot(0)}});
    a.Keys(kHead, {{0, Rot(0)}, {10, Rot(0.3f)}, {kThrust, Rot(-0.1f)}, {28, Rot(-0.1f)}, {40, Rot(0)}});
    a.Keys(kJaw, {{0, Rot(0)}, {10, Rot(-0.2f)}, {kThrust, Rot(-0.7f)}, {28, Rot(-0.6f)}, {40, Rot(0)}});
    a.Keys(kPelvis, {{0, Rot(0)}, {10, Move(0, 0, 6)}, {kThrust, Move(0, 0, -6)}, {40, Rot(0)}});
    return a.SetFlag(kThrust, 0).Sound(kThrust, Sound::SpitAttack).ClearFlag(kThrust + kLive, 0).Stop().Build();
}

SkeletonWriter::Animation Walk(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Walk", kStride);
    auto leg = [&](int thigh, int shin, int foot, float offset) {
        auto thighAngle = [=](float p) { return 0.5f * std::cos(kTwoPi * (p + offset)); };
        auto shinAngle = [=](float p) { return -0.8f * std::max(0.0f, -std::sin(kTwoPi * (p + offset))); };
        a.Cycle(thigh, 10, [=](float p) { return Rot(thighAngle(p)); });
        a.Cycle(shin, 10, [=](float p) { return Rot(shinAngle(p)); });
        // The foot stays level, so the toes of the leg behind do not dig into the ground.
        a.Cycle(foot, 10, [=](float p) { return Rot(-thighAngle(p) - shinAngle(p)); });
    };
    leg(kLeftThigh, kLeftShin, kLeftFoot, 0);
    leg(kRightThigh, kRightShin, kRightFoot, 0.5f);
    a.Cycle(kPelvis, 10, [](float p) {
        return RotMove(0, 0.05f * std::sin(kTwoPi * p), 0, 0, -3 * std::fabs(std::cos(kTwoPi * p)), 0);
    });
    a.Cycle(kTail, 10, [](float p) { return Rot(0, -0.15f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 10, [](float p) { return Rot(0.05f * std::cos(2 * kTwoPi * p)); });
    return a.Sound(0, Sound::Footstep).Sound(kStride / 2, Sound::Footstep).Loop().Build();
}

}  // namespace

SkeletonWriter::Skeleton BuildDilophSkeleton()
{
    Builder b;
    BuildBody(b);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    b.Skeleton().animations = {Stand(s), Spit(s), Walk(s)};
    return b.Skeleton();
}

}  // namespace Content
