// The animation clock and its events, blending, and joint poses.
#include "SkeletonTestSupport.h"

#include "app/FrameClock.h"
#include "audio/Sound.h"

#include <cmath>

using namespace SkeletonTest;

namespace {

using Events = std::vector<SkeletonWriter::Event>;

// A loaded creature and one node of it.
class SkeletonAnim : public ::testing::Test {
protected:
    // Writes the creature as a skeleton file and loads it back, so the tests run on data that went
    // through the loader. The old node goes before the old definition because it was made from a
    // pointer to it.
    void Build(const SkeletonWriter::Skeleton& creature)
    {
        node_.reset();
        def_.reset();
        WriteType(SKELETON_TYPE_PTERA, creature);
        def_ = Load(SKELETON_TYPE_PTERA);
        node_ = std::make_unique<TestNode>(def_.get());
    }

    // One joint whose animation 0 runs from tick 0 to 100 with the given events.
    void BuildWithEvents(const Events& events)
    {
        // Both keys hold the same position: these tests look at the clock and the events, and the
        // keys just set the length to 100 ticks.
        Build(OneJointCreature({{"A", {{Key(0, {0, 0, 0}), Key(100, {0, 0, 0})}}, events}}));
        SetSkeletonAnim(Skel(), 0);
    }

    SkeletonObjDataType* Skel() { return node_->Skel(); }
    void Step(float seconds)
    {
        // The update takes the frame time from this global, in seconds. At rate 1 a second is 30
        // ticks, so 1/30 moves the clock by one tick.
        gFramesPerSecondFrac = seconds;
        UpdateSkeletonAnimation(node_->Node());
    }

    // Declared before node_ and so destroyed after it, since the node is built on this definition.
    DefinitionPtr def_;
    std::unique_ptr<TestNode> node_;
};

}  // namespace

TEST_F(SkeletonAnim, ClockAdvancesHalfATickPerFrameAtSixtyFps)
{
    BuildWithEvents({});
    EXPECT_EQ(Skel()->AnimLength, 100.0f);
    EXPECT_EQ(Skel()->AnimRate, 1.0f);
    Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Skel()->AnimTime, 0.5f);
    // The rate multiplies the step: 1/60 s is half a tick at rate 1 and a whole tick at rate 2, so
    // 0.5 becomes 1.5.
    Skel()->AnimRate = 2.0f;
    Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Skel()->AnimTime, 1.5f);

    UpdateSkeletonAnimation(nullptr == node_ ? nullptr : node_->Node());
    ObjNode bare{};
    UpdateSkeletonAnimation(&bare);  // no skeleton data: nothing happens
    SetSkeletonAnim(nullptr, 0);
    BlendToSkeletonAnim(nullptr, 0, 1.0f);
}

TEST_F(SkeletonAnim, LoopEvents)
{
    // A case gives the clock's state before one tick and the state expected after it. A loop
    // carries the overshoot along: from 40 the clock reaches 41, one past the loop event at 40,
    // and goes on at the loop time plus 1. With loop time 10 that is 11.
    struct Case {
        const char* what;
        Events events;
        float loopTime;
        // An event fires when the clock reaches its exact time, too: the case that starts at -1
        // arrives at 0 and meets the loop there. From 34 the clock reaches 35, and two loops at 10
        // take it to 25 and then 15, where it stays although 15 is still past the event.
        float animTime;
        int nextEvent;
        float expectTime;
        // After a loop this is the first event at or after the new time. For time 11 with events
        // at 5, 12, 20 and 40 it is index 1.
        int expectNext;
        // A stop event sets this but does not pull the clock back: 4.5 goes on to 5.5, past the
        // event at 5. A loop that would return to its own time sets it as well, since repeating it
        // would get nowhere.
        bool expectStopped;
    } cases[] = {
        {"loop to 0", {{40, ANIMEVENT_TYPE_LOOP, 0}}, 0, 40, 0, 1, 0, false},
        {"loop to the loop time",
         {{5, 99, 0}, {12, 99, 0}, {20, 99, 0}, {40, ANIMEVENT_TYPE_LOOP, 0}}, 10, 40, 3, 11, 1, false},
        // No event lies at or after 40.5, so play goes on from the first event, which
        // reaches the loop again: 40.5 - 40 + 39.5.
        {"loop time past every event", {{5, 99, 0}, {40, ANIMEVENT_TYPE_LOOP, 0}}, 39.5f, 40, 1, 40, 1, false},
        {"two loops in one frame stop there", {{10, ANIMEVENT_TYPE_LOOP, 0}}, 0, 34, 0, 15, 0, false},
        {"loop at time 0 with nowhere to go", {{0, ANIMEVENT_TYPE_LOOP, 0}}, 0, -1, 0, 0, 1, true},
        {"stop keeps the clock running", {{5, ANIMEVENT_TYPE_STOP, 0}}, 0, 4.5f, 0, 5.5f, 1, true},
        {"set loop time, then loop",
         {{3, ANIMEVENT_TYPE_SETLOOPTIME, 0}, {4, ANIMEVENT_TYPE_LOOP, 0}}, 0, 3.5f, 0, 3.5f, 1, false},
        {"unknown types advance", {{1, 3, 0}, {2, 8, 0}, {3, 255, 0}}, 0, 2.5f, 0, 3.5f, 3, false},
    };
    for (const Case& c : cases) {
        BuildWithEvents(c.events);
        // These must follow BuildWithEvents, which starts the animation and so resets all three to
        // 0.
        Skel()->LoopTime = c.loopTime;
        Skel()->AnimTime = c.animTime;
        Skel()->NextEventIndex = uint8_t(c.nextEvent);
        Step(1.0f / 30.0f);  // one tick
        EXPECT_FLOAT_EQ(Skel()->AnimTime, c.expectTime) << c.what;
        EXPECT_EQ(Skel()->NextEventIndex, c.expectNext) << c.what;
        EXPECT_EQ(Skel()->AnimStopped, c.expectStopped) << c.what;
        EXPECT_FALSE(Skel()->PlayingBackwards) << c.what;
    }
}

