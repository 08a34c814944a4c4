// Deinon, the player's raptor: 170 tall from feet to crest, 170 from snout to tail
// tip, origin at the hips (108 above the feet) where the jetpack sits. The gun rides
// on the right forearm with its muzzle along -z.
#include "writers/ContentCreatureRig.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace Content {

namespace {

using namespace Rig;

// Builds the raptor entirely in code: a joint tree, textured solids hung on its joints, and
// fifteen clips that pose those joints over time. The body must come first, because the clip
// functions take the skeleton and address joints by number. Positions are given in one body frame
// with -z forward and -x left, not relative to the parent joint. Angles are in radians: a positive
// x rotation swings a hanging leg forward and tips the upright torso back, a positive y rotation
// turns the snout left, and a negative z rotation lifts the left arm outward.
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Ticks of one stride, chosen so a planted foot sweeps back as fast as the body moves:
// the game plays the walk at 0.005 x its speed.
constexpr int kStride = 14;

// Joint numbers; the game relies on 0 (pelvis), 7 (head) and 16 (gun).
enum : int {
    // These numbers are simply the order of the Joint calls in BuildBody. Inserting or moving one
    // there without the same change here would hang solids and keys on the wrong joints.
    kPelvis, kTorso, kNeck, kTail, kTailTip, kLeftThigh, kLeftShin, kHead, kLeftFoot,
    kRightThigh, kRightShin, kRightFoot, kLeftArm, kLeftForearm, kRightArm, kRightForearm, kGun,
};

// The visibleTeeth flag reaches only the head texture; joints and solids are the same either way.
void BuildBody(Builder& b, bool visibleTeeth)
{
    // Joints are added parent before child, and a parent is named by its number. The points are
    // pivots in body space: the left knee at y -50 and ankle at y -94 are both measured from the
    // hips, not from each other.
    b.Joint(-1, {0, 0, 0}, "Pelvis");
    b.Joint(kPelvis, {0, 10, -6}, "Torso");
    b.Joint(kTorso, {0, 40, -26}, "Neck");
    b.Joint(kPelvis, {0, 2, 18}, "Tail");
    b.Joint(kTail, {0, 0, 52}, "TailTip");
    b.Joint(kPelvis, {-12, -2, 0}, "LeftThigh");
    b.Joint(kLeftThigh, {-14, -50, -10}, "LeftShin");
    b.Joint(kNeck, {0, 50, -36}, "Head");
    b.Joint(kLeftShin, {-14, -94, 8}, "LeftFoot");
    b.Joint(kPelvis, {12, -2, 0}, "RightThigh");
    b.Joint(kRightThigh, {14, -50, -10}, "RightShin");
    b.Joint(kRightShin, {14, -94, 8}, "RightFoot");
    b.Joint(kTorso, {-16, 30, -24}, "LeftArm");
    b.Joint(kLeftArm, {-19, 14, -28}, "LeftForearm");
    b.Joint(kTorso, {16, 30, -24}, "RightArm");
    b.Joint(kRightArm, {19, 14, -28}, "RightForearm");
    // The gun never turns on its own, so its pivot can sit where the game's muzzle
    // offset (0, 0, -65) lands on the barrel's end.
    b.Joint(kRightForearm, {19, 7, -68 + 65}, "Gun");

    const int skin = b.Material(MakeSkinTexture(64, 0x40B048, 0x206828, 0xE8E070, 5, 0, 31));
    const int head = b.Material(MakeHeadTexture(64, 0x40B048, 0x802020, visibleTeeth));
    const int ivory = b.Material(MakeGrainTexture(32, 0xF0E8D0, 0.1f, 32));
    const int metal = b.Material(MakeChromeTexture(32, 0x7090E0, 0x303848));

    b.Part(skin, kPelvis, Blob({0, 0, 2}, {15, 17, 19}));
    // The limb starts inside the pelvis blob, so the two solids overlap and no gap opens at the
    // waist when the torso rotates.
    b.Part(skin, kTorso, Limb({0, 4, -2}, {0, 44, -28}, 15, 14));
    b.Part(skin, kNeck, Limb({0, 38, -24}, {0, 52, -36}, 7));
    // The top of this blob is 54 + 8 = 62 above the hips, which with the 108 below them gives the
    // height of 170.
    b.Part(head, kHead, Blob({0, 54, -50}, {10, 8, 17}));
    b.Part(head, kHead, Blob({0, 47, -50}, {8, 4, 13}));
    b.Part(ivory, kHead, Blob({-7.5f, 57, -49}, {3, 3, 3}, 6, 4));
    b.Part(ivory, kHead, Blob({7.5f, 57, -49}, {3, 3, 3}, 6, 4));
    b.Part(skin, kTail, Limb({0, 2, 14}, {0, 2, 54}, 10, 9));
    // The spike begins at z 48, before its pivot at 52 and inside the tail limb that ends at 54,
    // so the seam stays covered when the tip bends.
    b.Part(skin, kTailTip, Spike({0, 1, 48}, {0, 0, 100}, 7, 8));

    // One pass per side: s mirrors the x coordinates, and left picks the matching joint, since the
    // left side lies at negative x.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const bool left = side < 0;
        // The thigh ends exactly on the shin's pivot and the shin starts there, so the knee stays
        // closed at any bend. Moving a pivot in the joint list means moving these ends with it.
        b.Part(skin, left ? kLeftThigh : kRightThigh, Limb({13 * s, 0, 0}, {14 * s, -50, -10}, 9, 11));
        b.Part(skin, left ? kLeftShin : kRightShin, Limb({14 * s, -50, -10}, {14 * s, -94, 8}, 6));
        // The sole is at -102 - 6 = -108, the depth of the feet below the origin.
        b.Part(skin, left ? kLeftFoot : kRightFoot, Blob({14 * s, -102, -2}, {6, 6, 13}));
        b.Part(ivory, left ? kLeftFoot : kRightFoot, Spike({14 * s, -104, -13}, {14 * s, -106, -21}, 2.5f));
        b.Part(skin, left ? kLeftArm : kRightArm, Limb({16 * s, 30, -24}, {19 * s, 14, -28}, 4.5f));
        b.Part(skin, left ? kLeftForearm : kRightForearm, Limb({19 * s, 14, -28}, {18 * s, 8, -42}, 3.5f));
    }
    // Only the left hand gets a claw; the right forearm carries the gun.
    b.Part(ivory, kLeftForearm, Spike({-18, 8, -43}, {-18, 5, -49}, 2));

