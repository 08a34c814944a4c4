// The armoured herbivore: grazes until the player comes near, then plods after him.
#include "game/Enemy.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "objects/Shadows.h"
#include "skeleton/Skeleton.h"

#include <iterator>

namespace {

enum : uint8_t { kStegoAnim_Walk = 0, kStegoAnim_Graze = 1, kStegoAnim_Follow = 2 };

constexpr float kTargetRange = 350.0f;

void StegoWalk(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    theNode->Skeleton->AnimRate = 0.5f;
    TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 0.45f, true);
    theNode->Speed = 80.0f;
    SetEnemyHeadingVelocity(theNode, theNode->Speed);
    gDelta.y -= ENEMY_GRAVITY * dt;
    MoveEnemyAndKeepAboveGround(theNode, theNode->BottomOff);
    if (EnemyAimDistanceToPlayer(theNode) > 1400.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kStegoAnim_Graze, 3.0f);
    EnemyRetargetTimer(theNode) += dt;
    if (EnemyRetargetTimer(theNode) > 10.0f) {
        SetRandomTargetOffset(theNode, kTargetRange);
        EnemyRetargetTimer(theNode) = 0.0f;
    }
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void StegoGraze(ObjNode* theNode)
{
    if (EnemyAimDistanceToPlayer(theNode) < 700.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kStegoAnim_Follow, 5.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

constexpr EnemyAnimHandler kStegoHandlers[] = {StegoWalk, StegoGraze, StegoWalk};

void MoveStego(ObjNode* theNode)
{
    MoveEnemyByAnim(theNode, kStegoHandlers, int(std::size(kStegoHandlers)));
}

}  // namespace

bool AddStego(TerrainItemEntry* item, int32_t x, int32_t z)
{
    if (!EnemyLimitsAllow(kEnemy_Stego, item))
        return false;
    ObjNode* stego = MakeEnemySkeleton(SKELETON_TYPE_STEGO, float(x), float(z));
    stego->Kind = kEnemy_Stego;
    SetSkeletonAnim(stego->Skeleton, kStegoAnim_Graze);
    stego->MoveCall = MoveStego;
    stego->Health = 5.0f;
    stego->Damage = 0.2f;
    stego->Coord.y += 100.8f;
    stego->Rot.y = RandomFloat() * kTwoPi;
    SetEnemyScale(stego, 1.4f);
    stego->BoundingSphereRadius *= 1.4f;
    SetObjectCollisionBounds(stego, 90, -100, -130, 130, 130, -130);
    SetRandomTargetOffset(stego, kTargetRange);
    EnemyRetargetTimer(stego) = 0.0f;
    AttachShadowToObject(stego, 5.0f, 10.0f);
    CountNewEnemy(stego, item);
    return true;
}