TEST_F(SkeletonAnim, ZigzagPlaysBackwardsAndTurnsAtTheLoopTime)
{
    BuildWithEvents({{40, ANIMEVENT_TYPE_ZIGZAG, 0}});
    Skel()->AnimTime = 40;
    Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Skel()->AnimTime, 41);
    EXPECT_TRUE(Skel()->PlayingBackwards);
    // One past the last event: playing backwards, the index stays there until the clock turns
    // round.
    EXPECT_EQ(Skel()->NextEventIndex, 1);

    // 82 half ticks bring it to exactly 0, which is not below the loop time; the
    // next frame reflects -0.5 to 0.5 and plays forwards from the first event.
    for (int i = 0; i < 82; i++)
        Step(1.0f / 60.0f);
    EXPECT_EQ(Skel()->AnimTime, 0.0f);
    EXPECT_TRUE(Skel()->PlayingBackwards);
    Step(1.0f / 60.0f);
    EXPECT_EQ(Skel()->AnimTime, 0.5f);
    EXPECT_FALSE(Skel()->PlayingBackwards);
    EXPECT_EQ(Skel()->NextEventIndex, 0);

    // With a loop time the turn resumes at the first event at or after the new time.
    BuildWithEvents({{5, 99, 0}, {12, 99, 0}, {40, ANIMEVENT_TYPE_ZIGZAG, 0}});
    Skel()->PlayingBackwards = true;
    Skel()->LoopTime = 10;
    // One tick back gives 9.2, which is 0.8 below the loop time of 10, so the clock is reflected
    // to 10.8. The first event from there is the one at 12, index 1.
    Skel()->AnimTime = 10.2f;
    Skel()->NextEventIndex = 3;
    Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Skel()->AnimTime, 10.8f);
    EXPECT_FALSE(Skel()->PlayingBackwards);
    EXPECT_EQ(Skel()->NextEventIndex, 1);
}

TEST_F(SkeletonAnim, FlagEvents)
{
    BuildWithEvents({{2, ANIMEVENT_TYPE_SETFLAG, 1}, {4, ANIMEVENT_TYPE_CLEARFLAG, 1}, {6, ANIMEVENT_TYPE_SETFLAG, 3}});
    // Two ticks a step, so the three steps end on the events at 2, 4 and 6. The third number of an
    // event is the index of the flag it changes.
    Step(2.0f / 30.0f);
    EXPECT_EQ((*node_)->Flag[1], 1);
    Step(2.0f / 30.0f);
    EXPECT_EQ((*node_)->Flag[1], 0);
    Step(2.0f / 30.0f);
    EXPECT_EQ((*node_)->Flag[3], 1);
    EXPECT_EQ((*node_)->Flag[0], 0);

    // Index 3 was accepted above and 4 is the first one refused. Both event types stop with the
    // same text, which names SETFLAG even for a clear.
    for (uint8_t type : {ANIMEVENT_TYPE_SETFLAG, ANIMEVENT_TYPE_CLEARFLAG}) {
        BuildWithEvents({{1, type, 4}});
        EXPECT_EQ(FatalTextOf([this] { Step(2.0f / 30.0f); }), "Error: ANIMEVENT_TYPE_SETFLAG > MAX_FLAGS_IN_OBJNODE!");
    }
}

