// Starting animations, blending into them, and advancing the animation clock with
// its events.
#include "skeleton/Skeleton.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "frontend/TitleScreens.h"
#include "game/PlayerPosition.h"

namespace {

// Keeps a skeleton's animation clock in ticks and fires the events the clock reaches.
// SetSkeletonAnim switches at once, while BlendToSkeletonAnim also records the poses to blend
// between; both reset the clock through StartAnim. UpdateSkeletonAnimation adds one frame's time
// per call, so it belongs once in a frame: it first runs down any blend, then advances AnimTime
// and handles loops, reversals, sounds and object flags. Joint poses are not interpolated here,
// only copied as the ends of a blend.
constexpr float kTicksPerSecond = 30.0f;

float CalcAnimLength(const SkeletonDefinition* def, int animNum)
{
    float length = 0.0f;
    // Joints may end at different ticks, so the largest one counts: last keys at 20 and 35 give
    // 35. Without any keyframes the length is 0.
    for (int joint = 0; joint < def->NumBones; joint++) {
        const JointKeyframeList& keys = def->JointAnimations[joint];
        for (int k = 0; k < keys.KeyframeCounts[animNum]; k++)
            if (float(keys.Keyframes[animNum][k].tick) > length)
                length = float(keys.Keyframes[animNum][k].tick);
    }
    return length;
}

// A creature's sound, quieter the farther it is from the player.
void PlayAnimationSound(const ObjNode* theNode, int value)
{
    if (gIsInTitleScreen)
        return;
    float d = CalcQuickDistance(theNode->Coord.x, theNode->Coord.z, gPlayerPosition.x, gPlayerPosition.z);
    AnimationSound sound;
    if (!GetAnimationSound(value, d, &sound))
        return;
    // The crunch has a fixed volume of 255 and takes the plain call. Other volumes are above 0
    // here, so the unsigned cast cannot wrap.
    if (sound.volume == 255 && sound.effect == kEffect_Crunch)
        PlayEffect(int16_t(sound.effect));
    else
        PlayEffect_Parms(int16_t(sound.effect), uint32_t(sound.volume), uint32_t(sound.note));
}

}  // namespace

bool GetAnimationSound(int value, float distance, AnimationSound* sound)
{
    switch (value) {
        case 0:
            *sound = {kEffect_Crunch, 255, 60};
            break;
        // The factor sets how far the sound carries: at distance 200 the volume is 255 - 70 = 185,
        // and from about 729 on it is 0 or less.
        case 1:
            *sound = {kEffect_Footstep, 255 - int(distance * 0.35f), 60};
            break;
        case 2:
            *sound = {kEffect_DiloAttack, 255 - int(distance * 0.15f), 60};
            break;
        // The division comes after the distance falloff: at distance 1000 this is (255 - 150) / 3
        // = 35.
        case 3:
            *sound = {kEffect_WingFlap, (255 - int(distance * 0.15f)) / 3, 55};
            break;
        case 4:
            *sound = {kEffect_Footstep, 255 - int(distance * 0.25f), 55};
            break;
        default:
            return false;
    }
    // Far away the volume can be negative. The structure is filled in even then, so callers must
    // check the result before using it.
    return sound->volume > 0;
}

namespace {

// The resets shared by both ways of starting an animation.
void StartAnim(SkeletonObjDataType* skeleton, int animNum)
{
    skeleton->ActiveAnim = uint8_t(animNum);
    skeleton->AnimTime = 0.0f;
    // Zero also means that no loop time is set; the update tests for exactly this value.
    skeleton->LoopTime = 0.0f;
    skeleton->NextEventIndex = 0;
    skeleton->PlayingBackwards = false;
    // Reads the keyframe counts by animNum without a check, so callers must validate the number
    // first.
    skeleton->AnimLength = CalcAnimLength(skeleton->Definition, animNum);
    skeleton->AnimStopped = false;
    skeleton->AnimRate = 1.0f;
}

// Index of the first event at or after time t, or 0 when there is none.
int FindEventIndexAtOrAfter(const AnimEvent* events, int numEvents, float t)
{
    // Relies on the events being sorted by time. A result of 0 can mean the first event or no
    // match.
    for (int i = 0; i < numEvents; i++)
        if (float(events[i].time) >= t)
            return i;
    return 0;
}

}  // namespace

void SetSkeletonAnim(SkeletonObjDataType* skeleton, int animNum)
{
    if (!skeleton)
        return;
    if (animNum < 0 || animNum >= skeleton->Definition->NumAnims)
        DoFatalAlert("SetSkeletonAnim: illegal animNum");
    StartAnim(skeleton, animNum);
    // Drops a blend still in progress, which would otherwise hold the new animation's clock until
    // it finished.
    skeleton->Morphing = false;
}

