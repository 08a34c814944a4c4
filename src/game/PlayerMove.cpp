// Moving the player: friction and gravity, walking over the terrain with its slopes
// and ground types, and jetpack flight at a height that follows the ground.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "game/Items.h"
#include "objects/Objects.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>

// Both are refreshed by each of the two move functions. The height is measured from the player's
// feet, PLAYER_FOOT_OFFSET below gCoord.y.
float gGroundHeight = 0.0f;
float gHeightAboveGround = 0.0f;

namespace {

constexpr float kGravity = 1400.0f;
constexpr float kMinSpeedPerSecond = 200.0f;  // slower components stop dead
constexpr float kMaxWalkSpeed = 350.0f;
constexpr float kMaxSlowGroundSpeed = 175.0f;
constexpr float kSteepSlopeNormalY = 0.85f;  // flatter ground does not slide
constexpr float kSlideFactor = 780.0f;
constexpr float kSlipperySlideBoost = 10.0f;
constexpr float kRunningDustInterval = 0.085f;

float gRunningDustTime = 0.0f;  // carried over between frames
constexpr float kJetFriction = 100.0f;
constexpr float kMaxJetSpeed = 400.0f;
constexpr float kJetCeiling = 940.0f;
constexpr float kJetBaseHeight = 100.0f;
constexpr float kJetHeightPerLevel = 300.0f;

// Stops at zero instead of crossing it, so friction can never reverse the motion.
float MoveTowardZero(float value, float amount)
{
    if (value > 0.0f)
        return std::max(0.0f, value - amount);
    if (value < 0.0f)
        return std::min(0.0f, value + amount);
    return value;
}

}  // namespace

// Works on gDelta, not on the node's own velocity. Sharing the loss by component keeps the
// direction: with velocity (30, 40), friction 500 and dt 0.02 the loss is 10, split into 6 and 8,
// which leaves (24, 32).
void ApplyPlayerFriction(ObjNode* theNode, float friction)
{
    const float dt = gFramesPerSecondFrac;
    // Shorten the horizontal velocity, each component by its share of the length.
    const float length = std::sqrt(gDelta.x * gDelta.x + gDelta.z * gDelta.z);
    if (length > 0.0f) {
        const float amount = friction * dt;
        gDelta.x = MoveTowardZero(gDelta.x, amount * std::fabs(gDelta.x) / length);
        gDelta.z = MoveTowardZero(gDelta.z, amount * std::fabs(gDelta.z) / length);
    }
    // The threshold scales with the frame time: at dt 0.02 a component below 4 is zeroed.
    const float minSpeed = kMinSpeedPerSecond * dt;
    if (std::fabs(gDelta.x) < minSpeed)
        gDelta.x = 0.0f;
    if (std::fabs(gDelta.z) < minSpeed)
        gDelta.z = 0.0f;
    if (gDelta.x == 0.0f && gDelta.z == 0.0f)
        theNode->Speed = 0.0f;
}

void ApplyFrictionAndGravity(ObjNode* theNode, float friction)
{
    ApplyPlayerFriction(theNode, friction);

    const float dt = gFramesPerSecondFrac;
    gDelta.y -= kGravity * dt;
    // A fall that has only just begun is given a speed of at least dt, so the vertical speed does
    // not linger just below zero.
    if (gDelta.y > -dt && gDelta.y < 0.0f)
        gDelta.y = -dt;
}