    // The gun along the right forearm, and the jetpack on the back above the hips. The
    // game lights the jet flames at (+-10, 34, 37) on the pelvis, pointing down and
    // back, so the two nozzles end there.
    b.Part(metal, kGun, Block({19, 6, -50}, {6, 7, 18}));
    // The barrel ends at z -68, which is the gun pivot's z of -3 plus the muzzle offset of -65.
    // Change the length here and the pivot has to follow.
    b.Part(metal, kGun, Tube({19, 7, -58}, {19, 7, -68}, 2));
    b.Part(metal, kPelvis, Block({0, 25, 21}, {24, 30, 12}));
    b.Part(metal, kPelvis, Block({0, 30, 8}, {16, 20, 16}));
    // The pelvis pivot is the origin, so the flame offsets on that joint can be read directly as
    // body coordinates.
    b.Part(metal, kPelvis, Tube({-10, 39, 25}, {-10, 34, 37}, 4));
    b.Part(metal, kPelvis, Tube({10, 39, 25}, {10, 34, 37}, 4));
}

// Knees of this raptor bend backward: a negative shin rotation lifts the foot behind.
void Legs(Anim& a, Pose thigh, Pose shin, Pose foot)
{
    // A single key at tick 0 gives one unchanging pose, the same on both legs. Flip and Jetpack
    // use this for their tucked legs.
    a.Keys(kLeftThigh, {{0, thigh}}).Keys(kRightThigh, {{0, thigh}});
    a.Keys(kLeftShin, {{0, shin}}).Keys(kRightShin, {{0, shin}});
    a.Keys(kLeftFoot, {{0, foot}}).Keys(kRightFoot, {{0, foot}});
}

