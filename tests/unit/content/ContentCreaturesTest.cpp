// The generated creatures, loaded through the game's skeleton loader and animated as
// skeleton objects: joints, animations and events the game code relies on, the
// loader's limits, the body proportions its collision boxes assume, and the player
// model's teeth-fix variant.
#include "PackModels.h"
#include "TestSupport.h"

#include "app/FrameClock.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Q3MetaFile.h"
#include "toolbox/Q3Mesh.h"
#include "toolbox/Q3Pixmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ExpectedEvent {
    uint8_t type;
    uint8_t value;
    int count;   // at least this many
    bool atEnd;  // at the animation's last tick (loop and stop)
};

const ExpectedEvent kLoop{ANIMEVENT_TYPE_LOOP, 0, 1, true};
const ExpectedEvent kStop{ANIMEVENT_TYPE_STOP, 0, 1, true};
const ExpectedEvent kSetFlag0{ANIMEVENT_TYPE_SETFLAG, 0, 1, false};
const ExpectedEvent kClearFlag0{ANIMEVENT_TYPE_CLEARFLAG, 0, 1, false};
ExpectedEvent Sounds(uint8_t value, int count) { return {ANIMEVENT_TYPE_PLAYSOUND, value, count, false}; }
constexpr uint8_t kFootstep = 1, kSpitAttack = 2, kWingFlap = 3, kHeavyFootstep = 4;

struct CreatureCase {
    int16_t type;
    int minJoints;
    float height;           // feet to top
    float length;           // snout to tail tip; wingspan (x) for the flyer
    bool lengthAlongX;
    float originAboveFeet;  // negative: the origin sits at the body centre
    int headJoint;          // its points reach furthest along -z
    std::vector<std::vector<ExpectedEvent>> animations;  // by animation number
};

const std::vector<CreatureCase>& Creatures()
{
    static const std::vector<CreatureCase> cases = {
        {SKELETON_TYPE_DEINON, 17, 170, 170, false, 108, 7,
         {{kLoop}, {kLoop, Sounds(kFootstep, 2)}, {kLoop}, {kStop}, {kStop}, {kLoop}, {kLoop},
          {kSetFlag0, kStop}, {kSetFlag0, kStop}, {kStop}, {kLoop}, {kStop}, {kLoop}, {kStop},
          {kSetFlag0, kStop}}},
        {SKELETON_TYPE_REX, 1, 100, 200, false, 0, 3,
         {{kLoop}, {kLoop, Sounds(kHeavyFootstep, 2)}, {kSetFlag0}, {kStop}}},
        {SKELETON_TYPE_PTERA, 4, 80, 140, true, -1, 6,
         {{kLoop, Sounds(kWingFlap, 1)}, {kLoop}, {kLoop, Sounds(kWingFlap, 1)}}},
        {SKELETON_TYPE_STEGO, 1, 135, 185, false, 71, 2,
         {{kLoop, Sounds(kHeavyFootstep, 2)}, {kLoop}, {kLoop, Sounds(kHeavyFootstep, 2)}}},
        {SKELETON_TYPE_TRICER, 1, 41, 110, false, 0, 1, {{kLoop, Sounds(kHeavyFootstep, 2)}, {kLoop}}},
        {SKELETON_TYPE_DILOPH, 3, 100, 225, false, 0, 2,
         {{kLoop}, {kSetFlag0, kClearFlag0, Sounds(kSpitAttack, 1), kStop}, {kLoop, Sounds(kFootstep, 2)}}},
    };
    return cases;
}

void PrintTo(const CreatureCase& c, std::ostream* os)
{
    *os << GetSkeletonName(c.type);
}

std::string CaseName(const ::testing::TestParamInfo<CreatureCase>& info)
{
    return GetSkeletonName(info.param.type);
}