void BlendToSkeletonAnim(SkeletonObjDataType* skeleton, int animNum, float blendRate)
{
    if (!skeleton)
        return;
    const SkeletonDefinition* def = skeleton->Definition;
    // An illegal number leaves the current animation running here, whereas SetSkeletonAnim raises
    // a fatal alert.
    if (animNum < 0 || animNum >= def->NumAnims)
        return;

    StartAnim(skeleton, animNum);
    skeleton->MorphRate = blendRate;
    skeleton->Morphing = true;
    skeleton->MorphFraction = 0.0f;

    for (int i = 0; i < def->NumBones; i++) {
        // StartAnim leaves JointPose untouched, so this is still the pose last shown, even if that
        // was partway through another blend.
        skeleton->MorphFromPose[i] = skeleton->JointPose[i];
        // The blend aims at the joint's first keyframe. A joint without keys in this animation
        // gets its current pose as the target and so holds still.
        if (def->JointAnimations[i].KeyframeCounts[animNum] > 0)
            skeleton->MorphToPose[i] = def->JointAnimations[i].Keyframes[animNum][0];
        else
            skeleton->MorphToPose[i] = skeleton->JointPose[i];
    }
}

void UpdateSkeletonAnimation(ObjNode* theNode)
{
    SkeletonObjDataType* skeleton = theNode->Skeleton;
    if (!skeleton)
        return;

    // Time stands still while blending into the new animation.
    if (skeleton->Morphing) {
        // The rate is per second, so a rate of 2 completes the blend in half a second.
        skeleton->MorphFraction += gFramesPerSecondFrac * skeleton->MorphRate;
        if (skeleton->MorphFraction >= 1.0f)
            skeleton->Morphing = false;
        // The frame that ends the blend returns as well, so AnimTime first moves on the next call
        // and leftover time is not carried over.
        return;
    }

    const SkeletonDefinition* def = skeleton->Definition;
    const int numEvents = def->NumAnimEvents[skeleton->ActiveAnim];
    const AnimEvent* events = def->AnimEventsList[skeleton->ActiveAnim];

    // At rate 1, a frame of 1/60 s advances the clock by half a tick.
    const float delta = gFramesPerSecondFrac * kTicksPerSecond * skeleton->AnimRate;
    bool backwards = skeleton->PlayingBackwards;
    int eventIndex = skeleton->NextEventIndex;
    float t;
    if (!backwards) {
        t = skeleton->AnimTime + delta;
    } else {
        t = skeleton->AnimTime - delta;
        // The overshoot is reflected: with loop time 10, a backward step to 9.7 becomes 10.3
        // playing forwards.
        if (t < skeleton->LoopTime) {  // turn round at the loop time
            t = 2.0f * skeleton->LoopTime - t;
            backwards = false;
            // From loop time 0 the list restarts at its first event, so events at tick 0 fire
            // again. Otherwise events before the reflected time are skipped.
            eventIndex = skeleton->LoopTime == 0.0f ? 0 : FindEventIndexAtOrAfter(events, numEvents, t);
        }
    }

    int jumps = 0;
    // One long frame can pass several events, so they are handled in list order until one lies
    // ahead of t. Jumps change t and the index together, which makes this test apply to the new
    // position.
    while (eventIndex < numEvents && t >= float(events[eventIndex].time)) {
        const AnimEvent& event = events[eventIndex];
        switch (event.type) {
            case ANIMEVENT_TYPE_STOP:
                skeleton->AnimStopped = true;
                eventIndex++;
                break;

            case ANIMEVENT_TYPE_LOOP:
                jumps++;
                if (skeleton->LoopTime == 0.0f) {
                    if (t == 0.0f) {  // nowhere to go back to
                        skeleton->AnimStopped = true;
                        eventIndex++;
                    } else {
                        // Time past the loop event is kept so the rhythm does not drift: event at
                        // 30 and t = 30.5 restart at 0.5.
                        t -= float(event.time);
                        eventIndex = 0;
                    }
                } else {
                    // The same carry-over, measured from the loop time: event at 30, loop time 10
                    // and t = 30.5 continue at 10.5.
                    t = t - float(event.time) + skeleton->LoopTime;
                    eventIndex = FindEventIndexAtOrAfter(events, numEvents, t);
                }
                break;

            case ANIMEVENT_TYPE_ZIGZAG:
                jumps++;
                backwards = true;
                t = 2.0f * t - float(event.time);
                eventIndex++;
                break;

            case ANIMEVENT_TYPE_SETLOOPTIME:
                // Stored at once, so a loop event later in the same pass already uses it.
                skeleton->LoopTime = float(event.time);
                eventIndex++;
                break;

            case ANIMEVENT_TYPE_SETFLAG:
            case ANIMEVENT_TYPE_CLEARFLAG:
                // The value indexes the object's flag array, so the range is checked before the
                // write.
                if (event.value >= MAX_FLAGS_IN_OBJNODE)
                    DoFatalAlert("Error: ANIMEVENT_TYPE_SETFLAG > MAX_FLAGS_IN_OBJNODE!");
                theNode->Flag[event.value] = event.type == ANIMEVENT_TYPE_SETFLAG ? 1 : 0;
                eventIndex++;
                break;

            case ANIMEVENT_TYPE_PLAYSOUND:
                PlayAnimationSound(theNode, event.value);
                eventIndex++;
                break;

            default:
                // Unknown types must still advance the index, or the loop would meet the same
                // event forever.
                eventIndex++;
                break;
        }
        // Limits a call to two jumps. Without this, a loop event at tick 0 with t above 0 would
        // subtract nothing and repeat endlessly.
        if (jumps >= 2)
            break;
    }

    // The clock, direction and index were worked on as local copies and are stored together, so
    // the next call resumes from a matching set.
    skeleton->AnimTime = t;
    skeleton->PlayingBackwards = backwards;
    skeleton->NextEventIndex = uint8_t(eventIndex);
}