// An idle loop of gentle sines. The neck turns against the torso to steady the head, and the
// pelvis offset of -1 + cos runs from 0 down to -2, so the body never rises above its rest height.
SkeletonWriter::Animation Stand(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Stand", 60);
    a.Cycle(kTorso, 6, [](float p) { return Rot(0.04f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 6, [](float p) { return Rot(-0.05f * std::sin(kTwoPi * p), 0.1f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 6, [](float p) { return Rot(0, 0.12f * std::sin(kTwoPi * p)); });
    a.Cycle(kPelvis, 6, [](float p) { return Move(0, -1 + std::cos(kTwoPi * p), 0); });
    return a.Loop().Build();
}

// One stride: each leg swings forward (thigh), lifts its foot behind on the way (shin),
// and the body bobs down at each foot contact.
SkeletonWriter::Animation Walk(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Walk", kStride);
    auto leg = [&](int thigh, int shin, int foot, float offset) {
        // The thigh is fully forward (0.5) at p = 0 and fully back (-0.5) at p = 0.5, which is the
        // half of the stride where the foot is planted.
        a.Cycle(thigh, 12, [=](float p) { return Rot(0.5f * std::cos(kTwoPi * (p + offset))); });
        // The max keeps the knee straight while the sine is positive, the planted half. It bends
        // only as the thigh returns, reaching -0.8 at p = 0.75 for the left leg.
        a.Cycle(shin, 12, [=](float p) { return Rot(-0.8f * std::max(0.0f, -std::sin(kTwoPi * (p + offset)))); });
        a.Cycle(foot, 12, [=](float p) { return Rot(0.4f * std::max(0.0f, -std::sin(kTwoPi * (p + offset)))); });
    };
    // The half-cycle offset puts the legs in opposition. It has to agree with the footstep sounds
    // and with the pelvis bob, which is lowest at p = 0 and 0.5.
    leg(kLeftThigh, kLeftShin, kLeftFoot, 0);
    leg(kRightThigh, kRightShin, kRightFoot, 0.5f);
    a.Cycle(kPelvis, 12, [](float p) {
        return RotMove(0, 0.06f * std::sin(kTwoPi * p), 0, 0, -4 * std::fabs(std::cos(kTwoPi * p)), 0);
    });
    a.Cycle(kTail, 12, [](float p) { return Rot(0, -0.15f * std::sin(kTwoPi * p)); });
    // The arms swing against the leg on their own side.
    a.Cycle(kLeftArm, 12, [](float p) { return Rot(-0.3f * std::cos(kTwoPi * p)); });
    a.Cycle(kRightArm, 12, [](float p) { return Rot(0.3f * std::cos(kTwoPi * p)); });
    // Left foot lands at tick 0, the right one half a stride later.
    return a.Sound(0, Sound::Footstep).Sound(kStride / 2, Sound::Footstep).Loop().Build();
}

// A held tuck that tightens slightly at tick 10. Keys 0 and 20 are equal so the loop closes
// without a jump, and the pelvis is not keyed, so the clip itself contains no somersault.
SkeletonWriter::Animation Flip(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Flip", 20);
    Legs(a, Rot(1.2f), Rot(-1.7f), Rot(0.6f));
    a.Keys(kTorso, {{0, Rot(-0.5f)}, {10, Rot(-0.6f)}, {20, Rot(-0.5f)}});
    a.Keys(kNeck, {{0, Rot(-0.6f)}});
    a.Keys(kTail, {{0, Rot(0.7f)}, {10, Rot(0.8f)}, {20, Rot(0.7f)}});
    a.Keys(kTailTip, {{0, Rot(0.5f)}});
    a.Keys(kLeftArm, {{0, Rot(0.9f)}}).Keys(kRightArm, {{0, Rot(0.9f)}});
    return a.Loop().Build();
}

// Absorbs a landing: down in 6 ticks, back to rest in 14.
SkeletonWriter::Animation Land(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Land", 20);
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {6, Move(0, -16, 0)}, {20, Move(0, 0, 0)}});
    a.Keys(kTorso, {{0, Rot(0)}, {6, Rot(-0.35f)}, {20, Rot(0)}});
    // Only the first row spells out std::tuple; it fixes the element type that the bare second row
    // takes. At tick 6 the angles add up to 0.75 - 1.1 + 0.35 = 0, which keeps the feet level
    // while the legs fold.
    for (auto [thigh, shin, foot] : {std::tuple{kLeftThigh, kLeftShin, kLeftFoot}, {kRightThigh, kRightShin, kRightFoot}}) {
        a.Keys(thigh, {{0, Rot(0)}, {6, Rot(0.75f)}, {20, Rot(0)}});
        a.Keys(shin, {{0, Rot(0)}, {6, Rot(-1.1f)}, {20, Rot(0)}});
        a.Keys(foot, {{0, Rot(0)}, {6, Rot(0.35f)}, {20, Rot(0)}});
    }
    return a.Stop().Build();
}

// Despite its function name this is a full clip: the neck looks left at tick 10, right at tick 20,
// and returns.
SkeletonWriter::Animation Spare(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "LookAround", 30);
    a.Keys(kNeck, {{0, Rot(0)}, {10, Rot(0, 0.6f)}, {20, Rot(0, -0.6f)}, {30, Rot(0)}});
    return a.Stop().Build();
}

// Stepping in place while the body swings toward the turn.
SkeletonWriter::Animation Turn(const SkeletonWriter::Skeleton& s, const char* name, float direction)
{
    Anim a(s, name, 24);
    auto step = [&](int thigh, int shin, float offset) {
        a.Cycle(thigh, 8, [=](float p) { return Rot(0.45f * std::max(0.0f, std::sin(kTwoPi * (p + offset)))); });
        a.Cycle(shin, 8, [=](float p) { return Rot(-0.8f * std::max(0.0f, std::sin(kTwoPi * (p + offset)))); });
    };
    step(kLeftThigh, kLeftShin, 0);
    step(kRightThigh, kRightShin, 0.5f);
    // The swing runs at twice the step rate, once per footfall. The yaw stays between 0.04 and
    // 0.20 times direction, so the body never swings to the wrong side.
    a.Cycle(kPelvis, 8, [=](float p) { return Rot(0, direction * (0.12f + 0.08f * std::sin(2 * kTwoPi * p))); });
    a.Cycle(kTail, 8, [=](float p) { return Rot(0, -direction * (0.2f + 0.1f * std::sin(2 * kTwoPi * p))); });
    return a.Loop().Build();
}

SkeletonWriter::Animation PickUp(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "PickUp", 30);
    // The whole body tips forward over bent knees until the jaws reach the ground.
    const Pose down = RotMove(-1.0f, 0, 0, 0, -40, 10);
    a.Keys(kPelvis, {{0, Rot(0)}, {12, down}, {18, down}, {30, Rot(0)}});
    a.Keys(kTorso, {{0, Rot(0)}, {12, Rot(-0.3f)}, {18, Rot(-0.3f)}, {30, Rot(0)}});
    a.Keys(kNeck, {{0, Rot(0)}, {12, Rot(-0.3f)}, {18, Rot(-0.3f)}, {30, Rot(0)}});
    a.Keys(kHead, {{0, Rot(0)}, {12, Rot(-0.2f)}, {18, Rot(-0.2f)}, {30, Rot(0)}});
    a.Keys(kTail, {{0, Rot(0)}, {12, Rot(0.5f)}, {18, Rot(0.5f)}, {30, Rot(0)}});
    for (auto [thigh, shin, foot] : {std::tuple{kLeftThigh, kLeftShin, kLeftFoot}, {kRightThigh, kRightShin, kRightFoot}}) {
        // The thighs must undo the pelvis tip of -1.0 that they inherit: 1.75 leaves 0.75 forward,
        // the shin then -0.45 and the foot -0.05, nearly level.
        a.Keys(thigh, {{0, Rot(0)}, {12, Rot(1.75f)}, {18, Rot(1.75f)}, {30, Rot(0)}});
        a.Keys(shin, {{0, Rot(0)}, {12, Rot(-1.2f)}, {18, Rot(-1.2f)}, {30, Rot(0)}});
        a.Keys(foot, {{0, Rot(0)}, {12, Rot(0.4f)}, {18, Rot(0.4f)}, {30, Rot(0)}});
    }
    // Flag 0 goes up at tick 12, just as the bow reaches its lowest pose, which then holds until
    // 18.
    return a.SetFlag(12, 0).Stop().Build();
}