struct Bounds {
    TQ3Point3D min{1e9f, 1e9f, 1e9f};
    TQ3Point3D max{-1e9f, -1e9f, -1e9f};
    void Add(const TQ3Point3D& p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

class ContentCreatures : public GeneratedPackTest, public ::testing::WithParamInterface<CreatureCase> {
protected:
    static void SetUpTestSuite()
    {
        GeneratedPackTest::SetUpTestSuite();
        if (!Mirel::Files::IsInitialized())
            Mirel::Files::Init();
        savedDataSpec = gDataSpec;
        gDataSpec = Mirel::Files::HostPathToFSSpec(DataPath("Skeletons"));
        InitDefaultPrefs();
        InitSkeletonManager();
        InitObjectManager();
    }
    static void TearDownTestSuite()
    {
        DeleteAllObjects();
        FreeAllSkeletonTypes(-1);
        gDataSpec = savedDataSpec;
        GeneratedPackTest::TearDownTestSuite();
    }

    static const SkeletonDefinition& Load(int16_t type)
    {
        LoadSkeletonType(type);
        return *gLoadedSkeletonsList[type];
    }

    static MetaFilePtr LoadModel(const std::string& relative)
    {
        const std::string bytes = TestSupport::ReadFile(DataPath(relative));
        return MetaFilePtr(Q3MetaFile_Load3DMF(bytes.data(), bytes.size()));
    }

    static inline FSSpec savedDataSpec{};
};

TEST_P(ContentCreatures, LoadsWithTheJointsTheGameUses)
{
    const CreatureCase& c = GetParam();
    const SkeletonDefinition& def = Load(c.type);
    EXPECT_GE(def.NumBones, c.minJoints);
    EXPECT_EQ(def.Bones[0].parentBone, -1);
    for (int j = 1; j < def.NumBones; j++) {
        EXPECT_GE(def.Bones[j].parentBone, 0) << "joint " << j;
        EXPECT_LT(def.Bones[j].parentBone, def.NumBones) << "joint " << j;
    }

    // Every distinct position belongs to exactly one joint.
    std::vector<int> owners(size_t(def.numDecomposedPoints), 0);
    for (int j = 0; j < def.NumBones; j++)
        for (int k = 0; k < def.Bones[j].numPoints; k++)
            owners.at(def.Bones[j].pointList[k])++;
    EXPECT_TRUE(std::all_of(owners.begin(), owners.end(), [](int n) { return n == 1; }));
    EXPECT_GT(def.Bones[c.headJoint].numPoints, 0);
}

TEST_P(ContentCreatures, AnimationsCarryTheirEvents)
{
    const CreatureCase& c = GetParam();
    const SkeletonDefinition& def = Load(c.type);
    ASSERT_EQ(def.NumAnims, c.animations.size());
    for (int a = 0; a < def.NumAnims; a++) {
        SCOPED_TRACE("animation " + std::to_string(a));
        // Every joint is keyed: posing stops at the first joint without keyframes.
        int length = 0;
        for (int j = 0; j < def.NumBones; j++) {
            const int n = def.JointAnimations[j].KeyframeCounts[a];
            EXPECT_GE(n, 1) << "joint " << j;
            EXPECT_LE(n, MAX_KEYFRAMES) << "joint " << j;
            for (int k = 0; k < n; k++) {
                const JointKeyframe& key = def.JointAnimations[j].Keyframes[a][k];
                if (k > 0) {
                    EXPECT_GT(key.tick, def.JointAnimations[j].Keyframes[a][k - 1].tick);
                }
                length = std::max(length, int(key.tick));
            }
        }
        const int numEvents = def.NumAnimEvents[a];
        ASSERT_LE(numEvents, MAX_ANIM_EVENTS);
        const AnimEvent* events = def.AnimEventsList[a];
        for (int e = 1; e < numEvents; e++)
            EXPECT_LE(events[e - 1].time, events[e].time) << "events fire in list order";
        for (const ExpectedEvent& expected : c.animations[size_t(a)]) {
            int found = 0;
            for (int e = 0; e < numEvents; e++) {
                if (events[e].type != expected.type || events[e].value != expected.value)
                    continue;
                found++;
                EXPECT_GE(events[e].time, 0);
                EXPECT_LE(events[e].time, length);
                if (expected.atEnd) {
                    EXPECT_EQ(events[e].time, length) << "event type " << int(expected.type);
                }
            }
            EXPECT_GE(found, expected.count) << "event type " << int(expected.type) << " value "
                                             << int(expected.value);
        }
        // Nothing follows a loop or stop at the end.
        if (numEvents > 0 && (events[numEvents - 1].type == ANIMEVENT_TYPE_LOOP ||
                              events[numEvents - 1].type == ANIMEVENT_TYPE_STOP)) {
            EXPECT_EQ(events[numEvents - 1].time, length);
        }
    }
}

TEST_P(ContentCreatures, ReferenceModelStaysWithinTheLimits)
{
    const CreatureCase& c = GetParam();
    const SkeletonDefinition& def = Load(c.type);
    EXPECT_LE(def.numDecomposedTriMeshes, 10);
    EXPECT_LE(def.numDecomposedPoints, MAX_DECOMPOSED_POINTS);
    EXPECT_LE(def.numDecomposedNormals, MAX_DECOMPOSED_NORMALS);
    for (int i = 0; i < def.numDecomposedTriMeshes; i++) {
        const TQ3TriMeshData* mesh = def.decomposedTriMeshPtrs[i];
        EXPECT_TRUE(mesh->hasVertexNormals) << "mesh " << i;
        EXPECT_GE(mesh->textureIndex, 0) << "mesh " << i;
    }

    const MetaFilePtr model = LoadModel(std::string("Skeletons/") + GetSkeletonName(c.type) + ".3dmf");
    ASSERT_TRUE(model);
    for (int t = 0; t < model->numTextures; t++) {
        const TQ3Pixmap* pixmap = model->textures[t].pixmap;
        ASSERT_NE(pixmap, nullptr);
        EXPECT_TRUE(pixmap->pixelType == 2 || pixmap->pixelType == 3);
        for (uint32_t side : {pixmap->width, pixmap->height}) {
            EXPECT_GE(side, 32u);
            EXPECT_LE(side, 256u);
            EXPECT_EQ(side & (side - 1), 0u) << side << " is not a power of two";
        }
    }
}

TEST_P(ContentCreatures, ProportionsMatchTheCollisionBoxes)
{
    const CreatureCase& c = GetParam();
    const SkeletonDefinition& def = Load(c.type);
    Bounds all, head;
    for (int k = 0; k < def.numDecomposedPoints; k++)
        all.Add(def.decomposedPointList[k].position);
    const BoneDefinition& headBone = def.Bones[c.headJoint];
    for (int k = 0; k < headBone.numPoints; k++)
        head.Add(def.decomposedPointList[headBone.pointList[k]].position);

    const float height = all.max.y - all.min.y;
    const float length = c.lengthAlongX ? all.max.x - all.min.x : all.max.z - all.min.z;
    EXPECT_NEAR(height, c.height, c.height * 0.06f);
    EXPECT_NEAR(length, c.length, c.length * 0.06f);
    if (c.originAboveFeet >= 0) {
        EXPECT_NEAR(-all.min.y, c.originAboveFeet, c.height * 0.04f);
    } else {
        // At the body centre: well inside the box in height and span.
        EXPECT_GT(-all.min.y, 0.25f * height);
        EXPECT_GT(all.max.y, 0.2f * height);
        EXPECT_NEAR(all.min.x + all.max.x, 0, 2);
    }
    // Facing -z: the head leads.
    EXPECT_NEAR(head.min.z, all.min.z, c.length * 0.05f);
}

// A skeleton object of the type plays every animation for its whole length (plus a
// little), posing and skinning each frame; loops wrap, stops stop, flags get set.
TEST_P(ContentCreatures, EveryAnimationPlaysAndSkins)
{
    const CreatureCase& c = GetParam();
    const SkeletonDefinition& def = Load(c.type);
    gFramesPerSecondFrac = 1.0f / 30.0f;
    gPlayerPosition = {1e6f, 0, 1e6f};  // too far to hear: sound events run without playing

    NewObjectDefinition newObj{};
    newObj.type = uint8_t(c.type);
    newObj.animNum = 0;
    newObj.coord = {200, 10, -300};
    newObj.flags = STATUS_HIDDEN;
    newObj.slot = 50;
    newObj.scale = 1.0f;
    ObjNode* node = MakeNewSkeletonObject(&newObj);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumMeshes, def.numDecomposedTriMeshes);
    const float reach = 2 * std::max(c.height, c.length);

    for (int a = 0; a < def.NumAnims; a++) {
        SCOPED_TRACE("animation " + std::to_string(a));
        SetSkeletonAnim(node->Skeleton, a);
        node->Flag[0] = 0;
        const int frames = int(node->Skeleton->AnimLength) + 6;
        ASSERT_GT(frames, 6);
        bool looped = false;
        for (int f = 0; f < frames; f++) {
            const float before = node->Skeleton->AnimTime;
            UpdateSkeletonAnimation(node);
            looped = looped || node->Skeleton->AnimTime < before;
            UpdateJointPoses(node->Skeleton);
            UpdateSkinnedGeometry(node);
            const TQ3BoundingBox& box = node->MeshList[0]->bBox;
            for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
                ASSERT_TRUE(std::isfinite(v)) << "frame " << f;
            ASSERT_LT(std::fabs(box.min.x - newObj.coord.x), reach);
            ASSERT_LT(std::fabs(box.max.z - newObj.coord.z), reach);
        }
        for (const ExpectedEvent& e : c.animations[size_t(a)]) {
            if (e.type == ANIMEVENT_TYPE_LOOP) {
                EXPECT_TRUE(looped);
            }
            if (e.type == ANIMEVENT_TYPE_STOP) {
                EXPECT_TRUE(node->Skeleton->AnimStopped);
            }
        }
        const auto& list = c.animations[size_t(a)];
        const bool sets = std::any_of(list.begin(), list.end(), [](const ExpectedEvent& e) { return e.type == ANIMEVENT_TYPE_SETFLAG; });
        const bool clears = std::any_of(list.begin(), list.end(), [](const ExpectedEvent& e) { return e.type == ANIMEVENT_TYPE_CLEARFLAG; });
        if (sets) {
            EXPECT_EQ(node->Flag[0], clears ? 0 : 1);
        }
    }
    DeleteObject(node);
}

INSTANTIATE_TEST_SUITE_P(Skeletons, ContentCreatures, ::testing::ValuesIn(Creatures()), CaseName);

// Joints the game attaches things to: the player's gun (shots leave along -z from
// it) and the flyer's foot that carries a rock (the lowest part of the body).
class CreatureJoints : public ContentCreatures {
protected:
    static Bounds JointBounds(const SkeletonDefinition& def, int joint)
    {
        Bounds b;
        for (int k = 0; k < def.Bones[joint].numPoints; k++)
            b.Add(def.decomposedPointList[def.Bones[joint].pointList[k]].position);
        return b;
    }
};

TEST_F(CreatureJoints, DeinonGunPointsAlongMinusZ)
{
    const SkeletonDefinition& def = Load(SKELETON_TYPE_DEINON);
    constexpr int kGun = 16;
    ASSERT_GT(def.NumBones, kGun);
    const TQ3Point3D origin = def.Bones[kGun].coord;
    const Bounds gun = JointBounds(def, kGun);
    EXPECT_LT(gun.min.z, origin.z - 15);
    EXPECT_LT(gun.max.z, origin.z + 2);
    EXPECT_LT(gun.max.x - gun.min.x, 10);
    EXPECT_LT(gun.max.y - gun.min.y, 10);
    EXPECT_GT(origin.x, 0) << "the gun is on the right arm";
}

TEST_F(CreatureJoints, PteraJoint3IsTheFootBelowTheBody)
{
    const SkeletonDefinition& def = Load(SKELETON_TYPE_PTERA);
    constexpr int kFoot = 3;
    Bounds all;
    for (int k = 0; k < def.numDecomposedPoints; k++)
        all.Add(def.decomposedPointList[k].position);
    const Bounds foot = JointBounds(def, kFoot);
    EXPECT_FLOAT_EQ(foot.min.y, all.min.y);
    EXPECT_LT(def.Bones[kFoot].coord.y, 0);
    EXPECT_LT(foot.max.y, 0);
}

// Walking gaits: a left and a right foot (or leg) take turns in front, and the body
// bobs.
struct GaitCase {
    int16_t type;
    int anim;
    int leftFoot, rightFoot, body;
    TQ3Point3D footOnJoint;  // where the foot sits on its joint
};

class CreatureGaits : public ContentCreatures {};

TEST_F(CreatureGaits, LegsAlternateAndTheBodyBobs)
{
    const GaitCase gaits[] = {
        {SKELETON_TYPE_DEINON, 1, 8, 11, 0, {}}, {SKELETON_TYPE_REX, 1, 9, 12, 0, {}},
        {SKELETON_TYPE_DILOPH, 2, 8, 11, 0, {}}, {SKELETON_TYPE_STEGO, 0, 6, 8, 0, {0, -22, 0}},
        {SKELETON_TYPE_STEGO, 2, 6, 8, 0, {0, -22, 0}},
        // Tricer's legs are one joint each, turning at the hip.
        {SKELETON_TYPE_TRICER, 0, 3, 4, 0, {0, -14, 0}},
    };
    gPlayerPosition = {1e6f, 0, 1e6f};
    for (const GaitCase& g : gaits) {
        SCOPED_TRACE(std::string(GetSkeletonName(g.type)) + " animation " + std::to_string(g.anim));
        Load(g.type);
        NewObjectDefinition newObj{};
        newObj.type = uint8_t(g.type);
        newObj.animNum = uint8_t(g.anim);
        newObj.flags = STATUS_HIDDEN;
        newObj.slot = 50;
        newObj.scale = 1.0f;
        ObjNode* node = MakeNewSkeletonObject(&newObj);
        ASSERT_NE(node, nullptr);
        const float length = node->Skeleton->AnimLength;
        float leftAhead = -1e9f, rightAhead = -1e9f, lowest = 1e9f, highest = -1e9f;
        for (int step = 0; step < 16; step++) {
            node->Skeleton->AnimTime = length * float(step) / 16;
            UpdateJointPoses(node->Skeleton);
            TQ3Point3D left, right, body;
            FindPointOnJoint(node, g.leftFoot, &g.footOnJoint, &left);
            FindPointOnJoint(node, g.rightFoot, &g.footOnJoint, &right);
            FindJointCoord(node, g.body, &body);
            leftAhead = std::max(leftAhead, right.z - left.z);  // ahead is toward -z
            rightAhead = std::max(rightAhead, left.z - right.z);
            lowest = std::min(lowest, body.y);
            highest = std::max(highest, body.y);
        }
        EXPECT_GT(leftAhead, 3.0f);
        EXPECT_GT(rightAhead, 3.0f);
        EXPECT_GT(highest - lowest, 0.5f);
        DeleteObject(node);
    }
}

// Points the game computes on joints with fixed offsets must land on the matching
// part of the art: the rock in the flyer's talons, the jet flames at the jetpack's
// nozzles, shots at the gun's muzzle, the venom at the spitter's mouth.
class CreaturePoses : public ContentCreatures {
protected:
    // A skeleton object at the origin, unscaled and unturned, so world space is model
    // space.
    static ObjNode* MakeAtOrigin(int16_t type)
    {
        Load(type);
        gPlayerPosition = {1e6f, 0, 1e6f};
        NewObjectDefinition newObj{};
        newObj.type = uint8_t(type);
        newObj.animNum = 0;
        newObj.flags = STATUS_HIDDEN;
        newObj.slot = 50;
        newObj.scale = 1.0f;
        return MakeNewSkeletonObject(&newObj);
    }

