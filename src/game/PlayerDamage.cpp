// Harm to the player: hits, hot ground, death, and the shield that blocks hits.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainQueries.h"

// Decides what hurts the player and what stops it. DoPlayerCollisions settles the move against the
// world, then sends harmful contacts to PlayerGotHurt, which checks the shield and the
// invulnerability timer. Hits and hot ground both end in LoseHealth, which calls KillPlayer once
// health is gone. A shield counts as active while gShieldNode is set, so that pointer must be
// cleared along with its node.
ObjNode* gShieldNode = nullptr;
float gShieldTimer = 0.0f;
uint16_t gTileAttribs = 0;
uint16_t gPathValue = 0;

namespace {

constexpr float kHotSmokeInterval = 0.08f;
float gHotSmokeTime = 0.0f;  // carried over between frames

constexpr float kOuchTime = 0.6f;
constexpr float kInvulnerableAfterOuch = 1.6f;
constexpr float kMinInvulnerable = 0.1f;
constexpr float kHotGroundDamage = 0.05f;
constexpr int16_t kShieldSlot = 3000;
constexpr int kShieldModel = 19;
constexpr int kVenomGlobModel = 4;

int16_t gShieldSoundChannel = -1;

// Only ever lengthens the time, so a short grace period cannot cut down a longer one.
void RaiseInvulnerability(ObjNode* theNode, float seconds)
{
    if (PlayerInvulnerableTimer(theNode) < seconds)
        PlayerInvulnerableTimer(theNode) = seconds;
}

void LoseHealth(ObjNode* theNode, float damage)
{
    gPlayerHealth -= damage;
    gInfobarDirty |= INFOBAR_DIRTY_HEALTH;
    // Health may go below zero. The dead flag keeps a later loss from starting the death again.
    if (gPlayerHealth <= 0.0f && !gPlayerIsDead)
        KillPlayer(theNode);
}

void MoveShield(ObjNode* theNode)
{
    gShieldTimer -= gFramesPerSecondFrac;
    if (gShieldTimer <= 0.0f) {
        DeleteObject(theNode);
        // Must be cleared here: PlayerGotHurt tests the pointer and not the timer, so a stale one
        // would go on blocking hits.
        gShieldNode = nullptr;
        if (gShieldSoundChannel != -1)
            StopEffectChannel(&gShieldSoundChannel);
        return;
    }
    theNode->Coord = gPlayerPosition;
    theNode->Rot.y += 6.0f * gFramesPerSecondFrac;
    theNode->Rot.z += 9.0f * gFramesPerSecondFrac;
    UpdateObjectTransforms(theNode);
}

}  // namespace

void KillPlayer(ObjNode* theNode)
{
    StopJetpack(theNode);
    // Shows the death even when first person or a beam-in had hidden the model.
    theNode->StatusBits &= ~STATUS_HIDDEN;
    BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Death, 1.5f);
    gPlayerIsDead = true;
}

void PlayerGotHurt(ObjNode* theNode, float damage, bool playOuch, bool ignoreShield)
{
    if (damage == 0.0f || (gShieldNode && !ignoreShield))
        return;

    // Comes before the next test, so a hit stops the jetpack even when the player is invulnerable.
    // A hit blocked by the shield does not.
    StopJetpack(theNode);

    if (gPlayerIsDead || PlayerInvulnerableTimer(theNode) > 0.0f)
        return;

    if (playOuch) {
        // The flinch needs firm ground and no flinch still running, but the health loss below
        // happens either way.
        if (PlayerOuchTimer(theNode) <= 0.0f && (theNode->StatusBits & STATUS_ON_GROUND)) {
            SetSkeletonAnim(theNode->Skeleton, kPlayerAnim_Ouch);
            PlayerOuchTimer(theNode) = kOuchTime;
        }
        // Longer than the 0.6 second flinch, which leaves about a second to get away. The timer is
        // at zero here, so nothing longer is overwritten.
        PlayerInvulnerableTimer(theNode) = kInvulnerableAfterOuch;
    } else {
        // Without this, lasting contact would take health on every frame.
        RaiseInvulnerability(theNode, kMinInvulnerable);
    }

    LoseHealth(theNode, damage);
}

