// The pterosaur: cruises on a wave above the player and dives at him; the
// rock-carrying kind never dives but drops its rock on him from higher up.
#include "game/Enemy.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>
#include <iterator>

namespace {

// The values are also the positions in kPteraHandlers, so the two lists must keep the same order.
enum : uint8_t { kPteraAnim_Cruise = 0, kPteraAnim_Dive = 1, kPteraAnim_Carry = 2 };

constexpr float kSpeed = 170.0f;
constexpr float kTargetRange = 200.0f;
constexpr float kFlyBottom = -100.0f;  // never lower than 100 above the ground
constexpr int kLevelModelGroup = 0;
constexpr uint8_t kRockModel = 9;
constexpr int16_t kRockSlot = 511;
constexpr int kRockJoint = 3;

// Wave flight toward the player at the height above him; the remaining heading
// difference.
float Cruise(ObjNode* theNode, float height)
{
    // The action timer serves as the wave's phase. It advances 2 radians a second, so one rise and
    // fall takes about 3.1 seconds. AddPtera starts it at a random value.
    const float dt = gFramesPerSecondFrac;
    const float diff = TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 1.8f, true);
    theNode->Speed = kSpeed;
    float& phase = EnemyActionTimer(theNode);
    phase += 2.0f * dt;
    // Comes after the turn, so the velocity follows this frame's heading.
    SetEnemyHeadingVelocity(theNode, kSpeed);
    // The vertical velocity is set afresh from the height gap, not accumulated, so a gap of 100
    // closes at 100 units a second. With a height of 200 the wave aims between 50 and 350 above
    // the player.
    gDelta.y = (gPlayerPosition.y + height + 150.0f * std::cos(phase)) - gCoord.y;
    MoveEnemyAndKeepAboveGround(theNode, kFlyBottom);

    RetargetAfter(theNode, 5.0f, kTargetRange);
    return diff;
}

// Lined up, well above the player and not blending.
bool ReadyToAttack(const ObjNode* theNode, float diff)
{
    // The Morphing test keeps an attack from starting a new blend while an earlier one is still
    // running. The height test rules out the low part of the wave.
    return std::fabs(diff) < 0.5f && gCoord.y - gPlayerPosition.y > 100.0f && !theNode->Skeleton->Morphing;
}

void PteraCruise(ObjNode* theNode)
{
    const float diff = Cruise(theNode, 200.0f);
    if (ReadyToAttack(theNode, diff) && EnemyAimDistanceToPlayer(theNode) < 300.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kPteraAnim_Dive, 3.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_FLYING_COLLISION_MASK);
}

void PteraDive(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 2.7f, false);
    SetEnemyHeadingVelocity(theNode, kSpeed);
    // Here the velocity does accumulate, like a spring pulling toward 80 above the player. From
    // 300 above him the gap is -220, which gives a downward pull of 506 units a second squared.
    // Below the 80 mark the pull turns upward and brakes the fall.
    gDelta.y += (gPlayerPosition.y + 80.0f - gCoord.y) * 2.3f * dt;
    const bool onGround = MoveEnemyAndKeepAboveGround(theNode, kFlyBottom);
    // The dive ends at the ground, below the player, or as soon as the spring has turned the fall
    // into a climb.
    if (onGround || gPlayerPosition.y > gCoord.y || gDelta.y > 0.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kPteraAnim_Cruise, 2.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

// Needs a held rock in ChainNode. Both links are cut: MoveRock takes a null ChainHead as the sign
// to fall, and PteraCarry takes a null ChainNode as nothing left to drop. The rock starts with the
// carrier's current velocity, so it keeps moving forward as it falls.
void ReleaseRock(ObjNode* theNode)
{
    ObjNode* rock = theNode->ChainNode;
    theNode->ChainNode = nullptr;
    rock->ChainHead = nullptr;
    rock->Delta = gDelta;
    ArmEnemyMissile(rock, 0.1f, 30);
}

void PteraCarry(ObjNode* theNode)
{
    const float diff = Cruise(theNode, 300.0f);
    if (ReadyToAttack(theNode, diff) && theNode->ChainNode) {
        const float d = EnemyAimDistanceToPlayer(theNode);
        // The rock is dropped only inside this band; at 250 the carrier flies on, and so it does
        // at 40, when it is almost over him.
        if (d > 50.0f && d < 200.0f) {
            ReleaseRock(theNode);
            BlendToSkeletonAnim(theNode->Skeleton, kPteraAnim_Cruise, 2.0f);
        }
    }
    DoEnemyCollisionDetect(theNode, ENEMY_FLYING_COLLISION_MASK);
}

constexpr EnemyAnimHandler kPteraHandlers[] = {PteraCruise, PteraDive, PteraCarry};

void MovePtera(ObjNode* theNode)
{
    MoveEnemyByAnim(theNode, kPteraHandlers, int(std::size(kPteraHandlers)));
}

// Links carrier and rock in both directions. When no node can be made the carrier is left unlinked
// and null is returned.
ObjNode* MakeRock(ObjNode* owner)
{
    ObjNode* rock = MakeModelObject(kLevelModelGroup, kRockModel, owner->Coord, 0, kRockSlot, MoveRock, 0.0f, 0.4f);
    if (!rock)
        return nullptr;
    owner->ChainNode = rock;
    rock->ChainHead = owner;
    return rock;
}

}  // namespace