    static void PoseAt(ObjNode* node, int anim, float tick)
    {
        SetSkeletonAnim(node->Skeleton, anim);
        node->Skeleton->AnimTime = tick;
        UpdateJointPoses(node->Skeleton);
        UpdateSkinnedGeometry(node);
    }

    // The skinned positions of the points a joint owns.
    static std::vector<TQ3Point3D> SkinnedPoints(const ObjNode* node, int joint)
    {
        const SkeletonDefinition& def = *node->Skeleton->Definition;
        std::vector<TQ3Point3D> points;
        for (int k = 0; k < def.Bones[joint].numPoints; k++) {
            const DecomposedPoint& p = def.decomposedPointList[def.Bones[joint].pointList[k]];
            points.push_back(node->MeshList[p.meshIndex[0]]->points[p.pointIndex[0]]);
        }
        return points;
    }

    static float NearestDistance(const std::vector<TQ3Point3D>& points, TQ3Point3D q)
    {
        float best = 1e9f;
        for (const TQ3Point3D& p : points)
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
        return best;
    }

    static float LowestY(const std::vector<TQ3Point3D>& points)
    {
        float lowest = 1e9f;
        for (const TQ3Point3D& p : points)
            lowest = std::min(lowest, p.y);
        return lowest;
    }

    // Tick of the first event of the type and value in an animation, or -1.
    static int EventTick(const SkeletonDefinition& def, int anim, uint8_t type, uint8_t value)
    {
        for (int e = 0; e < def.NumAnimEvents[anim]; e++)
            if (def.AnimEventsList[anim][e].type == type && def.AnimEventsList[anim][e].value == value)
                return def.AnimEventsList[anim][e].time;
        return -1;
    }
};

TEST_F(CreaturePoses, GamePointsOnJointsLandOnTheArt)
{
    struct Case {
        const char* what;
        int16_t type;
        int anim;
        float tick;
        int joint;
        TQ3Point3D offset;
        int partJoint;      // the joint whose points should be at the game's point
        float maxDistance;
    };
    const Case cases[] = {
        // The rock (radius 12 at the flyer's rock scale) rides in the talons.
        {"rock, carry start", SKELETON_TYPE_PTERA, 2, 0, 3, {10, -10, 80}, 3, 14},
        {"rock, carry middle", SKELETON_TYPE_PTERA, 2, 18, 3, {10, -10, 80}, 3, 14},
        {"left jet flame", SKELETON_TYPE_DEINON, 10, 0, 0, {10, 34, 37}, 0, 5},
        {"right jet flame", SKELETON_TYPE_DEINON, 10, 15, 0, {-10, 34, 37}, 0, 5},
        {"jet smoke", SKELETON_TYPE_DEINON, 10, 0, 0, {0, 39, 55}, 0, 22},
        {"muzzle, stand", SKELETON_TYPE_DEINON, 0, 0, 16, {0, 0, -65}, 16, 5},
        {"muzzle, jetpack", SKELETON_TYPE_DEINON, 10, 15, 16, {0, 0, -65}, 16, 5},
        {"venom, spit starts", SKELETON_TYPE_DILOPH, 1, 14, 2, {0, 15, -40}, 2, 8},
        {"venom, spit ends", SKELETON_TYPE_DILOPH, 1, 28, 2, {0, 15, -40}, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjNode* node = MakeAtOrigin(c.type);
        ASSERT_NE(node, nullptr);
        PoseAt(node, c.anim, c.tick);
        TQ3Point3D point;
        FindPointOnJoint(node, c.joint, &c.offset, &point);
        EXPECT_LE(NearestDistance(SkinnedPoints(node, c.partJoint), point), c.maxDistance)
            << "point (" << point.x << ", " << point.y << ", " << point.z << ")";
        DeleteObject(node);
    }
}

// The carried rock hangs below the flyer's body, not beside or behind it.
TEST_F(CreaturePoses, PteraCarriesTheRockBelowItsBody)
{
    ObjNode* node = MakeAtOrigin(SKELETON_TYPE_PTERA);
    ASSERT_NE(node, nullptr);
    const TQ3Point3D offset{10, -10, 80};
    for (float tick : {0.0f, 9.0f, 18.0f, 27.0f}) {
        PoseAt(node, 2, tick);
        TQ3Point3D rock;
        FindPointOnJoint(node, 3, &offset, &rock);
        EXPECT_LT(rock.y, -20) << "tick " << tick;
        EXPECT_LT(std::fabs(rock.z), 25) << "tick " << tick;
        EXPECT_LT(std::fabs(rock.x), 15) << "tick " << tick;
    }
    DeleteObject(node);
}

// The pick-up flag fires when the jaws' pick-up point is down at the ground, with the
// feet still on it.
TEST_F(CreaturePoses, DeinonPicksUpWithItsJawsAtTheGround)
{
    constexpr int kPickUp = 7, kHead = 7;
    ObjNode* node = MakeAtOrigin(SKELETON_TYPE_DEINON);
    ASSERT_NE(node, nullptr);
    const SkeletonDefinition& def = *node->Skeleton->Definition;
    PoseAt(node, 0, 0);
    float ground = 1e9f;
    for (int m = 0; m < node->NumMeshes; m++)
        for (int i = 0; i < node->MeshList[m]->numPoints; i++)
            ground = std::min(ground, node->MeshList[m]->points[i].y);

    const int flagTick = EventTick(def, kPickUp, ANIMEVENT_TYPE_SETFLAG, 0);
    ASSERT_GE(flagTick, 0);
    const TQ3Point3D jaws{0, 0, -30};
    float lowest = 1e9f, atFlag = 0;
    for (int tick = 0; tick <= int(node->Skeleton->AnimLength); tick++) {
        PoseAt(node, kPickUp, float(tick));
        TQ3Point3D p;
        FindPointOnJoint(node, kHead, &jaws, &p);
        lowest = std::min(lowest, p.y);
        if (tick == flagTick) {
            atFlag = p.y;
            EXPECT_LT(p.z, -20) << "in front of the feet";
            for (int foot : {8, 11})
                EXPECT_NEAR(LowestY(SkinnedPoints(node, foot)), ground, 10) << "foot joint " << foot;
        }
    }
    EXPECT_LT(atFlag - ground, 20);
    EXPECT_LT(atFlag - lowest, 3) << "the flag fires at the lowest reach";
    DeleteObject(node);
}

// Flag timings the game's handlers are tuned to: the exit rise about a second in, the
// spit live for about half a second from its start, the pounce as the body leaps.
TEST_F(CreaturePoses, FlagEventsFireAtTheTimesTheGameExpects)
{
    const SkeletonDefinition& deinon = Load(SKELETON_TYPE_DEINON);
    const int exitFlag = EventTick(deinon, 14, ANIMEVENT_TYPE_SETFLAG, 0);
    EXPECT_GE(exitFlag, 25);
    EXPECT_LE(exitFlag, 35);

    const SkeletonDefinition& diloph = Load(SKELETON_TYPE_DILOPH);
    const int spitSet = EventTick(diloph, 1, ANIMEVENT_TYPE_SETFLAG, 0);
    const int spitClear = EventTick(diloph, 1, ANIMEVENT_TYPE_CLEARFLAG, 0);
    ASSERT_GE(spitSet, 0);
    EXPECT_GE(spitClear - spitSet, 12);
    EXPECT_LE(spitClear - spitSet, 18);
    EXPECT_EQ(EventTick(diloph, 1, ANIMEVENT_TYPE_PLAYSOUND, kSpitAttack), spitSet);

    ObjNode* rex = MakeAtOrigin(SKELETON_TYPE_REX);
    ASSERT_NE(rex, nullptr);
    const int leap = EventTick(*rex->Skeleton->Definition, 2, ANIMEVENT_TYPE_SETFLAG, 0);
    ASSERT_GE(leap, 2);
    auto pelvisY = [&](float tick) {
        PoseAt(rex, 2, tick);
        TQ3Point3D p;
        FindJointCoord(rex, 0, &p);
        return p.y;
    };
    EXPECT_GT(pelvisY(float(leap) + 2), pelvisY(float(leap) - 2)) << "the body springs up at the leap";
    // The pounce neither stops nor loops: the game lands it on the ground, and a stop
    // while airborne would drop it back to standing in mid-leap.
    const SkeletonDefinition& rexDef = *rex->Skeleton->Definition;
    for (int e = 0; e < rexDef.NumAnimEvents[2]; e++) {
        EXPECT_NE(rexDef.AnimEventsList[2][e].type, ANIMEVENT_TYPE_STOP);
        EXPECT_NE(rexDef.AnimEventsList[2][e].type, ANIMEVENT_TYPE_LOOP);
    }
    DeleteObject(rex);
}

// Footstep sounds fire as a foot comes down: at each footstep event of a walk, the
// lowest foot is at the ground (the lowest point of the standing model).
TEST_F(CreaturePoses, FootstepsFireWithAFootOnTheGround)
{
    struct Case {
        int16_t type;
        int anim;
        std::vector<int> feet;
    };
    const Case cases[] = {
        {SKELETON_TYPE_DEINON, 1, {8, 11}}, {SKELETON_TYPE_REX, 1, {9, 12}},
        {SKELETON_TYPE_DILOPH, 2, {8, 11}}, {SKELETON_TYPE_STEGO, 0, {6, 8, 10, 12}},
        {SKELETON_TYPE_STEGO, 2, {6, 8, 10, 12}}, {SKELETON_TYPE_TRICER, 0, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetSkeletonName(c.type)) + " animation " + std::to_string(c.anim));
        ObjNode* node = MakeAtOrigin(c.type);
        ASSERT_NE(node, nullptr);
        const SkeletonDefinition& def = *node->Skeleton->Definition;
        float ground = 1e9f;
        PoseAt(node, c.anim, 0);
        for (int m = 0; m < def.numDecomposedPoints; m++)
            ground = std::min(ground, def.decomposedPointList[m].position.y);
        for (int e = 0; e < def.NumAnimEvents[c.anim]; e++) {
            const AnimEvent& event = def.AnimEventsList[c.anim][e];
            if (event.type != ANIMEVENT_TYPE_PLAYSOUND)
                continue;
            PoseAt(node, c.anim, float(event.time));
            float lowest = 1e9f;
            for (int foot : c.feet)
                lowest = std::min(lowest, LowestY(SkinnedPoints(node, foot)));
            EXPECT_NEAR(lowest, ground, 4) << "footstep at tick " << event.time;
        }
        // And no foot sinks into the ground anywhere in the stride.
        for (int tick = 0; tick <= int(node->Skeleton->AnimLength); tick++) {
            PoseAt(node, c.anim, float(tick));
            for (int foot : c.feet)
                EXPECT_GT(LowestY(SkinnedPoints(node, foot)), ground - 4) << "foot " << foot << " at tick " << tick;
        }
        DeleteObject(node);
    }
}

// The game moves a walker at its speed and plays the walk at a rate it picks for that
// speed; a foot on the ground must sweep back as far as the body travels meanwhile,
// or the feet skate. A stance lasts half a stride, so over a whole cycle the foot's
// reach along z should match half the distance travelled (in model units).
TEST_F(CreaturePoses, StridesMatchTheGroundSpeed)
{
    struct Case {
        int16_t type;
        int anim;
        int foot;
        TQ3Point3D footOnJoint;
        float speed, animRate, scale;  // as the game moves and plays it
    };
    const Case cases[] = {
        {SKELETON_TYPE_DEINON, 1, 8, {}, 300, 300 * 0.005f, 0.5f},
        {SKELETON_TYPE_REX, 1, 9, {}, 200, 200 * 0.005f, 1.2f},
        {SKELETON_TYPE_DILOPH, 2, 8, {}, 380, 3.04f, 0.8f},
        {SKELETON_TYPE_STEGO, 0, 6, {0, -22, 0}, 80, 0.5f, 1.4f},
        {SKELETON_TYPE_TRICER, 0, 3, {0, -14, 0}, 240, 3.7914691f, 2.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetSkeletonName(c.type)) + " animation " + std::to_string(c.anim));
        ObjNode* node = MakeAtOrigin(c.type);
        ASSERT_NE(node, nullptr);
        PoseAt(node, c.anim, 0);
        const float length = node->Skeleton->AnimLength;
        float minZ = 1e9f, maxZ = -1e9f;
        for (int step = 0; step < 32; step++) {
            PoseAt(node, c.anim, length * float(step) / 32);
            TQ3Point3D foot;
            FindPointOnJoint(node, c.foot, &c.footOnJoint, &foot);
            minZ = std::min(minZ, foot.z);
            maxZ = std::max(maxZ, foot.z);
        }
        const float travelled = c.speed * (length / (30 * c.animRate)) / c.scale;
        const float ratio = (maxZ - minZ) / (travelled / 2);
        EXPECT_GT(ratio, 0.8f) << "the feet skate forward";
        EXPECT_LT(ratio, 1.25f) << "the feet slip backward";
        DeleteObject(node);
    }
}

