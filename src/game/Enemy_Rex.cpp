// The predator: stalks toward the player, and once close and facing him pounces,
// leaping the distance to him at the moment its pounce animation says so.
#include "game/Enemy.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"

#include <cmath>
#include <iterator>

namespace {

enum : uint8_t { kRexAnim_Stand = 0, kRexAnim_Stalk = 1, kRexAnim_Pounce = 2, kRexAnim_Land = 3 };

constexpr float kStalkDamage = 0.04f;
constexpr float kLeapDamage = 0.12f;
constexpr float kTargetRange = 200.0f;

void RexStand(ObjNode* theNode)
{
    BlendToSkeletonAnim(theNode->Skeleton, kRexAnim_Stalk, 5.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void RexStalk(ObjNode* theNode)
{
    const float d = EnemyAimDistanceToPlayer(theNode);
    const float h = d > 1430.0f ? 0.5f : 1.0f;  // far away it only ambles
    const float diff = WalkTowardPlayer(theNode, 2.0f * h, 200.0f * h);

    bool pounce = false;
    if (d < 350.0f && diff < 0.5f) {
        BlendToSkeletonAnim(theNode->Skeleton, kRexAnim_Pounce, 5.0f);
        theNode->Flag[0] = theNode->Flag[1] = 0;
        theNode->Speed = 0.0f;
        PlayEffect_Parms(kEffect_Roar, 255, 67);
        pounce = true;
    }

    if (RetargetAfter(theNode, 3.0f, kTargetRange) && !(MyRandomLong() & 2)) {
        const int32_t volume = 255 - int32_t(0.15f * d);
        if (volume > 0)
            PlayEffect_Parms(kEffect_Roar, uint32_t(volume), 60 + (MyRandomLong() & 7));
    }

    // The walk's pace follows the speed; the pounce keeps its own rate, since a rate
    // of 0 would freeze it before the event that starts the leap.
    if (!pounce)
        theNode->Skeleton->AnimRate = theNode->Speed * 0.005f;
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

// Pounce and landing.
void RexLeap(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    SkeletonObjDataType* skeleton = theNode->Skeleton;
    SetEnemyHeadingVelocity(theNode, theNode->Speed);
    gDelta.y -= ENEMY_GRAVITY * dt;
    const bool onGround = MoveEnemyAndKeepAboveGround(theNode, theNode->BottomOff);

    if (theNode->Flag[1] && onGround) {
        theNode->Flag[1] = 0;
        theNode->Damage = kStalkDamage;
        theNode->Speed = 0.0f;
        BlendToSkeletonAnim(skeleton, kRexAnim_Land, 4.0f);
        for (float scale : {1.0f, 0.7f, 1.2f}) {
            // One draw per statement (z first, as GCC always did), so every compiler
            // makes the same sequence.
            const float dz = (RandomFloat() - 0.05f) * 90.0f;
            const float dx = (RandomFloat() - 0.05f) * 90.0f;
            MakeDust(gCoord.x + dx, gCoord.y, gCoord.z + dz, scale);
        }
        PlayEffect_Parms(kEffect_Footstep, 255, 55);
    } else if (skeleton->ActiveAnim != kRexAnim_Stand && skeleton->AnimStopped) {
        SetSkeletonAnim(skeleton, kRexAnim_Stand);
    }

    // The pounce animation's event: leap to where the player is now.
    if (theNode->Flag[0]) {
        theNode->Flag[0] = 0;
        theNode->Flag[1] = 1;
        theNode->Speed = EnemyDistanceToPlayer() + 50.0f;
        gDelta.y = 700.0f;
        theNode->Damage = kLeapDamage;
        skeleton->AnimRate = 1.1f;
    }
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

constexpr EnemyAnimHandler kRexHandlers[] = {RexStand, RexStalk, RexLeap, RexLeap};

void MoveRex(ObjNode* theNode)
{
    MoveEnemyByAnim(theNode, kRexHandlers, int(std::size(kRexHandlers)));
}

}  // namespace

bool AddRex(TerrainItemEntry* item, int32_t x, int32_t z)
{
    if (!EnemyLimitsAllow(kEnemy_Rex, item))
        return false;
    static constexpr EnemyBody kRex = {kEnemy_Rex, SKELETON_TYPE_REX, kRexAnim_Stalk, MoveRex, 1.0f, kStalkDamage,
                                       1.2f, 0.0f, 120, 0, 120, kTargetRange, 2.6f, 6.5f};
    ObjNode* rex = MakeEnemy(kRex, item, float(x), float(z));
    rex->Skeleton->AnimTime = RandomFloat() * rex->Skeleton->AnimLength;
    return true;
}
