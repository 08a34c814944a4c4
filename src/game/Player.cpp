// The player's life: creation at the level's start point, the per-frame move
// routine, beaming in, and the reset after a death.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Camera.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "game/Portals.h"
#include "objects/Objects.h"
#include "objects/Shadows.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainQueries.h"

// Creates the player, runs each frame of its life and brings it back after a death. InitPlayer and
// ResetPlayer both open a start portal and set gBeamInTimer; until that runs out, MovePlayer does
// no more than UpdatePlayer. After that it hands the frame to RunPlayerHandler, whose handlers
// call UpdatePlayer themselves. While gStartPortal stands, gPlayerPosition does not follow the
// player.
ObjNode* gPlayerNode = nullptr;
ObjNode* gStartPortal = nullptr;
float gBeamInTimer = 0.0f;

namespace {

constexpr float kStartDropHeight = 346.0f;  // the player appears this far above the ground
constexpr float kBeamInTime = 2.5f;
constexpr float kRespawnBeamInTime = 3.0f;
constexpr float kRespawnInvulnerable = 4.8f;
constexpr float kRespawnLift = 400.0f;
constexpr float kRewardAltitude = 1500.0f;
constexpr uint32_t CTYPE_PLAYER_MARK = 0x40;  // in no collision mask

}  // namespace

void InitPlayer()
{
    gPlayerHealth = 1.0f;
    gTileAttribs = 0;
    gPathValue = 0;
    // Left from the last game: during the beam-in the camera adds the height above
    // ground, so a game that ended in the air would start with the camera far up.
    gGroundHeight = 0.0f;
    gHeightAboveGround = 0.0f;
    ResetShield();
    ResetHotGround();
    ResetJetpack();
    ResetRunningDust();

    const float x = float(gPlayerStartX);
    const float z = float(gPlayerStartZ);
    const float y = GetTerrainHeightFromMap(gPlayerStartX, gPlayerStartZ);

    gNewObjectDefinition.type = PLAYER_SKELETON_TYPE;
    gNewObjectDefinition.animNum = kPlayerAnim_Fall;
    gNewObjectDefinition.coord = {x, y + kStartDropHeight, z};
    gNewObjectDefinition.slot = PLAYER_SLOT;
    gNewObjectDefinition.flags = STATUS_HIDDEN | STATUS_HELD;  // never culled
    gNewObjectDefinition.moveCall = MovePlayer;
    // The start rotation counts eighths of a turn, so 2 means a quarter turn.
    gNewObjectDefinition.rot = gPlayerStartRot * (kPi / 4.0f);
    gNewObjectDefinition.scale = 0.5f;
    gPlayerNode = MakeNewSkeletonObject(&gNewObjectDefinition);
    GAME_ASSERT(gPlayerNode);
    // Set at ground level, not at the drop point. It stays there through the beam-in and the fall,
    // since UpdatePlayer copies gCoord only once the start portal is gone.
    gPlayerPosition = {x, y - 4.0f, z};

    ObjNode* player = gPlayerNode;
    player->CType = CTYPE_PLAYER | CTYPE_PLAYER_MARK;
    player->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(player, 30, -54, -25, 25, 25, -25);
    player->Damage = 0.5f;
    PlayerInvulnerableTimer(player) = 0.0f;
    AttachShadowToObject(player, 0.9f, 2.25f);

    gStartPortal = MakeTimePortal(PORTAL_KIND_START, x, z);
    gBeamInTimer = kBeamInTime;
    PlayEffect_Parms(kEffect_Portal, 255, 52);
}