class DeinonTeethFix : public GeneratedPackTest {};

TEST_F(DeinonTeethFix, SharesDeinonsPositionsAndNormals)
{
    const std::string plainBytes = TestSupport::ReadFile(DataPath("Skeletons/Deinon.3dmf"));
    const std::string fixBytes = TestSupport::ReadFile(DataPath("Skeletons/DeinonTeethFix.3dmf"));
    const MetaFilePtr plain(Q3MetaFile_Load3DMF(plainBytes.data(), plainBytes.size()));
    const MetaFilePtr fix(Q3MetaFile_Load3DMF(fixBytes.data(), fixBytes.size()));
    ASSERT_TRUE(plain && fix);
    ASSERT_EQ(plain->numMeshes, fix->numMeshes);
    for (int m = 0; m < plain->numMeshes; m++) {
        const TQ3TriMeshData& p = *plain->meshes[m];
        const TQ3TriMeshData& q = *fix->meshes[m];
        ASSERT_EQ(p.numPoints, q.numPoints);
        ASSERT_TRUE(p.hasVertexNormals && q.hasVertexNormals);
        for (int i = 0; i < p.numPoints; i++) {
            ASSERT_EQ(std::memcmp(&p.points[i], &q.points[i], sizeof(TQ3Point3D)), 0) << "mesh " << m << " point " << i;
            ASSERT_EQ(std::memcmp(&p.vertexNormals[i], &q.vertexNormals[i], sizeof(TQ3Vector3D)), 0);
        }
    }
    // The teeth are in the texture.
    ASSERT_EQ(plain->numTextures, fix->numTextures);
    int differing = 0;
    for (int t = 0; t < plain->numTextures; t++) {
        const TQ3Pixmap& a = *plain->textures[t].pixmap;
        const TQ3Pixmap& b = *fix->textures[t].pixmap;
        if (a.height * a.rowBytes != b.height * b.rowBytes ||
            std::memcmp(a.image, b.image, size_t(a.height) * a.rowBytes) != 0)
            differing++;
    }
    EXPECT_EQ(differing, 1);
}

}  // namespace