// The throw comes from torso, neck and head, not the arms: wind back until tick 8, snap forward in
// 5 ticks, and set flag 0 at the far end of the snap.
SkeletonWriter::Animation Throw(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Throw", 24);
    a.Keys(kTorso, {{0, Rot(0)}, {8, Rot(0.25f)}, {13, Rot(-0.35f)}, {24, Rot(0)}});
    a.Keys(kNeck, {{0, Rot(0)}, {8, Rot(0.5f)}, {13, Rot(-0.6f)}, {24, Rot(0)}});
    a.Keys(kHead, {{0, Rot(0)}, {8, Rot(0.3f)}, {13, Rot(-0.2f)}, {24, Rot(0)}});
    return a.SetFlag(13, 0).Stop().Build();
}

// The hips jolt 8 backward and the upper body tips back within 5 ticks, then recover over 13. The
// arms' z signs are opposite so both fly outward.
SkeletonWriter::Animation Ouch(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Ouch", 18);
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {5, Move(0, 0, 8)}, {18, Move(0, 0, 0)}});
    a.Keys(kTorso, {{0, Rot(0)}, {5, Rot(0.45f)}, {18, Rot(0)}});
    a.Keys(kNeck, {{0, Rot(0)}, {5, Rot(0.5f, 0.3f)}, {18, Rot(0)}});
    a.Keys(kLeftArm, {{0, Rot(0)}, {5, Rot(0.4f, 0, -0.8f)}, {18, Rot(0)}});
    a.Keys(kRightArm, {{0, Rot(0)}, {5, Rot(0.4f, 0, 0.8f)}, {18, Rot(0)}});
    return a.Stop().Build();
}