void MovePlayer(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);

    if (gBeamInTimer > 0.0f) {
        gBeamInTimer -= dt;
        // On the frame the timer runs out, control goes on to the normal handler below instead of
        // returning.
        if (gBeamInTimer <= 0.0f) {
            gBeamInTimer = 0.0f;
            // In first person the player's own model stays hidden.
            if (gCameraMode != CAMERA_MODE_FIRST_PERSON)
                theNode->StatusBits &= ~STATUS_HIDDEN;
            PlayEffect_Parms(kEffect_Portal, 255, 62);
        } else {
            UpdatePlayer(theNode);
            return;
        }
    }

    float& invulnerable = PlayerInvulnerableTimer(theNode);
    // Not reached during a beam-in, so the 4.8 seconds given by ResetPlayer start counting only
    // when its 3 seconds of beaming are over.
    invulnerable -= dt;
    if (invulnerable < 0.0f)
        invulnerable = 0.0f;

    // A handler can change the animation after the collision that killed the player, as
    // LandIfOnGround does. This brings Death back on the next frame.
    if (gPlayerIsDead && theNode->Skeleton->ActiveAnim != kPlayerAnim_Death)
        SetSkeletonAnim(theNode->Skeleton, kPlayerAnim_Death);

    RunPlayerHandler(theNode);

    // Only the flip pitches the player. A flip cut short by a landing would otherwise leave it
    // tilted.
    if (theNode->Skeleton->ActiveAnim != kPlayerAnim_Flip)
        theNode->Rot.x = 0.0f;

    // Hidden objects are not posed by the draw pass.
    if (theNode->StatusBits & STATUS_HIDDEN) {
        UpdateJointPoses(theNode->Skeleton);
        UpdateSkinnedGeometry(theNode);
    }
}

void UpdatePlayer(ObjNode* theNode)
{
    // The portal goes once the beam-in is over and the player has landed. The position starts to
    // follow on the next call, because this one takes the other branch.
    if (!gStartPortal) {
        gPlayerPosition = gCoord;
    } else if (gBeamInTimer <= 0.0f && (theNode->StatusBits & STATUS_ON_GROUND)) {
        DeleteObject(gStartPortal);
        gStartPortal = nullptr;
    }

    UpdateObject(theNode);

    // A peak this high refills everything.
    if (gPlayerPosition.y > kRewardAltitude) {
        // Repeats on every frame spent above the height, so the fuel and the shield time stay full
        // up there.
        GiveAllWeapons();
        AddHealth(1.0f);
        StartShield();
        gFuel = MAX_FUEL;
        gInfobarDirty |= INFOBAR_DIRTY_FUEL;
    }
}

void ResetPlayer()
{
    ObjNode* player = gPlayerNode;

    // Counts spare lives: going from 1 to 0 plays on, and from 0 to -1 ends the game, leaving the
    // player as it is.
    gLives--;
    if (gLives < 0) {
        gGameOver = true;
        return;
    }

    gInfobarDirty |= INFOBAR_DIRTY_LIVES | INFOBAR_DIRTY_HEALTH | INFOBAR_DIRTY_FUEL | INFOBAR_DIRTY_SCORE;
    gPlayerHealth = 1.0f;
    gFuel = 0.0f;
    gPlayerIsDead = false;
    PlayerOuchTimer(player) = 0.0f;
    PlayerInvulnerableTimer(player) = kRespawnInvulnerable;

    // Done while the node is still visible and where it died; hiding and lifting it come after.
    QD3D_ExplodeGeometry(player, 500.0f, 0, 3, 0.4f);

    // A death before landing would otherwise leave the old start portal for good.
    if (gStartPortal)
        DeleteObject(gStartPortal);
    gStartPortal = MakeTimePortal(PORTAL_KIND_START, player->Coord.x, player->Coord.z);
    gBeamInTimer = kRespawnBeamInTime;
    PlayEffect_Parms(kEffect_Portal, 255, 52);

    SetSkeletonAnim(player->Skeleton, kPlayerAnim_Fall);
    player->StatusBits |= STATUS_HIDDEN;
    // MovePlayer runs no movement during the beam-in, so the player hangs at this height until the
    // timer ends, then falls.
    player->Coord.y += kRespawnLift;
    UpdateObjectTransforms(player);
    ResetCamera();
    InitWeapons();
}