bool AddPtera(TerrainItemEntry* item, int32_t x, int32_t z)
{
    if (!EnemyLimitsAllow(kEnemy_Ptera, item))
        return false;
    static constexpr EnemyBody kPtera = {kEnemy_Ptera, SKELETON_TYPE_PTERA, kPteraAnim_Cruise, MovePtera, 0.5f, 0.03f,
                                         1.0f, 100.0f, 40, -40, 70, kTargetRange, 4.0f, 4.5f};
    ObjNode* ptera = MakeEnemy(kPtera, item, float(x), float(z));
    // Bit 1 of the fourth parameter asks for a rock: 2 or 3 sets it, 1 does not. A null item means
    // no rock.
    ptera->Flag[1] = (item && (item->parm[3] & 2)) ? 1 : 0;
    // If the rock can't be made, the pterosaur stays in the cruise animation it was created with.
    if (ptera->Flag[1] && MakeRock(ptera)) {
        ptera->Flag[2] = 1;
        SetSkeletonAnim(ptera->Skeleton, kPteraAnim_Carry);
    }
    ptera->Skeleton->AnimRate = 1.0f + 0.5f * RandomFloat();
    EnemyActionTimer(ptera) = RandomFloat();
    EnemyRetargetTimer(ptera) = 5.0f * RandomFloat();
    return true;
}

// Runs in two states told apart by ChainHead: held, the rock is placed at the carrier's joint each
// frame and nothing else happens; released, it falls under gravity until it meets the terrain.
void MoveRock(ObjNode* theNode)
{
    static constexpr TQ3Point3D kHeld = {10.0f, -10.0f, 80.0f};
    if (theNode->ChainHead) {
        FindPointOnJoint(theNode->ChainHead, kRockJoint, &kHeld, &theNode->Coord);
        UpdateObjectTransforms(theNode);
        return;
    }

    GetObjectInfo(theNode);
    gDelta.y -= ENEMY_GRAVITY * gFramesPerSecondFrac;
    gCoord.x += gDelta.x * gFramesPerSecondFrac;
    gCoord.y += gDelta.y * gFramesPerSecondFrac;
    gCoord.z += gDelta.z * gFramesPerSecondFrac;
    const float ground = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    if (gCoord.y <= ground) {
        // Shatters where it meets the ground, not below it where its shards would vanish.
        gCoord.y = ground;
        // UpdateObject is skipped on this path, so the corrected position is copied to the node by
        // hand before the geometry is exploded from it.
        theNode->Coord = gCoord;
        UpdateObjectTransforms(theNode);
        QD3D_ExplodeGeometry(theNode, 400.0f, 0, 2, 0.4f);
        DeleteObject(theNode);
        return;
    }
    UpdateObject(theNode);
}