TEST_F(SkeletonAnim, StartingAnimations)
{
    SkeletonWriter::Skeleton s = OneJointCreature();
    // The highest tick stands in the middle. The length expected below is 70, so it comes from the
    // largest tick and not from the last key.
    s.animations.push_back({"B", {{Key(0, {0, 0, 0}), Key(70, {0, 0, 0}), Key(20, {0, 0, 0})}}, {}});
    Build(s);
    SkeletonObjDataType* skel = Skel();
    // Puts a value other than the starting one in each field, so that the checks after
    // SetSkeletonAnim can tell a reset from a field left alone.
    skel->AnimTime = 12;
    skel->LoopTime = 3;
    skel->NextEventIndex = 2;
    skel->PlayingBackwards = true;
    skel->AnimStopped = true;
    skel->AnimRate = 0.5f;
    skel->Morphing = true;
    SetSkeletonAnim(skel, 1);
    EXPECT_EQ(skel->ActiveAnim, 1);
    EXPECT_EQ(skel->AnimTime, 0);
    EXPECT_EQ(skel->LoopTime, 0);
    EXPECT_EQ(skel->NextEventIndex, 0);
    EXPECT_FALSE(skel->PlayingBackwards);
    EXPECT_FALSE(skel->AnimStopped);
    EXPECT_FALSE(skel->Morphing);
    EXPECT_EQ(skel->AnimRate, 1.0f);
    EXPECT_EQ(skel->AnimLength, 70.0f);

    // The creature has animations 0 and 1, so 2 is the first illegal number. Starting it is a
    // fatal error, while blending to it leaves the skeleton as it was.
    EXPECT_EQ(FatalTextOf([skel] { SetSkeletonAnim(skel, 2); }), "SetSkeletonAnim: illegal animNum");
    BlendToSkeletonAnim(skel, 2, 1.0f);  // ignored
    EXPECT_EQ(skel->ActiveAnim, 1);
    EXPECT_FALSE(skel->Morphing);
}

