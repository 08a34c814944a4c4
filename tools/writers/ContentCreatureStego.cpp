// Stego: a plated quadruped 135 tall to the top plate and 185 long, origin 71 above
// the feet (in the body).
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
// the game walks it at 80 with the walk at rate 0.5.
constexpr int kStride = 20;

// Joint numbers, which have to match the order of the Joint calls in BuildBody, because most of
// the numbers returned there are not used. Each leg is followed by its shin, in the order of
// kLegs.
enum : int {
    kBody, kNeck, kHead, kTail, kTailTip, kFrontLeftLeg, kFrontLeftShin, kFrontRightLeg, kFrontRightShin,
    kBackLeftLeg, kBackLeftShin, kBackRightLeg, kBackRightShin,
};

struct LegJoints {
    int leg, shin;
    float x, z;             // hip position
    float hipY, kneeY;
    float radius;
};

// Left is negative x and front is negative z; the signs also choose the joint names and the phase
// of each leg in Walk.
const LegJoints kLegs[4] = {
    {kFrontLeftLeg, kFrontLeftShin, -20, -38, -14, -44, 10},
    {kFrontRightLeg, kFrontRightShin, 20, -38, -14, -44, 10},
    {kBackLeftLeg, kBackLeftShin, -22, 34, -6, -40, 13},
    {kBackRightLeg, kBackRightShin, 22, 34, -6, -40, 13},
};

// Top of the body ellipsoid at z.
float BackHeight(float z)
{
    // 4, 34 and 56 are the centre height, height radius and length radius of the body Blob in
    // BuildBody and must change with it. At z = -40 this gives 27.8; past the ends the max holds
    // it at 4 instead of taking the root of a negative number.
    return 4 + 34 * std::sqrt(std::max(0.0f, 1 - (z / 56) * (z / 56)));
}

void BuildBody(Builder& b)
{
    b.Joint(-1, {0, 0, 0}, "Body");
    b.Joint(kBody, {0, -10, -50}, "Neck");
    b.Joint(kNeck, {0, -20, -72}, "Head");
    b.Joint(kBody, {0, 0, 50}, "Tail");
    b.Joint(kTail, {0, -8, 76}, "TailTip");
    for (const LegJoints& l : kLegs) {
        const std::string side = l.x < 0 ? "Left" : "Right";
        const std::string end = l.z < 0 ? "Front" : "Back";
        const int leg = b.Joint(kBody, {l.x, l.hipY, l.z}, end + side + "Leg");
        b.Joint(leg, {l.x, l.kneeY, l.z}, end + side + "Shin");
    }

    const int skin = b.Material(MakeSkinTexture(64, 0x70A040, 0x3C6020, 0xE0D890, 4, 6, 71));
    const int plate = b.Material(MakeStripesTexture(32, 0xE05030, 0xF0A040, 2));
    const int head = b.Material(MakeHeadTexture(32, 0x70A040, 0x503018, false));

    b.Part(skin, kBody, Blob({0, 4, 0}, {30, 34, 56}));
    // Two staggered rows of plates along the back, tallest over the hips.
    const float plateZ[6] = {-40, -24, -7, 10, 27, 44};
    const float plateHalfHeight[6] = {9, 13, 16.5f, 16, 12, 8};
    for (int i = 0; i < 6; i++) {
        const float x = (i % 2 == 0) ? -3.0f : 3.0f;
        const float h = plateHalfHeight[i];
        // The centre sits 0.6 h above the back, so 0.4 h of each plate is sunk into the body. The
        // plate at z = -7 has its top at 37.7 + 9.9 + 16.5 = 64.1, which is 135 above the feet at
        // -71.
        b.Part(plate, kBody, Blob({x, BackHeight(plateZ[i]) + 0.6f * h, plateZ[i]}, {2, h, 0.7f * h}, 6, 4));
    }
    b.Part(skin, kNeck, Limb({0, -6, -46}, {0, -16, -70}, 12));
    b.Part(head, kHead, Blob({0, -20, -82}, {10, 10, 15}));
    // For an axis close to z, Orient leaves r as the sideways radius, here 14, and r2 as the
    // vertical one, 12.
    b.Part(skin, kTail, Limb({0, 0, 46}, {0, -6, 80}, 14, 12));
    b.Part(skin, kTailTip, Spike({0, -7, 76}, {0, -12, 90}, 8));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        b.Part(plate, kTailTip, Spike({5 * s, -6, 80}, {16 * s, 2, 86}, 2.5f));
        b.Part(plate, kTailTip, Spike({5 * s, -8, 85}, {14 * s, 0, 90}, 2.5f));
        b.Part(plate, kHead, Blob({9 * s, -15, -86}, {2, 2, 2}, 6, 4));
    }
    for (const LegJoints& l : kLegs) {
        b.Part(skin, l.leg, Limb({l.x, l.hipY, l.z}, {l.x, l.kneeY, l.z}, l.radius));
        b.Part(skin, l.shin, Limb({l.x, l.kneeY, l.z}, {l.x, -66, l.z}, l.radius * 0.75f));
        // Centre -67 less the radius 4 puts the sole at -71.
        b.Part(skin, l.shin, Blob({l.x, -67, l.z - 2}, {l.radius * 0.85f, 4, l.radius}));
    }
}