void DoPlayerCollisions(ObjNode* theNode)
{
    // A dead player still lands on terrain and solids but no longer meets enemies, triggers or
    // hazards.
    const uint32_t mask = gPlayerIsDead ? (CTYPE_TERRAIN | CTYPE_SOLID)
                                        : (CTYPE_TERRAIN | CTYPE_HURT_PLAYER | CTYPE_SOLID | CTYPE_TRIGGER | CTYPE_ENEMY);
    if (HandleCollisions(theNode, mask) & SIDE_BITS_BOTTOM)
        theNode->StatusBits |= STATUS_ON_GROUND;  // landed on something

    // The node's origin is 54 above the feet, so ground at 100 keeps gCoord.y at 154 or more.
    const float floor = GetTerrainHeightAtCoord(gCoord.x, gCoord.z) + PLAYER_FOOT_OFFSET;
    if (gCoord.y < floor)
        gCoord.y = floor;

    for (int i = 0; i < gNumCollisions; i++) {
        ObjNode* hit = gCollisionList[i].objectPtr;
        if (!hit || IsObjectDeleted(hit))
            continue;
        // Enemies take this branch alone, so one that also carries CTYPE_HURT_PLAYER does not hurt
        // twice. It is stopped on contact whether it hurts or not.
        if (hit->CType & CTYPE_ENEMY) {
            hit->Delta.x = hit->Delta.z = 0.0f;
            if (hit->CType & CTYPE_HURT_PLAYER_TOUCH)
                PlayerGotHurt(theNode, hit->Damage, true, false);
        } else if (hit->CType & CTYPE_HURT_PLAYER) {
            PlayerGotHurt(theNode, hit->Damage, true, false);
            // A type number is checked together with its group. The glob bursts even when the
            // shield or invulnerability stopped its damage.
            if (hit->Group == GLOBAL_MODEL_GROUP && hit->Type == kVenomGlobModel) {
                QD3D_ExplodeGeometry(hit, 100.0f, 0, 10, 0.5f);
                DeleteObject(hit);
            }
        }
    }

    gPathValue = GetPathTileNum(int32_t(gCoord.x), int32_t(gCoord.z));
    gTileAttribs = GetTileAttribs(int32_t(gCoord.x), int32_t(gCoord.z));

    // Hot ground burns through the shield.
    if (gHeightAboveGround < 1.0f && (gTileAttribs & TILE_ATTRIB_HOT)) {
        StopJetpack(theNode);
        // Burns are at least 0.1 seconds apart, so full health lasts roughly 20 of them, or about
        // two seconds.
        if (!gPlayerIsDead && PlayerInvulnerableTimer(theNode) <= 0.0f) {
            RaiseInvulnerability(theNode, kMinInvulnerable);
            LoseHealth(theNode, kHotGroundDamage);
        }
        gHotSmokeTime += gFramesPerSecondFrac;
        // Makes the smoke rate independent of the frame rate: 0.2 seconds gives two puffs and
        // carries 0.04 over.
        for (; gHotSmokeTime >= kHotSmokeInterval; gHotSmokeTime -= kHotSmokeInterval) {
            // Drawn one statement each (z first, as GCC always did): two in one argument
            // list run in whatever order the compiler picks, and replays would differ.
            const float dz = (RandomFloat() - 0.5f) * 40.0f;
            const float dx = (RandomFloat() - 0.5f) * 40.0f;
            MakeSmoke(gCoord.x + dx, gCoord.y, gCoord.z + dz, 0.1f);
        }
    }
}

void StartShield()
{
    // A second call while the shield is up refills its time and keeps the same node and sound.
    gShieldTimer = SHIELD_TIME;
    if (!gShieldNode) {
        gShieldNode = MakeGlobalObject(kShieldModel, gPlayerPosition, STATUS_TWO_PASS_BACKFACES, kShieldSlot,
                                       MoveShield, 0.0f, 3.0f);
        if (gShieldNode)
            SetObjectTransparency(gShieldNode, 0.3f);
    }
    if (gShieldSoundChannel == -1)
        gShieldSoundChannel = PlayEffect_Parms(kEffect_Shield, 150, 60);
}

void ResetHotGround()
{
    // Left over from the last game, it would puff smoke on other frames in this one.
    gHotSmokeTime = 0.0f;
}

// Only forgets the node and the channel, without deleting or stopping them. A running shield ends
// through MoveShield instead.
void ResetShield()
{
    gShieldNode = nullptr;
    gShieldTimer = 0.0f;
    gShieldSoundChannel = -1;
}