TEST_F(SkeletonAnim, BlendCapturesThePoseAndHoldsTheClock)
{
    SkeletonWriter::Skeleton s = ChainCreature(2);
    // Joint 0 moves from x = 0 to 10 in 30 ticks, so at tick 15 it stands at 5. That is a pose
    // between keys, which the blend could not get from a keyframe alone.
    s.animations[0].keyframes[0] = {Key(0, {0, 0, 0}), Key(30, {10, 0, 0})};
    s.animations.push_back({"Up", {{Key(0, {0, 20, 0}, {0, 1, 0}), Key(30, {0, 0, 0})}}, {}});  // joint 1 has none
    Build(s);
    SkeletonObjDataType* skel = Skel();
    SetSkeletonAnim(skel, 0);
    skel->AnimTime = 15;
    // Must come before the blend, which starts from the joint poses as they were last computed.
    UpdateJointPoses(skel);
    ASSERT_FLOAT_EQ(skel->JointPose[0].coord.x, 5);
    const JointKeyframe joint1 = skel->JointPose[1];

    BlendToSkeletonAnim(skel, 1, 2.0f);
    EXPECT_TRUE(skel->Morphing);
    EXPECT_EQ(skel->ActiveAnim, 1);
    EXPECT_EQ(skel->AnimTime, 0);
    EXPECT_EQ(skel->MorphFraction, 0);
    EXPECT_FLOAT_EQ(skel->MorphFromPose[0].coord.x, 5);
    EXPECT_EQ(skel->MorphToPose[0].coord.y, 20);
    EXPECT_EQ(skel->MorphToPose[1].coord.z, joint1.coord.z);  // no keyframes: stays put
    EXPECT_EQ(skel->MorphFromPose[1].coord.z, -10);

    // The last argument of the blend is its speed per second: 0.25 s at 2.0 brings the fraction to
    // 0.5. The animation clock waits at 0 meanwhile.
    Step(0.25f);
    EXPECT_FLOAT_EQ(skel->MorphFraction, 0.5f);
    EXPECT_EQ(skel->AnimTime, 0);
    UpdateJointPoses(skel);
    // Halfway from (5, 0, 0) to the first key of the new animation, (0, 20, 0), with the rotation
    // halfway from 0 to 1.
    EXPECT_FLOAT_EQ(skel->JointPose[0].coord.x, 2.5f);
    EXPECT_FLOAT_EQ(skel->JointPose[0].coord.y, 10);
    EXPECT_FLOAT_EQ(skel->JointPose[0].rotation.y, 0.5f);
    EXPECT_FLOAT_EQ(skel->JointPose[1].coord.z, -10);

    // The fraction reaches 1 and the blend ends, but this frame's time is spent on the blend. The
    // clock starts with the next step, where 0.25 s gives 7.5 ticks.
    Step(0.25f);
    EXPECT_FALSE(skel->Morphing);
    EXPECT_EQ(skel->AnimTime, 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(skel->AnimTime, 7.5f);
}

TEST_F(SkeletonAnim, AccelerationModesShapeTheInterval)
{
    // Builds the acceleration curve that the expected values below are read from, so it has to run
    // before the case table is filled.
    InitSkeletonManager();
    EXPECT_EQ(gAccelerationCurve[0], 0.0f);
    EXPECT_FLOAT_EQ(gAccelerationCurve[1000], 0.5f);

    // Tick 25 of 100 is a fraction of 0.25. Mode 1 reads the curve at 1 - 0.25 = 0.75, mode 2 at
    // 0.75 / 2 = 0.375 and mode 3 at 0.25 / 2 = 0.125. A position p maps to the whole part of p x
    // 1999, which gives the entries 1499, 749 and 249.
    struct Case {
        int mode;
        float expectE;
    } cases[] = {
        {0, 0.25f},
        {1, 1.0f - gAccelerationCurve[1499]},
        {2, 1.0f - 2.0f * gAccelerationCurve[749]},
        {3, 2.0f * gAccelerationCurve[249]},
    };
    for (const Case& c : cases) {
        // x runs from 0 to 1, so the position equals the shaped fraction itself. The rotation runs
        // to 2 and must show twice that.
        Build(OneJointCreature({{"A", {{Key(0, {0, 0, 0}, {0, 0, 0}, c.mode), Key(100, {1, 0, 0}, {0, 0, 2})}}, {}}}));
        SetSkeletonAnim(Skel(), 0);
        // A tick that no key has, so a write to it during interpolation would be seen.
        Skel()->JointPose[0].tick = -7;
        Skel()->AnimTime = 25;
        UpdateJointPoses(Skel());
        EXPECT_FLOAT_EQ(Skel()->JointPose[0].coord.x, c.expectE) << c.mode;
        EXPECT_FLOAT_EQ(Skel()->JointPose[0].rotation.z, 2 * c.expectE) << c.mode;
        EXPECT_EQ(Skel()->JointPose[0].tick, -7) << "interpolation keeps the pose's tick";
    }
    EXPECT_NEAR(1.0f - gAccelerationCurve[1499], 0.157f, 0.001f);

    // Values outside 0 to 1 are fatal on either side. 1.0 itself is allowed and reads the last
    // entry, 1999.
    EXPECT_EQ(FatalTextOf([] { GetAccelerationValue(1.5f); }), " AccelerationPercent > 1.0");
    EXPECT_EQ(FatalTextOf([] { GetAccelerationValue(-0.1f); }), " AccelerationPercent < 0");
    EXPECT_EQ(GetAccelerationValue(1.0f), gAccelerationCurve[1999]);
}

TEST_F(SkeletonAnim, KeyframeChoiceAndScale)
{
    // The same rotation on both keys, so interpolation leaves it alone and the matrix can be
    // checked against a single rotation.
    const TQ3Vector3D rot{0.3f, -0.2f, 0.1f};
    Build(OneJointCreature({{"A", {{Key(10, {1, 0, 0}, rot, 0), Key(20, {3, 0, 0}, rot, 0, {3, 5, 2})}}, {}}}));
    SkeletonObjDataType* skel = Skel();
    SetSkeletonAnim(skel, 0);

    // Before the first key and after the last one the pose is held at that key, and a time on a
    // key takes that key with its tick. The order matters for t = 15, which comes last: its pose
    // still carries tick 20 from the case before it, as interpolation does not write the tick.
    struct Case {
        float t;
        float x;
        float scale;
        int32_t tick;
    } cases[] = {{0, 1, 1, 10}, {10, 1, 1, 10}, {20, 3, 3, 20}, {50, 3, 3, 20}, {15, 2, 1.5f, 20}};
    for (const Case& c : cases) {
        skel->AnimTime = c.t;
        UpdateJointPoses(skel);
        const JointKeyframe& pose = skel->JointPose[0];
        EXPECT_FLOAT_EQ(pose.coord.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(pose.scale.x, c.scale) << c.t;
        // Between the keys z goes from 1 to 2, so halfway it is 1.5, and that value is used for
        // all three axes. Interpolated by itself, y would be 3.
        EXPECT_FLOAT_EQ(pose.scale.y, c.t == 15 ? 1.5f : (c.t >= 20 ? 5.0f : 1.0f)) << c.t;
        EXPECT_EQ(pose.tick, c.tick) << c.t;
    }

    // At t = 15 the scale is uniform 1.5 (the z rule): the matrix is R x S.
    TQ3Matrix4x4 r;
    Q3Matrix4x4_SetRotate_XYZ(&r, rot.x, rot.y, rot.z);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            EXPECT_NEAR(skel->JointMatrices[0].value[row][col], r.value[row][col] * 1.5f, 1e-6f);
    // The translation is in the last row and is not scaled: x is 2, halfway between 1 and 3.
    EXPECT_FLOAT_EQ(skel->JointMatrices[0].value[3][0], 2);
    EXPECT_EQ(skel->JointMatrices[0].value[3][3], 1);

    // Unit scale on both sides: a pure rotation and translation.
    skel->AnimTime = 10;
    UpdateJointPoses(skel);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            EXPECT_EQ(skel->JointMatrices[0].value[row][col], r.value[row][col]);
    EXPECT_EQ(skel->JointMatrices[0].value[3][0], 1);
}

TEST_F(SkeletonAnim, JointWithoutKeyframesEndsThePass)
{
    SkeletonWriter::Skeleton s = ChainCreature(3);
    // The joint in the middle of the chain loses its keys, so joint 0 comes before the gap and
    // joint 2 after it.
    s.animations[0].keyframes[1].clear();
    Build(s);
    SetSkeletonAnim(Skel(), 0);
    // A mark that a computed pose would overwrite. It survives because the pass ends at joint 1
    // instead of skipping it and going on to joint 2.
    Skel()->JointPose[2].coord = {7, 7, 7};
    UpdateJointPoses(Skel());
    EXPECT_EQ(Skel()->JointPose[0].coord.z, 0);
    EXPECT_EQ(Skel()->JointPose[2].coord.x, 7);  // not reached
}

// The distances sit on both sides of the point where a sound falls silent: value 1 still has
// volume 1 at 728 and does not play at 729. Value 0 plays at full volume even at 5000, and an
// unknown value such as 5 plays nothing even at distance 0.
TEST(AnimationSounds, EffectVolumeAndNoteByDistance)
{
    struct Case {
        int value;
        float distance;
        bool plays;
        int effect, volume, note;
    } cases[] = {
        {0, 5000.0f, true, kEffect_Crunch, 255, 60},
        {1, 100.0f, true, kEffect_Footstep, 220, 60},
        {1, 728.0f, true, kEffect_Footstep, 1, 60},
        {1, 729.0f, false, 0, 0, 0},
        {2, 100.0f, true, kEffect_DiloAttack, 240, 60},
        {3, 100.0f, true, kEffect_WingFlap, 80, 55},
        {3, 1680.0f, true, kEffect_WingFlap, 1, 55},  // (255 - 252) / 3
        {3, 1687.0f, false, 0, 0, 0},                 // (255 - 253) / 3 = 0
        {4, 100.0f, true, kEffect_Footstep, 230, 55},
        {5, 0.0f, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AnimationSound sound{};
        bool plays = GetAnimationSound(c.value, c.distance, &sound);
        SCOPED_TRACE(testing::Message() << "value " << c.value << " at " << c.distance);
        EXPECT_EQ(plays, c.plays);
        // For a silent case the effect, volume and note in the table are just fillers, so they are
        // not compared.
        if (c.plays) {
            EXPECT_EQ(sound.effect, c.effect);
            EXPECT_EQ(sound.volume, c.volume);
            EXPECT_EQ(sound.note, c.note);
        }
    }
}
