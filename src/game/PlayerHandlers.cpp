// The player's per-frame handlers, one per animation: the animation is the state.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "game/GameState.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <cmath>

namespace {

// Runs the player's state machine: RunPlayerHandler picks a handler by the active animation, and
// the handlers change state by setting another one. Most of them steer, move, resolve collisions
// and then call UpdatePlayer, working on gCoord and gDelta along the way. That order matters,
// because collisions correct the position and set the ground bit that later steps read.
constexpr float kGroundFriction = 500.0f;
constexpr float kAirFriction = 50.0f;
constexpr float kLandingFriction = 2500.0f;
constexpr float kAirControl = 0.3f;
constexpr float kFlipSpeed = 6.0f;  // radians per second of somersault
constexpr float kExitRiseAccel = 100.0f;
constexpr float kExitTime = 5.0f;

bool IsMovingHorizontally()
{
    return gDelta.x != 0.0f || gDelta.z != 0.0f;
}

void GroundMove(ObjNode* theNode, float friction)
{
    // Friction and gravity change the speed first, so the move below already uses the new values.
    ApplyFrictionAndGravity(theNode, friction);
    MovePlayerOnGround(theNode);
}

void FinishFrame(ObjNode* theNode)
{
    DoPlayerCollisions(theNode);
    // Fired after the collisions, so the shot starts from the corrected position.
    FireWeapon(theNode);
    UpdatePlayer(theNode);
}

// Stand, Walk, TurnLeft and TurnRight: walking, turning and starting the jetpack.
void MoveOnFoot(ObjNode* theNode)
{
    SkeletonObjDataType* skeleton = theNode->Skeleton;
    // Can change the animation, which is why the switch below reads it afresh. A jump begun here
    // falls to the default case.
    DoPlayerGroundControls(theNode, 1.0f);
    UpdateJetpack(theNode);
    GroundMove(theNode, kGroundFriction);

    switch (skeleton->ActiveAnim) {
        case kPlayerAnim_Stand:
            if (IsMovingHorizontally() && PlayerJetLevel(theNode) == 0.0f)
                BlendToSkeletonAnim(skeleton, kPlayerAnim_Walk, 15.0f);
            break;
        case kPlayerAnim_Walk:
            // A speed of 200 plays the walk at its normal rate, and slower steps play slower.
            skeleton->AnimRate = theNode->Speed * 0.005f;
            if (!IsMovingHorizontally())
                BlendToSkeletonAnim(skeleton, kPlayerAnim_Stand, 3.0f);
            break;
        case kPlayerAnim_TurnLeft:
        case kPlayerAnim_TurnRight:
            // The 0.7 keeps the legs moving when the player turns on the spot at zero speed.
            skeleton->AnimRate = theNode->Speed * 0.006f + 0.7f;
            break;
        default:
            break;
    }
    FinishFrame(theNode);
}

// Depends on the ground bit as DoPlayerCollisions leaves it, so callers run the collisions first.
void LandIfOnGround(ObjNode* theNode)
{
    if (!(theNode->StatusBits & STATUS_ON_GROUND))
        return;
    // A single strong brake on the landing frame, which takes off much of the speed the jump
    // carried.
    ApplyPlayerFriction(theNode, kLandingFriction);
    BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Land, 12.0f);
    for (const float scale : {0.1f, 0.2f, 0.25f})
        MakeDust(gCoord.x, gCoord.y - 54.0f, gCoord.z, scale);
}

// Jump and Fall.
void MoveInAir(ObjNode* theNode)
{
    DoPlayerGroundControls(theNode, kAirControl);
    GroundMove(theNode, kAirFriction);
    // The top of the jump, where the upward speed is used up.
    if (theNode->Skeleton->ActiveAnim == kPlayerAnim_Jump && gDelta.y <= 0.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Fall, 2.0f);
    DoPlayerCollisions(theNode);
    FireWeapon(theNode);
    LandIfOnGround(theNode);
    UpdatePlayer(theNode);
}

void MoveFlip(ObjNode* theNode)
{
    DoPlayerGroundControls(theNode, kAirControl);
    GroundMove(theNode, kAirFriction);
    // A full turn takes about 1.05 seconds at this speed, after which the player is falling
    // normally. Landing sooner ends the flip through LandIfOnGround. No weapon fires during it.
    theNode->Rot.x -= kFlipSpeed * gFramesPerSecondFrac;
    if (theNode->Rot.x < -kTwoPi) {
        theNode->Rot.x = 0.0f;
        BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Fall, 3.0f);
    }
    DoPlayerCollisions(theNode);
    LandIfOnGround(theNode);
    UpdatePlayer(theNode);
}

void MoveLand(ObjNode* theNode)
{
    theNode->Skeleton->AnimRate = 1.5f;
    GroundMove(theNode, kAirFriction);
    // Controls and weapons stay off until the landing animation has finished.
    if (theNode->Skeleton->AnimStopped)
        BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Stand, 4.0f);
    DoPlayerCollisions(theNode);
    UpdatePlayer(theNode);
}