// Diagonal pairs step together: front-left with back-right, then the other pair.
SkeletonWriter::Animation Walk(const SkeletonWriter::Skeleton& s, const char* name)
{
    Anim a(s, name, kStride);
    for (const LegJoints& l : kLegs) {
        const bool firstPair = (l.x < 0) == (l.z < 0);
        const float offset = firstPair ? 0.0f : 0.5f;
        a.Cycle(l.leg, 10, [=](float p) { return Rot(0.35f * std::cos(kTwoPi * (p + offset))); });
        // The shin bends only in the half of the stride where the leg's angle climbs from -0.35
        // back to 0.35, and is straight in the other. The peak of -0.4 falls between two of the 10
        // samples, so the keys reach about -0.38.
        a.Cycle(l.shin, 10, [=](float p) { return Rot(-0.4f * std::max(0.0f, -std::sin(kTwoPi * (p + offset)))); });
    }
    a.Cycle(kBody, 10, [](float p) {
        // The body is 2 lower at phases 0 and 0.5, when the legs are furthest apart, and these are
        // also the ticks of the footstep sounds.
        return RotMove(0, 0, 0.03f * std::sin(kTwoPi * p), 0, -2 * std::fabs(std::cos(kTwoPi * p)), 0);
    });
    a.Cycle(kTail, 10, [](float p) { return Rot(0, -0.2f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 10, [](float p) { return Rot(0.05f * std::cos(2 * kTwoPi * p), 0.08f * std::sin(kTwoPi * p)); });
    return a.Sound(0, Sound::HeavyFootstep).Sound(kStride / 2, Sound::HeavyFootstep).Loop().Build();
}

// Head down to the ground, cropping, and back up.
SkeletonWriter::Animation Graze(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Graze", 60);
    a.Keys(kBody, {{0, Rot(0)}, {15, RotMove(-0.12f, 0, 0, 0, -6, 0)}, {45, RotMove(-0.12f, 0, 0, 0, -6, 0)}, {60, Rot(0)}});
    a.Keys(kNeck, {{0, Rot(0)}, {15, Rot(-1.1f)}, {25, Rot(-1.2f, 0.15f)}, {35, Rot(-1.1f, -0.15f)}, {45, Rot(-1.15f)}, {60, Rot(0)}});
    a.Keys(kHead, {{0, Rot(0)}, {15, Rot(-0.3f)}, {20, Rot(-0.15f)}, {25, Rot(-0.3f)}, {30, Rot(-0.15f)},
                   {35, Rot(-0.3f)}, {45, Rot(-0.3f)}, {60, Rot(0)}});
    // The legs hang from the body, so 0.12 cancels its -0.12 tilt over the same ticks and the
    // front legs keep their direction.
    a.Keys(kFrontLeftLeg, {{0, Rot(0)}, {15, Rot(0.12f)}, {45, Rot(0.12f)}, {60, Rot(0)}});
    a.Keys(kFrontRightLeg, {{0, Rot(0)}, {15, Rot(0.12f)}, {45, Rot(0.12f)}, {60, Rot(0)}});
    a.Cycle(kTail, 6, [](float p) { return Rot(0, 0.12f * std::sin(kTwoPi * p)); });
    return a.Loop().Build();
}

}  // namespace

SkeletonWriter::Skeleton BuildStegoSkeleton()
{
    Builder b;
    BuildBody(b);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    // The joints must be in place by now, since each Anim sizes its key lists from s. WalkToo is
    // the same motion as Walk under another name.
    b.Skeleton().animations = {Walk(s, "Walk"), Graze(s), Walk(s, "WalkToo")};
    // Copies the skeleton out, as b goes away here.
    return b.Skeleton();
}

}  // namespace Content
