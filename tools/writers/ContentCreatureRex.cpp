// Rex: a heavy biped 100 tall and 200 long from snout to tail tip, origin at the feet,
// body carried level over two thick legs.
#include "writers/ContentCreatureRig.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace Content {

namespace {

using namespace Rig;

// Builds the rex in code: a joint tree, textured solids hung on it, and four clips for standing,
// stalking, pouncing and landing. The body has to exist before the clips, which take the skeleton
// and refer to joints by number. Coordinates share one body frame with the ground at y 0 and -z
// forward, while rotations are radians that add up down the joint chain. That adding up is why the
// foot angles are chosen to cancel those of thigh and shin.
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Ticks of one stride, chosen so a planted foot sweeps back as fast as the body moves:
// the game plays the stalk at 0.005 x its speed.
constexpr int kStride = 16;

// The numbers follow the order of the Joint calls in BuildBody, so both lists must change
// together.
enum : int {
    kPelvis, kChest, kNeck, kHead, kJaw, kTail, kTailTip, kLeftThigh, kLeftShin, kLeftFoot,
    kRightThigh, kRightShin, kRightFoot, kLeftArm, kRightArm,
};

void BuildBody(Builder& b)
{
    // Pivots are absolute points, not offsets from the parent: the pelvis is 62 above the ground
    // and the left ankle 8, although the ankle hangs two joints below.
    b.Joint(-1, {0, 62, 0}, "Pelvis");
    b.Joint(kPelvis, {0, 66, -30}, "Chest");
    b.Joint(kChest, {0, 74, -58}, "Neck");
    b.Joint(kNeck, {0, 82, -68}, "Head");
    b.Joint(kHead, {0, 76, -70}, "Jaw");
    b.Joint(kPelvis, {0, 62, 22}, "Tail");
    b.Joint(kTail, {0, 58, 58}, "TailTip");
    b.Joint(kPelvis, {-18, 58, 0}, "LeftThigh");
    b.Joint(kLeftThigh, {-20, 30, -8}, "LeftShin");
    b.Joint(kLeftShin, {-20, 8, 6}, "LeftFoot");
    b.Joint(kPelvis, {18, 58, 0}, "RightThigh");
    b.Joint(kRightThigh, {20, 30, -8}, "RightShin");
    b.Joint(kRightShin, {20, 8, 6}, "RightFoot");
    b.Joint(kChest, {-14, 58, -44}, "LeftArm");
    b.Joint(kChest, {14, 58, -44}, "RightArm");

    const int skin = b.Material(MakeSkinTexture(64, 0xC05030, 0x702818, 0xF0C890, 6, 0, 41));
    const int head = b.Material(MakeHeadTexture(64, 0xC05030, 0x601010, true));
    const int ivory = b.Material(MakeGrainTexture(32, 0xF4ECD8, 0.1f, 42));

    b.Part(skin, kPelvis, Blob({0, 64, 2}, {22, 24, 26}));
    b.Part(skin, kChest, Limb({0, 64, -12}, {0, 72, -54}, 24, 22));
    b.Part(skin, kNeck, Limb({0, 72, -52}, {0, 80, -66}, 12));
    // This blob sets the overall size: its top is 86 + 14 = 100, and its snout at -80 - 20 = -100
    // is 200 from the tail tip at z 100.
    b.Part(head, kHead, Blob({0, 86, -80}, {16, 14, 20}));
    // The jaw has its own joint with the pivot at the back of the mouth, so a negative x rotation
    // drops its front end and opens it.
    b.Part(head, kJaw, Blob({0, 75, -82}, {13, 6, 18}));
    b.Part(skin, kTail, Limb({0, 64, 18}, {0, 60, 60}, 16, 14));
    b.Part(skin, kTailTip, Spike({0, 60, 55}, {0, 54, 100}, 11, 8));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const bool left = side < 0;
        b.Part(ivory, kHead, Blob({13 * s, 92, -82}, {3, 3, 3}, 6, 4));
        // Three teeth a side, at z -88, -92 and -96, pointing down. They belong to the head rather
        // than the jaw and so stay up when the mouth opens.
        for (int t = 0; t < 3; t++)
            b.Part(ivory, kHead, Spike({9 * s, 77, -88 - 4.0f * float(t)}, {9 * s, 71, -88 - 4.0f * float(t)}, 1.5f, 5));
        b.Part(skin, left ? kLeftThigh : kRightThigh, Limb({18 * s, 62, 0}, {20 * s, 30, -8}, 13, 15));
        b.Part(skin, left ? kLeftShin : kRightShin, Limb({20 * s, 30, -8}, {20 * s, 8, 6}, 8));
        // Centre height 5 less radius 5 puts the sole exactly on the ground.
        b.Part(skin, left ? kLeftFoot : kRightFoot, Blob({20 * s, 5, -6}, {9, 5, 16}));
        b.Part(ivory, left ? kLeftFoot : kRightFoot, Spike({20 * s, 3, -20}, {20 * s, 1, -28}, 3));
        b.Part(skin, left ? kLeftArm : kRightArm, Limb({14 * s, 58, -44}, {16 * s, 46, -52}, 4));
        b.Part(ivory, left ? kLeftArm : kRightArm, Spike({16 * s, 45, -54}, {16 * s, 42, -59}, 1.5f, 5));
    }
}

