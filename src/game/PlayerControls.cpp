// The player's controls: the bits read from the needs once a frame, and what they do
// on the ground and in jetpack flight.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/FrameClock.h"
#include "audio/Sound.h"
#include "game/Camera.h"
#include "game/Weapons.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

// Turns the input needs into gControlBits, then turns those bits into turning, thrust, jumps and
// changes of animation. ReadPlayerControls has to run before the handlers in a frame, or they act
// on the previous frame's bits. The control routines set Rot.y, ThrustAccel and gDelta.y but do
// not move the player; the handlers do that afterwards.
uint16_t gControlBits = 0;

namespace {

constexpr float kTurnSpeed = 2.0f;          // radians per second
constexpr float kTurnAnimMaxSpeed = 210.0f;  // faster than this, turning shows the walk
constexpr float kThrust = 1300.0f;
constexpr float kStartThrust = 2600.0f;  // below kStartThrustSpeed: a quick start
constexpr float kStartThrustSpeed = 40.0f;
constexpr float kAirThrust = 390.0f;
constexpr float kJumpSpeed = 800.0f;
constexpr float kDoubleJumpMinYSpeed = -300.0f;
constexpr float kDoubleJumpMaxYSpeed = 450.0f;

void DoWeaponSelectControls()
{
    if (gControlBits & kCtrl_NextWeapon)
        SelectNextWeapon();
    else if (gControlBits & kCtrl_PrevWeapon)
        SelectPrevWeapon();
}

bool IsTurnAnim(int anim)
{
    return anim == kPlayerAnim_TurnLeft || anim == kPlayerAnim_TurnRight;
}

}  // namespace

void ReadPlayerControls()
{
    uint16_t bits = 0;
    // Forward wins over Backward, and Left over Right below, so the later code never sees two
    // opposite bits at once.
    if (GetNeedState(kNeed_Forward))
        bits |= kCtrl_Forward;
    else if (GetNeedState(kNeed_Backward))
        bits |= kCtrl_Backward;

    if (GetNeedState(kNeed_TurnLeft))
        bits |= kCtrl_Left;
    else if (GetNeedState(kNeed_TurnRight))
        bits |= kCtrl_Right;

    // Jump, Shoot, JetUp and JetDown exclude each other, in that priority.
    if (GetNeedState(kNeed_Jump))
        bits |= kCtrl_Jump;
    else if (GetNeedState(kNeed_Shoot))
        bits |= kCtrl_Shoot;
    else if (GetNeedState(kNeed_JetUp))
        bits |= kCtrl_JetUp;
    else if (GetNeedState(kNeed_JetDown))
        bits |= kCtrl_JetDown;

    // Weapon changes ask for a new press, so a held key does not run through the weapons frame by
    // frame.
    if (GetNewNeedState(kNeed_NextWeapon))
        bits |= kCtrl_NextWeapon;
    else if (GetNewNeedState(kNeed_PrevWeapon))
        bits |= kCtrl_PrevWeapon;

    if (GetNeedState(kNeed_PickUp))
        bits |= kCtrl_PickUp;

    gControlBits = bits;
}

// The factor scales turning and thrust but not the jump speed: handlers pass 1 on foot and 0.3 in
// the air, where forward thrust falls from 1300 to 390.
void DoPlayerGroundControls(ObjNode* theNode, float factor)
{
    // With the jetpack at any level these controls do nothing, jumping and picking up included.
    if (PlayerJetLevel(theNode) != 0.0f)
        return;

    SkeletonObjDataType* skeleton = theNode->Skeleton;
    const float dt = gFramesPerSecondFrac;
    const bool onGround = theNode->StatusBits & STATUS_ON_GROUND;

    // Turning, with the turn animations while slow.
    const bool left = gControlBits & kCtrl_Left;
    const bool right = gControlBits & kCtrl_Right;
    if (left)
        theNode->Rot.y += kTurnSpeed * factor * dt;
    else if (right)
        theNode->Rot.y -= kTurnSpeed * factor * dt;

    // At speed 100 a left turn shows TurnLeft; at 250 the branch below returns to Walk. First
    // person never starts a turn animation.
    if ((left || right) && theNode->Speed < kTurnAnimMaxSpeed) {
        const int turnAnim = left ? kPlayerAnim_TurnLeft : kPlayerAnim_TurnRight;
        if (onGround && skeleton->ActiveAnim != turnAnim && gCameraMode != CAMERA_MODE_FIRST_PERSON)
            BlendToSkeletonAnim(skeleton, turnAnim, left ? 6.0f : 4.0f);
    } else if (IsTurnAnim(skeleton->ActiveAnim)) {
        // A player who stops turning goes to Stand even while moving; MoveOnFoot then changes that
        // to Walk.
        BlendToSkeletonAnim(skeleton, (left || right) ? kPlayerAnim_Walk : kPlayerAnim_Stand, 3.0f);
    }

    if (gControlBits & kCtrl_Forward)
        theNode->ThrustAccel = (theNode->Speed < kStartThrustSpeed ? kStartThrust : kThrust) * factor;
    else if (gControlBits & kCtrl_Backward)
        theNode->ThrustAccel = -kThrust * factor;
    else
        theNode->ThrustAccel = 0.0f;

    DoWeaponSelectControls();

    if (gControlBits & kCtrl_Jump) {
        const int anim = skeleton->ActiveAnim;
        // A jump starts at 800, so a second one has to wait until the rise has slowed below 450.
        // Without that limit, a Jump bit still set on the next frame would use it up at once.
        // Falling at 300 or faster is too late. The flip itself is not accepted here, so no
        // further jump can start during it.
        if ((anim == kPlayerAnim_Jump || anim == kPlayerAnim_Fall) && gDelta.y > kDoubleJumpMinYSpeed &&
            gDelta.y < kDoubleJumpMaxYSpeed) {
            gDelta.y = kJumpSpeed;
            BlendToSkeletonAnim(skeleton, kPlayerAnim_Flip, 4.0f);
            PlayEffect_Parms(kEffect_Jump, 127, 64);
        } else if (onGround && anim != kPlayerAnim_Flip) {
            gDelta.y = kJumpSpeed;
            SetSkeletonAnim(skeleton, kPlayerAnim_Jump);
            PlayEffect_Parms(kEffect_Jump, 127, 60);
        }
    }

    // Comes after the jump, so its animation replaces one the jump has just set. Throwing works in
    // the air, picking up only on the ground. The object changes hands later, when MoveCarryAction
    // sees the animation's event.
    if (gControlBits & kCtrl_PickUp) {
        if (theNode->StatusBits & STATUS_HOLDING) {
            SetSkeletonAnim(skeleton, kPlayerAnim_Throw);
            theNode->ThrustAccel = 0.0f;
        } else if (onGround) {
            SetSkeletonAnim(skeleton, kPlayerAnim_PickUp);
            theNode->ThrustAccel = 0.0f;
        }
    }
}

// Jetpack flight turns at the full rate but has a fixed weak thrust, with no quick start, jump or
// pick-up.
void DoPlayerAirControls(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    if (gControlBits & kCtrl_Left)
        theNode->Rot.y += kTurnSpeed * dt;
    else if (gControlBits & kCtrl_Right)
        theNode->Rot.y -= kTurnSpeed * dt;

    if (gControlBits & kCtrl_Forward)
        theNode->ThrustAccel = kAirThrust;
    else if (gControlBits & kCtrl_Backward)
        theNode->ThrustAccel = -kAirThrust;
    else
        theNode->ThrustAccel = 0.0f;

    DoWeaponSelectControls();
}
