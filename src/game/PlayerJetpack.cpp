// The jetpack: starting and ending flight, its two flames and its sound.
#include "game/Player.h"
#include "game/PlayerInternal.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "game/GameState.h"
#include "game/Items.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

namespace {

// Used by both flame nodes; the flames differ only in slot, move routine and the side offset
// applied in MoveJetFlame.
constexpr int kGlobalModelGroup = 2;
constexpr int kJetFlameModel = 0;
constexpr int16_t kJetFlameSlots[2] = {3010, 3011};
constexpr float kJetStartYSpeed = 20.0f;
constexpr float kJetSmokeInterval = 0.05f;

float gJetSmokeTime = 0.0f;  // carried over between frames

// -1 means no jet sound is held. The code below tests for it before passing the channel on.
int16_t gJetSoundChannel = -1;

void MoveJetFlame(ObjNode* theNode);

void MakeJetFlames(ObjNode* player)
{
    ObjNode* flames[2];
    for (int i = 0; i < 2; i++) {
        gNewObjectDefinition.group = kGlobalModelGroup;
        gNewObjectDefinition.type = kJetFlameModel;
        gNewObjectDefinition.coord = gCoord;
        gNewObjectDefinition.flags = STATUS_TWO_PASS_BACKFACES | STATUS_UNLIT | STATUS_NO_COLLISION | STATUS_HELD;
        gNewObjectDefinition.slot = kJetFlameSlots[i];
        // Only the first flame gets a move routine. It finds the second through its link and
        // places both, so the pair shares one joint lookup per frame.
        gNewObjectDefinition.moveCall = i == 0 ? MoveJetFlame : nullptr;
        gNewObjectDefinition.rot = 0.0f;
        gNewObjectDefinition.scale = 1.0f;
        flames[i] = MakeNewDisplayGroupObject(&gNewObjectDefinition);
        if (flames[i])
            SetObjectTransparency(flames[i], 0.5f);
    }
    // player -> flame 1 -> flame 2 -> player
    PlayerJetFlame(player) = flames[0];
    // When the second flame could not be made, the first links straight back to the player, so the
    // chain still ends there.
    if (flames[0])
        PlayerJetFlame(flames[0]) = flames[1] ? static_cast<void*>(flames[1]) : player;
    if (flames[1])
        PlayerJetFlame(flames[1]) = player;
}

// Walks the chain from the player. The second flame must be read from the first before the first
// is deleted, and the comparisons with the player stop the walk where the chain closes. Clearing
// the link at the end means a repeated call finds nothing to delete.
void DeleteJetFlames(ObjNode* player)
{
    auto* flame1 = static_cast<ObjNode*>(PlayerJetFlame(player));
    if (flame1 && flame1 != player) {
        auto* flame2 = static_cast<ObjNode*>(PlayerJetFlame(flame1));
        if (flame2 && flame2 != player)
            DeleteObject(flame2);
        DeleteObject(flame1);
    }
    PlayerJetFlame(player) = nullptr;
}

void MoveJetFlame(ObjNode* theNode)
{
    ObjNode* flames[2] = {theNode, static_cast<ObjNode*>(PlayerJetFlame(theNode))};
    ObjNode* player = gPlayerNode;
    if (!player || !player->Skeleton)
        return;

    TQ3Matrix4x4 joint;
    FindJointFullMatrix(player, 0, &joint);
    const float offsetX[2] = {10.0f, -10.0f};
    for (int i = 0; i < 2; i++) {
        ObjNode* flame = flames[i];
        if (!flame || flame == player)
            continue;
        // The random z scale is drawn anew for each flame and frame, which makes the flames
        // flicker in length. The offsets go in the translation row, so they are measured in the
        // joint's space and turn with the player's body.
        TQ3Matrix4x4 m{{{0.45f, 0, 0, 0}, {0, 0.45f, 0, 0}, {0, 0, 0.5f + RandomFloat(), 0}, {0, 0, 0, 1}}};
        m.value[3][0] = offsetX[i];
        m.value[3][1] = 34.0f;
        m.value[3][2] = 37.0f;
        Q3Matrix4x4_Multiply(&m, &joint, &flame->BaseTransformMatrix);
    }

    // The exhaust trails smoke blown down and along with the player.
    gJetSmokeTime += gFramesPerSecondFrac;
    // Puffs depend on elapsed time, not on frame count. With nothing carried over, a frame of 0.12
    // s makes two puffs and leaves 0.02 s for the next.
    for (; gJetSmokeTime >= kJetSmokeInterval; gJetSmokeTime -= kJetSmokeInterval) {
        TQ3Point3D exhaust = {0.0f, 39.0f, 55.0f};
        Q3Point3D_Transform(&exhaust, &joint, &exhaust);
        if (ObjNode* smoke = MakeSmoke(exhaust.x, exhaust.y, exhaust.z, 0.15f))
            smoke->Delta = {player->Delta.x, -200.0f, player->Delta.z};
    }

    // The pitch climbs with the jet level: level 0.5 gives a rate of 52652.
    if (gJetSoundChannel != -1)
        SetEffectChannelRate(gJetSoundChannel, uint32_t(49152.0f + 7000.0f * PlayerJetLevel(player)));
}

void StopJetSound()
{
    if (gJetSoundChannel != -1)
        StopEffectChannel(&gJetSoundChannel);
}

}  // namespace

void ResetJetpack()
{
    gJetSoundChannel = -1;
    // Left over from the last game, it would puff smoke on other frames in this one.
    gJetSmokeTime = 0.0f;
}

// A jet level above zero is what marks the player as flying. Holding up raises it and holding down
// lowers it by one per second; with both held, up wins.
void UpdateJetpack(ObjNode* theNode)
{
    float& jetLevel = PlayerJetLevel(theNode);
    const float dt = gFramesPerSecondFrac;

    if (gControlBits & kCtrl_JetUp) {
        if (jetLevel <= 0.0f) {
            // Fuel is tested only at takeoff in this function; the climbing branch below does not
            // look at it.
            if (gFuel <= 0.0f)
                return;
            // Raising the level at once sends the next frame to the climbing branch, so animation,
            // flames and sound start only once per flight.
            jetLevel += dt;
            BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Jetpack, 6.0f);
            gDelta.y = kJetStartYSpeed;
            PlayerOuchTimer(theNode) = 0.0f;
            MakeJetFlames(theNode);
            // Any channel still held is stopped before its number is overwritten, or it could no
            // longer be stopped from here.
            StopJetSound();
            gJetSoundChannel = PlayEffect_Parms(kEffect_JetLoop, 230, 60);
        } else if (jetLevel < MAX_JET_LEVEL) {
            // The limit is tested before adding, so the level can pass it by less than one frame's
            // time.
            jetLevel += dt;
        }
    } else if ((gControlBits & kCtrl_JetDown) && jetLevel > 0.0f) {
        jetLevel -= dt;
        if (jetLevel <= 0.0f) {
            StopJetSound();
            jetLevel = 0.0f;
            BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Stand, 5.0f);
            DeleteJetFlames(theNode);
        }
    }
}

// Ends a flight from outside the controls. The sound is stopped in any case, but the animation and
// flames are touched only during flight, so a player on the ground keeps the current animation.
void StopJetpack(ObjNode* theNode)
{
    StopJetSound();
    if (PlayerJetLevel(theNode) != 0.0f) {
        PlayerJetLevel(theNode) = 0.0f;
        BlendToSkeletonAnim(theNode->Skeleton, kPlayerAnim_Stand, 5.0f);
        DeleteJetFlames(theNode);
    }
}
