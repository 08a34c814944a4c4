// The armoured herbivore: grazes until the player comes near, then plods after him.
#include "game/Enemy.h"

#include "app/MathUtils.h"
#include "app/Random.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <iterator>

namespace {

enum : uint8_t { kStegoAnim_Walk = 0, kStegoAnim_Graze = 1, kStegoAnim_Follow = 2 };

// Passed both to the body at creation and to RetargetAfter while walking.
constexpr float kTargetRange = 350.0f;

void StegoWalk(ObjNode* theNode)
{
    theNode->Skeleton->AnimRate = 0.5f;
    WalkTowardPlayer(theNode, 0.45f, 80.0f);
    // Giving up at 1400 but starting at 700 leaves a wide gap, so the animal doesn't flicker
    // between the two. At a distance of 1000 a grazing one keeps grazing and a following one keeps
    // following.
    if (EnemyAimDistanceToPlayer(theNode) > 1400.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kStegoAnim_Graze, 3.0f);
    RetargetAfter(theNode, 10.0f, kTargetRange);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void StegoGraze(ObjNode* theNode)
{
    if (EnemyAimDistanceToPlayer(theNode) < 700.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kStegoAnim_Follow, 5.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

// Indexed by the animation values above; walking and following share one handler, so a change to
// StegoWalk affects both.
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
    static constexpr EnemyBody kStego = {kEnemy_Stego, SKELETON_TYPE_STEGO, kStegoAnim_Graze, MoveStego, 5.0f, 0.2f,
                                         1.4f, 100.8f, 90, -100, 130, kTargetRange, 5.0f, 10.0f};
    ObjNode* stego = MakeEnemy(kStego, item, float(x), float(z));
    stego->Rot.y = RandomFloat() * kTwoPi;
    // The heading is changed after MakeEnemy, so the transforms must be rebuilt for it to take
    // effect.
    UpdateObjectTransforms(stego);
    return true;
}