// The legs stay tucked while the arms hold out sideways and sway around 1.1 radians with mirrored
// signs.
SkeletonWriter::Animation Jetpack(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Jetpack", 30);
    Legs(a, Rot(0.9f), Rot(-1.4f), Rot(0.5f));
    a.Cycle(kLeftArm, 6, [](float p) { return Rot(0.2f, 0, -1.1f - 0.15f * std::sin(kTwoPi * p)); });
    a.Cycle(kRightArm, 6, [](float p) { return Rot(0.2f, 0, 1.1f + 0.15f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 6, [](float p) { return Rot(0.3f + 0.1f * std::sin(kTwoPi * p)); });
    a.Cycle(kTorso, 6, [](float p) { return Rot(-0.2f + 0.05f * std::cos(kTwoPi * p)); });
    return a.Loop().Build();
}

// Crouch by tick 5, stretch by 12. The last two keys are equal and off the rest pose, so the clip
// ends extended with the toes pointing down.
SkeletonWriter::Animation Jump(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Jump", 16);
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {5, Move(0, -14, 0)}, {12, Move(0, 6, 0)}, {16, Move(0, 6, 0)}});
    for (auto [thigh, shin, foot] : {std::tuple{kLeftThigh, kLeftShin, kLeftFoot}, {kRightThigh, kRightShin, kRightFoot}}) {
        a.Keys(thigh, {{0, Rot(0)}, {5, Rot(0.7f)}, {12, Rot(-0.3f)}, {16, Rot(-0.3f)}});
        a.Keys(shin, {{0, Rot(0)}, {5, Rot(-1.0f)}, {12, Rot(0)}, {16, Rot(0)}});
        a.Keys(foot, {{0, Rot(0)}, {5, Rot(0.3f)}, {12, Rot(-0.7f)}, {16, Rot(-0.7f)}});
    }
    a.Keys(kTorso, {{0, Rot(0)}, {5, Rot(-0.3f)}, {12, Rot(0.1f)}, {16, Rot(0.1f)}});
    return a.Stop().Build();
}

// The arms draw in as the legs spread, since their sine terms have opposite signs.
SkeletonWriter::Animation Fall(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Fall", 20);
    a.Cycle(kLeftThigh, 4, [](float p) { return Rot(0.3f, 0, -0.4f - 0.1f * std::sin(kTwoPi * p)); });
    a.Cycle(kRightThigh, 4, [](float p) { return Rot(0.3f, 0, 0.4f + 0.1f * std::sin(kTwoPi * p)); });
    a.Cycle(kLeftArm, 4, [](float p) { return Rot(0.3f, 0, -1.3f + 0.2f * std::sin(kTwoPi * p)); });
    a.Cycle(kRightArm, 4, [](float p) { return Rot(0.3f, 0, 1.3f - 0.2f * std::sin(kTwoPi * p)); });
    a.Cycle(kTail, 4, [](float p) { return Rot(-0.3f, 0.2f * std::sin(kTwoPi * p)); });
    a.Cycle(kNeck, 4, [](float p) { return Rot(0.4f + 0.1f * std::sin(kTwoPi * p)); });
    return a.Loop().Build();
}