// PickUp and Throw: an animation event (flag 0) times the grab or the release.
void MoveCarryAction(ObjNode* theNode)
{
    // Read before the animation can return to Stand below; otherwise a throw whose event arrives
    // on that last frame would be taken for a pick-up.
    const bool throwing = theNode->Skeleton->ActiveAnim == kPlayerAnim_Throw;
    const bool holding = theNode->StatusBits & STATUS_HOLDING;
    GroundMove(theNode, kGroundFriction);
    if (theNode->Skeleton->AnimStopped)
        SetSkeletonAnim(theNode->Skeleton, kPlayerAnim_Stand);
    if (theNode->Flag[0]) {
        // Cleared so that one event acts once, not on each remaining frame.
        theNode->Flag[0] = 0;
        if (throwing) {
            if (holding)
                ThrowHeldObject(theNode);
        } else if (holding) {
            DropHeldObject(theNode);
        } else {
            PickUpObject(theNode, PLAYER_MOUTH_JOINT);
        }
    }
    DoPlayerCollisions(theNode);
    UpdatePlayer(theNode);
}

void MoveOuch(ObjNode* theNode)
{
    GroundMove(theNode, kAirFriction);
    PlayerOuchTimer(theNode) -= gFramesPerSecondFrac;
    // The flinch runs for the time PlayerGotHurt set, and controls are ignored until then.
    if (PlayerOuchTimer(theNode) < 0.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Stand, 4.0f);
    DoPlayerCollisions(theNode);
    UpdatePlayer(theNode);
}

void MoveJetpack(ObjNode* theNode)
{
    DoPlayerAirControls(theNode);
    UpdateJetpack(theNode);
    MovePlayerJetpack(theNode);
    FireWeapon(theNode);

    const float before = gFuel;
    // Fuel burns one unit per second.
    gFuel -= gFramesPerSecondFrac;
    if (gFuel <= 0.0f) {
        gFuel = 0.0f;
        StopJetpack(theNode);
    }
    // Redraws only when the whole number changes, as from 5.01 to 4.99, and not on each frame of
    // flight.
    if (std::floor(before) != std::floor(gFuel))
        gInfobarDirty |= INFOBAR_DIRTY_FUEL;

    DoPlayerCollisions(theNode);
    UpdatePlayer(theNode);
}

void MoveDeath(ObjNode* theNode)
{
    // Stops sliding and sideways motion on every frame, so the body drops straight down.
    // GroundMove still applies gravity.
    theNode->SlideVelocity = {0.0f, 0.0f};
    gDelta.x = gDelta.z = 0.0f;
    GroundMove(theNode, kGroundFriction);
    DoPlayerCollisions(theNode);
    UpdatePlayer(theNode);
}

// Leaving through the exit portal: a pause, then a slow rise the world no longer follows.
void MoveExit(ObjNode* theNode)
{
    // The animation sets this flag when the pause is over; until then the player stays in place.
    if (theNode->Flag[0]) {
        const float dt = gFramesPerSecondFrac;
        gDelta.y += kExitRiseAccel * dt;
        gCoord.y += gDelta.y * dt;
        // The flinch timer is reused here and counts up. From rest, five seconds of this
        // acceleration lift the player about 1250 units before the game is won.
        PlayerOuchTimer(theNode) += dt;
        if (PlayerOuchTimer(theNode) > kExitTime) {
            gGameOver = true;
            gGameWon = true;
        }
    }
    // UpdatePlayer copies gCoord into gPlayerPosition, so the old value is put back to keep the
    // rest of the game looking at the portal.
    const TQ3Point3D held = gPlayerPosition;
    UpdatePlayer(theNode);
    gPlayerPosition = held;
}

}  // namespace

void RunPlayerHandler(ObjNode* theNode)
{
    // The animation is read once, so a state set inside a handler gets its own handler on the next
    // frame.
    switch (theNode->Skeleton->ActiveAnim) {
        case kPlayerAnim_Stand:
        case kPlayerAnim_Walk:
        case kPlayerAnim_TurnLeft:
        case kPlayerAnim_TurnRight:
            MoveOnFoot(theNode);
            break;
        case kPlayerAnim_Flip:
            MoveFlip(theNode);
            break;
        case kPlayerAnim_Land:
            MoveLand(theNode);
            break;
        case kPlayerAnim_PickUp:
        case kPlayerAnim_Throw:
            MoveCarryAction(theNode);
            break;
        case kPlayerAnim_Ouch:
            MoveOuch(theNode);
            break;
        case kPlayerAnim_Jetpack:
            MoveJetpack(theNode);
            break;
        case kPlayerAnim_Jump:
        case kPlayerAnim_Fall:
            MoveInAir(theNode);
            break;
        case kPlayerAnim_Death:
            MoveDeath(theNode);
            break;
        case kPlayerAnim_Exit:
            MoveExit(theNode);
            break;
        default:  // animation 4 is never entered
            break;
    }
}