// Adds thrust and slide to gDelta, limits it, moves gCoord and then settles the player on the
// terrain. The ground flag and slide velocity read at the top are those left by an earlier frame;
// the new ones are set at the bottom.
void MovePlayerOnGround(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    const float h = theNode->Rot.y;
    const bool onGround = theNode->StatusBits & STATUS_ON_GROUND;

    float slide = (gPathValue & PATH_SLIPPERY_BITS) ? kSlipperySlideBoost : 1.0f;
    gDelta.x += -std::sin(h) * theNode->ThrustAccel * dt + theNode->SlideVelocity.x * slide * dt;
    gDelta.z += -std::cos(h) * theNode->ThrustAccel * dt + theNode->SlideVelocity.z * slide * dt;

    const float maxSpeed = (onGround && (gTileAttribs & (TILE_ATTRIB_HOT | TILE_ATTRIB_SLOW))) ? kMaxSlowGroundSpeed
                                                                                                 : kMaxWalkSpeed;
    float speed = std::sqrt(gDelta.x * gDelta.x + gDelta.z * gDelta.z);
    const bool clamped = speed > maxSpeed;
    if (clamped) {
        // Both components shrink by the same factor, so the heading survives: (300, 400) has speed
        // 500 and becomes (210, 280) at the limit of 350.
        gDelta.x *= maxSpeed / speed;
        gDelta.z *= maxSpeed / speed;
        speed = maxSpeed;
    }
    theNode->Speed = speed;

    // Ride along with whatever the player stands on.
    TQ3Vector3D move = {gDelta.x, gDelta.y, gDelta.z};
    if (theNode->StandingOn) {
        ObjNode* base = theNode->StandingOn;
        // The object underfoot may have been deleted since it was stored, so this is tested before
        // its motion is read.
        if (IsObjectDeleted(base)) {
            theNode->StandingOn = nullptr;
        } else {
            // The carrier's motion goes into move and not into gDelta. Otherwise it would build up
            // frame after frame and count against the walking speed limit.
            move.x += base->Delta.x;
            move.y += base->Delta.y;
            move.z += base->Delta.z;
            theNode->Rot.y += base->RotDelta.y * dt;
        }
    }

    gCoord.x += move.x * dt;
    gCoord.y += move.y * dt;
    gCoord.z += move.z * dt;
    gGroundHeight = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    gHeightAboveGround = gCoord.y - PLAYER_FOOT_OFFSET - gGroundHeight;

    // The small tolerance absorbs rounding, so standing exactly on the terrain still counts as
    // ground contact.
    if (gHeightAboveGround <= 0.001f) {
        gHeightAboveGround = 0.0f;
        // A slight downward speed is kept while grounded, so the next move presses the player onto
        // the terrain again instead of leaving them hovering.
        gDelta.y = -kGravity * dt;
        gCoord.y = gGroundHeight + PLAYER_FOOT_OFFSET;
        theNode->StatusBits |= STATUS_ON_GROUND;
        const TQ3Vector3D n = gLastTerrainNormal;
        if (n.y > kSteepSlopeNormalY) {
            theNode->SlideVelocity = {0.0f, 0.0f};
        } else {
            // The push grows with steepness. A normal with y 0.8 and x 0.6 gives 1.4 * 780 = 1092,
            // so the slide along x is about 655, applied as an acceleration on the next ground
            // move.
            const float push = (2.2f - n.y) * kSlideFactor;
            theNode->SlideVelocity = {push * n.x, push * n.z};
        }
    } else {
        theNode->StatusBits &= ~STATUS_ON_GROUND;
        theNode->SlideVelocity = {0.0f, 0.0f};
    }

    // Running flat out over dusty ground kicks up dust.
    if (clamped && (theNode->StatusBits & STATUS_ON_GROUND) && PlayerInvulnerableTimer(theNode) <= 0.0f &&
        (gTileAttribs & TILE_ATTRIB_DUSTY)) {
        // Time counts only while all the conditions hold, and the remainder waits for the next
        // dusty run. From zero, 0.1 s makes one puff and leaves 0.015 s.
        gRunningDustTime += dt;
        for (; gRunningDustTime >= kRunningDustInterval; gRunningDustTime -= kRunningDustInterval)
            MakeDust(gCoord.x, gCoord.y - 44.0f, gCoord.z, 0.3f);
    }
}

void ResetRunningDust()
{
    // Left over from the last game, it would kick up dust on other frames in this one.
    gRunningDustTime = 0.0f;
}

void MovePlayerJetpack(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    const float h = theNode->Rot.y;

    theNode->StatusBits &= ~STATUS_ON_GROUND;
    gDelta.x += -std::sin(h) * theNode->ThrustAccel * dt;
    gDelta.z += -std::cos(h) * theNode->ThrustAccel * dt;
    // Unlike on the ground, each axis loses the same amount here, so a diagonal drift bends toward
    // its larger component.
    gDelta.x = MoveTowardZero(gDelta.x, kJetFriction * dt);
    gDelta.z = MoveTowardZero(gDelta.z, kJetFriction * dt);

    float speed = CalcQuickDistance(0.0f, 0.0f, gDelta.x, gDelta.z);
    if (speed > kMaxJetSpeed) {
        gDelta.x *= kMaxJetSpeed / speed;
        gDelta.z *= kMaxJetSpeed / speed;
        speed = kMaxJetSpeed;
    }
    theNode->Speed = speed;

    gCoord.x += gDelta.x * dt;
    gCoord.z += gDelta.z * dt;
    gGroundHeight = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);

    const float target =
        std::min(kJetCeiling, gGroundHeight + kJetBaseHeight + kJetHeightPerLevel * PlayerJetLevel(theNode));
    // The vertical speed is set afresh from the remaining distance, so the climb eases out near
    // the target. Over ground at 200 with jet level 1 the target is 600; from a height of 500 the
    // speed is 200.
    gDelta.y = 2.0f * (target - gCoord.y);
    gCoord.y += gDelta.y * dt;
    gHeightAboveGround = gCoord.y - PLAYER_FOOT_OFFSET - gGroundHeight;
}