// An idle loop. The jaw angle runs between -0.2 and 0, so the mouth opens a little but never
// closes past its rest position.
SkeletonWriter::Animation Stand(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Stand", 60);
    a.Cycle(kChest, 6, [](float p) { return Rot(0.03f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 6, [](float p) { return Rot(0.05f * std::sin(kTwoPi * p), 0.15f * std::sin(kTwoPi * p)); });
    a.Cycle(kJaw, 6, [](float p) { return Rot(-0.1f - 0.1f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 6, [](float p) { return Rot(0, 0.1f * std::sin(kTwoPi * p)); });
    return a.Loop().Build();
}

// A slow heavy stride; the body dips and the tail swings against the legs.
SkeletonWriter::Animation Stalk(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Stalk", kStride);
    auto leg = [&](int thigh, int shin, int foot, float offset) {
        auto thighAngle = [=](float p) { return 0.45f * std::cos(kTwoPi * (p + offset)); };
        // The knee bends only in the half of the stride where the leg returns forward. At p = 0.75
        // of the left leg the thigh is at 0 and the shin at -0.7, so the foot below gets 0.7 to
        // stay level.
        auto shinAngle = [=](float p) { return -0.7f * std::max(0.0f, -std::sin(kTwoPi * (p + offset))); };
        a.Cycle(thigh, 12, [=](float p) { return Rot(thighAngle(p)); });
        a.Cycle(shin, 12, [=](float p) { return Rot(shinAngle(p)); });
        // The foot stays level, so the toes of the leg behind do not dig into the ground.
        a.Cycle(foot, 12, [=](float p) { return Rot(-thighAngle(p) - shinAngle(p)); });
    };
    leg(kLeftThigh, kLeftShin, kLeftFoot, 0);
    leg(kRightThigh, kRightShin, kRightFoot, 0.5f);
    // Yaw and roll follow one sine per stride, while the absolute cosine dips the body by 3 twice,
    // at p = 0 and 0.5, where the feet land and the two sounds play.
    a.Cycle(kPelvis, 12, [](float p) {
        return RotMove(0, 0.05f * std::sin(kTwoPi * p), 0.04f * std::sin(kTwoPi * p), 0, -3 * std::fabs(std::cos(kTwoPi * p)), 0);
    });
    // The opposite sign to the pelvis yaw makes the tail counter the hips it hangs from.
    a.Cycle(kTail, 12, [](float p) { return Rot(0, -0.18f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 12, [](float p) { return Rot(0.06f * std::cos(2 * kTwoPi * p), 0.1f * std::sin(kTwoPi * p)); });
    return a.Sound(0, Sound::HeavyFootstep).Sound(kStride / 2, Sound::HeavyFootstep).Loop().Build();
}

// Crouch with the jaws opening, then spring forward at tick 16; the leap pose holds.
SkeletonWriter::Animation Pounce(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Pounce", 30);
    // The hips sink 14 and draw back 4 by tick 14, then move to 8 up and 6 forward by 22.
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {14, RotMove(-0.1f, 0, 0, 0, -14, 4)}, {22, RotMove(0.15f, 0, 0, 0, 8, -6)}, {30, RotMove(0.1f, 0, 0, 0, 8, -6)}});
    a.Keys(kChest, {{0, Rot(0)}, {14, Rot(-0.15f)}, {22, Rot(0.1f)}, {30, Rot(0.1f)}});
    a.Keys(kJaw, {{0, Rot(0)}, {14, Rot(-0.5f)}, {22, Rot(-0.7f)}, {30, Rot(-0.6f)}});
    a.Keys(kHead, {{0, Rot(0)}, {14, Rot(0.2f)}, {22, Rot(0.1f)}, {30, Rot(0.1f)}});
    a.Keys(kLeftArm, {{0, Rot(0)}, {22, Rot(0.9f)}, {30, Rot(0.9f)}}).Keys(kRightArm, {{0, Rot(0)}, {22, Rot(0.9f)}, {30, Rot(0.9f)}});
    for (auto [thigh, shin, foot] : {std::tuple{kLeftThigh, kLeftShin, kLeftFoot}, {kRightThigh, kRightShin, kRightFoot}}) {
        // In the crouch the leg angles cancel (0.7 - 1.0 + 0.3 = 0). At tick 22 they add up to
        // -1.1, the legs trailing with the toes down.
        a.Keys(thigh, {{0, Rot(0)}, {14, Rot(0.7f)}, {22, Rot(-0.5f)}, {30, Rot(-0.4f)}});
        a.Keys(shin, {{0, Rot(0)}, {14, Rot(-1.0f)}, {22, Rot(0.1f)}, {30, Rot(-0.2f)}});
        a.Keys(foot, {{0, Rot(0)}, {14, Rot(0.3f)}, {22, Rot(-0.7f)}, {30, Rot(-0.5f)}});
    }
    a.Keys(kTail, {{0, Rot(0)}, {14, Rot(-0.2f)}, {22, Rot(0.15f)}, {30, Rot(0.1f)}});
    // Flag 0 is set two ticks after the deepest crouch, with the spring already under way. This is
    // the one clip of the four that asks for neither Loop nor Stop.
    return a.SetFlag(16, 0).Build();
}

// A quick 6-tick dip and a slower 14-tick recovery. The leg angles at the low point cancel (0.6 -
// 0.9 + 0.3), so the feet stay level.
SkeletonWriter::Animation Land(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Land", 20);
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {6, Move(0, -12, 0)}, {20, Move(0, 0, 0)}});
    a.Keys(kChest, {{0, Rot(0)}, {6, Rot(-0.15f)}, {20, Rot(0)}});
    a.Keys(kTail, {{0, Rot(0)}, {6, Rot(0.2f)}, {20, Rot(0)}});
    for (auto [thigh, shin, foot] : {std::tuple{kLeftThigh, kLeftShin, kLeftFoot}, {kRightThigh, kRightShin, kRightFoot}}) {
        a.Keys(thigh, {{0, Rot(0)}, {6, Rot(0.6f)}, {20, Rot(0)}});
        a.Keys(shin, {{0, Rot(0)}, {6, Rot(-0.9f)}, {20, Rot(0)}});
        a.Keys(foot, {{0, Rot(0)}, {6, Rot(0.3f)}, {20, Rot(0)}});
    }
    return a.Stop().Build();
}

}  // namespace

// The reference s sees the joints that BuildBody has just added. The list's order gives the clips
// their numbers, and the skeleton is returned by value since the builder ends with this function.
SkeletonWriter::Skeleton BuildRexSkeleton()
{
    Builder b;
    BuildBody(b);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    b.Skeleton().animations = {Stand(s), Stalk(s), Pounce(s), Land(s)};
    return b.Skeleton();
}

}  // namespace Content
