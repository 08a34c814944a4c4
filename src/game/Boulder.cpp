// Boulders: they wait until the player comes near, then roll at him, bounce on the
// ground, run downhill and hurt whatever they hit in proportion to their speed.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t kBoulderModel = 9;
constexpr int16_t kBoulderSlot = 50;
constexpr float kBoulderScale = 3.0f;
// Measured in the x-z plane, so a height difference does not delay the start.
constexpr float kWakeDistance = 1200.0f;
constexpr float kStartSpeed = 200.0f;
constexpr float kGravity = 1400.0f;
constexpr float kFriction = 30.0f;
constexpr float kRebound = 0.8f;
constexpr float kMaxBounce = 400.0f;
constexpr float kSlamBounce = 30.0f;
constexpr float kDownhillPush = 900.0f;
// A normal with y 0.95 belongs to a slope of about 18 degrees; gentler ground does not push the
// boulder.
constexpr float kFlatNormalY = 0.95f;
constexpr float kSpeedForFullDamage = 2700.0f;

// Zero while waiting, nonzero once rolling. It is not cleared again here, so a woken boulder keeps
// rolling until it is deleted.
uint8_t& Rolling(ObjNode* node) { return node->Flag[0]; }

void WaitForThePlayer(ObjNode* theNode)
{
    GetObjectInfo(theNode);
    // At scale 3 this is 90 above the ground, which matches the creation height and the lower
    // bound of the collision box.
    gCoord.y = GetTerrainHeightAtCoord(gCoord.x, gCoord.z) + 30.0f * theNode->Scale.x;
    const float dx = gPlayerPosition.x - gCoord.x, dz = gPlayerPosition.z - gCoord.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < kWakeDistance) {
        // The hurt bits are added only now, so a waiting boulder is a mere obstacle.
        theNode->CType |= CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY;
        Rolling(theNode) = 1;
        // A player right on top of it gives no direction: it starts from rest rather
        // than dividing by zero.
        if (distance > 0.0f) {
            // Dividing by the distance leaves a pure direction. A player 300 away in x and 400 in
            // z is 500 away, which gives a start of 120 and 160, together 200.
            gDelta.x = dx * kStartSpeed / distance;
            gDelta.z = dz * kStartSpeed / distance;
        }
    }
    UpdateObject(theNode);
}

// Works on gCoord and gDelta, which Roll has loaded and already lifted onto the ground.
void Bounce()
{
    // A fall at 300 comes back up at 240. A boulder already moving upward when the ground meets it
    // loses its vertical speed, and rebounds below 1 are dropped so that it comes to rest.
    gDelta.y = gDelta.y < 0.0f ? -kRebound * gDelta.y : 0.0f;
    if (gDelta.y < 1.0f)
        gDelta.y = 0.0f;
    // Only real impacts are heard and capped: a fall at 600 would rebound at 480 and is held to
    // 400.
    if (gDelta.y > kSlamBounce) {
        gDelta.y = std::min(gDelta.y, kMaxBounce);
        const float distance = CalcQuickDistance(gCoord.x, gCoord.z, gPlayerPosition.x, gPlayerPosition.z);
        // Loudness drops with distance: 105 at 1000 units, and nothing is played from about 1700.
        const int32_t volume = 255 - int32_t(0.15f * distance);
        if (volume > 0)
            PlayEffect_Parms(kEffect_RockSlam, uint32_t(volume), 50 + (MyRandomLong() & 3));
    }
}

void Roll(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    // Kept for the turn below, which takes the position before this frame's move as its target.
    const float startX = gCoord.x, startZ = gCoord.z;
    // Friction slows x and z only, gravity pulls y only.
    ApplyFrictionToDeltas(kFriction * dt, &gDelta);
    FallAndMove(kGravity, dt);

    const float t = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    // BottomOff is negative, so the sum is the underside. With y 150, an offset of -90 and ground
    // at 100, the underside is at 60 and the boulder is lifted to 190.
    if (t > gCoord.y + float(theNode->BottomOff)) {
        gCoord.y = t - float(theNode->BottomOff);
        Bounce();
    }
    // The horizontal part of the normal points downhill and grows with the slope, so steeper
    // ground pushes harder. The test does not ask whether the boulder touches the ground.
    if (gLastTerrainNormal.y < kFlatNormalY) {
        gDelta.x += kDownhillPush * dt * gLastTerrainNormal.x;
        gDelta.z += kDownhillPush * dt * gLastTerrainNormal.z;
    }

    const float s = std::sqrt(gDelta.x * gDelta.x + gDelta.z * gDelta.z);
    theNode->Coord = gCoord;
    TurnObjectTowardTarget(theNode, startX, startZ, 0.5f * s * dt, false);
    // Damage follows the horizontal speed alone: 1350 gives 0.5, and beyond 2700 it exceeds 1.
    theNode->Damage = s / kSpeedForFullDamage;
    theNode->Rot.x += 0.01f * s * dt;
    // Fast enough to pass through what it hits this frame: it touches rather than
    // being stopped.
    theNode->CBits = s * dt > 10.0f ? SIDE_BITS_TOUCH : SIDE_BITS_ALL;

    // Comes after the collision bits and damage are set, so that hits use this frame's values.
    HandleCollisions(theNode, CTYPE_SOLID);
    UpdateObject(theNode);
}

}  // namespace

bool AddBoulder(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    const float heading = RandomFloat() * 2.0f * std::numbers::pi_v<float>;
    ObjNode* boulder = MakeLevelModelObject(kBoulderModel, x, GetTerrainHeightAtCoord(x, z) + 90.0f, z,
                                            kBoulderScale, kBoulderSlot, 0, heading, MoveBoulder);
    if (!boulder)
        return false;
    boulder->SourceItem = item;
    boulder->Damage = 0.0f;
    // Solid but harmless until WaitForThePlayer wakes it.
    boulder->CType = CTYPE_SHADOW_SURFACE | CTYPE_SOLID;
    boulder->CBits = SIDE_BITS_ALL;
    SetObjectCollisionBounds(boulder, 90, -90, -90, 90, 90, -90);
    return true;
}

void MoveBoulder(ObjNode* theNode)
{
    // The node is gone after the deletion, so nothing below may touch it.
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    if (Rolling(theNode))
        Roll(theNode);
    else
        WaitForThePlayer(theNode);
}