SkeletonWriter::Animation Death(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Death", 40);
    // Knees buckle, then the body topples onto its side.
    a.Keys(kPelvis, {{0, Rot(0)}, {14, Move(0, -30, 0)}, {32, RotMove(0, 0, 1.5f, 0, -88, 0)}, {40, RotMove(0, 0, 1.5f, 0, -88, 0)}});
    for (auto [thigh, shin] : {std::pair{kLeftThigh, kLeftShin}, {kRightThigh, kRightShin}}) {
        a.Keys(thigh, {{0, Rot(0)}, {14, Rot(1.0f)}, {32, Rot(0.5f)}, {40, Rot(0.5f)}});
        a.Keys(shin, {{0, Rot(0)}, {14, Rot(-1.3f)}, {32, Rot(-0.6f)}, {40, Rot(-0.6f)}});
    }
    a.Keys(kNeck, {{0, Rot(0)}, {14, Rot(-0.4f)}, {32, Rot(0.2f, 0, -0.6f)}, {40, Rot(0.2f, 0, -0.6f)}});
    a.Keys(kTail, {{0, Rot(0)}, {32, Rot(0, 0.4f)}, {40, Rot(0, 0.4f)}});
    return a.Stop().Build();
}

SkeletonWriter::Animation Exit(const SkeletonWriter::Skeleton& s)
{
    Anim a(s, "Exit", 60);
    // Wave with the left hand for a second, then tuck the legs and rise.
    a.Keys(kLeftArm, {{0, Rot(0)}, {6, Rot(0.6f, 0, -2.2f)}, {30, Rot(0.6f, 0, -2.2f)}, {40, Rot(0.2f, 0, -1.0f)}, {60, Rot(0.2f, 0, -1.0f)}});
    a.Keys(kLeftForearm, {{0, Rot(0)}, {10, Rot(0, 0, -0.6f)}, {15, Rot(0, 0, 0.6f)}, {20, Rot(0, 0, -0.6f)},
                          {25, Rot(0, 0, 0.6f)}, {30, Rot(0)}, {60, Rot(0)}});
    a.Keys(kPelvis, {{0, Move(0, 0, 0)}, {30, Move(0, 0, 0)}, {36, Move(0, -8, 0)}, {60, Move(0, 50, 0)}});
    for (auto [thigh, shin] : {std::pair{kLeftThigh, kLeftShin}, {kRightThigh, kRightShin}}) {
        a.Keys(thigh, {{0, Rot(0)}, {30, Rot(0)}, {36, Rot(0.5f)}, {48, Rot(0.9f)}, {60, Rot(0.9f)}});
        a.Keys(shin, {{0, Rot(0)}, {30, Rot(0)}, {36, Rot(-0.7f)}, {48, Rot(-1.4f)}, {60, Rot(-1.4f)}});
    }
    // Flag 0 is set at tick 30, when the wave ends and the pelvis starts its dip before the rise.
    return a.SetFlag(30, 0).Stop().Build();
}

}  // namespace

// The clips are all built before the list is assigned, so they read a skeleton that has its joints
// but no animations yet. Order matters: dropping Spare would shift the number of every clip after
// it. The result is returned by value because the builder is local.
SkeletonWriter::Skeleton BuildDeinonSkeleton(bool visibleTeeth)
{
    Builder b;
    BuildBody(b, visibleTeeth);
    const SkeletonWriter::Skeleton& s = b.Skeleton();
    b.Skeleton().animations = {
        Stand(s),          Walk(s),      Flip(s),     Land(s),   Spare(s),
        Turn(s, "TurnLeft", 1),          Turn(s, "TurnRight", -1),
        PickUp(s),         Throw(s),     Ouch(s),     Jetpack(s), Jump(s),
        Fall(s),           Death(s),     Exit(s),
    };
    return b.Skeleton();
}

}  // namespace Content
