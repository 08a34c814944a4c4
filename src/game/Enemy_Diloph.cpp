// The spitter: runs at the player, stops near him and spits venom globs, which fall,
// shrink and hurt the player they touch.
#include "game/Enemy.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "collision/Collision.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "objects/Shadows.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainQueries.h"

#include <iterator>

namespace {

enum : uint8_t { kDilophAnim_Stand = 0, kDilophAnim_Spit = 1, kDilophAnim_Walk = 2 };

constexpr float kTargetRange = 200.0f;
constexpr uint8_t kVenomModel = 4;
constexpr int16_t kVenomSlot = 100;
constexpr int kMouthJoint = 2;

// Close enough to keep walking toward, not so close it stops to spit.
bool InWalkingRange(float d)
{
    return d > 300.0f && d < 1200.0f;
}

void MakeVenomGlob(ObjNode* theNode)
{
    static constexpr TQ3Point3D kMouth = {0.0f, 15.0f, -40.0f};
    TQ3Matrix4x4 m;
    FindJointFullMatrix(theNode, kMouthJoint, &m);
    TQ3Point3D at;
    Q3Point3D_Transform(&kMouth, &m, &at);
    ObjNode* glob = MakeGlobalObject(kVenomModel, at, 0, kVenomSlot, MoveVenom, 0.0f, 1.0f);
    if (!glob)
        return;
    // (0, -0.1, -0.9) turned by the joint: forward and a little down out of the mouth.
    const float vy = -0.1f, vz = -0.9f;
    glob->Delta.x = 500.0f * (vy * m.value[1][0] + vz * m.value[2][0]) + (RandomFloat() - 0.5f) * 60.0f;
    glob->Delta.y = 500.0f * (vy * m.value[1][1] + vz * m.value[2][1]) + (RandomFloat() - 0.5f) * 60.0f;
    glob->Delta.z = 500.0f * (vy * m.value[1][2] + vz * m.value[2][2]) + (RandomFloat() - 0.5f) * 60.0f;
    glob->CType = CTYPE_HURT_PLAYER;
    glob->CBits = SIDE_BITS_TOUCH;
    glob->Damage = 0.1f;
    SetObjectCollisionBounds(glob, 20, -20, -20, 20, 20, -20);
}

void Spit(ObjNode* theNode)
{
    EnemySpitTimer(theNode) += gFramesPerSecondFrac;
    if (EnemySpitTimer(theNode) < 0.08f)
        return;
    EnemySpitTimer(theNode) = 0.0f;
    MakeVenomGlob(theNode);
}

void DilophWalk(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    SkeletonObjDataType* skeleton = theNode->Skeleton;
    TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 3.5f, true);
    theNode->Speed = 380.0f;
    SetEnemyHeadingVelocity(theNode, theNode->Speed);
    gDelta.y -= ENEMY_GRAVITY * dt;
    MoveEnemyAndKeepAboveGround(theNode, theNode->BottomOff);

    const float d = EnemyAimDistanceToPlayer(theNode);
    if (d > 1560.0f) {
        EnemyActionTimer(theNode) = 10000000.0f;
        BlendToSkeletonAnim(skeleton, kDilophAnim_Stand, 4.0f);
    } else if (d < 240.0f) {
        if (MyRandomLong() & 1) {
            EnemyActionTimer(theNode) = 0.5f + RandomFloat();
            BlendToSkeletonAnim(skeleton, kDilophAnim_Stand, 8.0f);
        } else {
            BlendToSkeletonAnim(skeleton, kDilophAnim_Spit, 8.0f);
            theNode->Flag[0] = 0;
        }
    }
    EnemyRetargetTimer(theNode) += dt;
    if (EnemyRetargetTimer(theNode) > 3.0f) {
        SetRandomTargetOffset(theNode, kTargetRange);
        EnemyRetargetTimer(theNode) = 0.0f;
    }
    skeleton->AnimRate = 3.04f;
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void DilophStand(ObjNode* theNode)
{
    const float d = EnemyAimDistanceToPlayer(theNode);
    if (InWalkingRange(d)) {
        BlendToSkeletonAnim(theNode->Skeleton, kDilophAnim_Walk, 7.0f);
    } else {
        EnemyActionTimer(theNode) -= gFramesPerSecondFrac;
        if (EnemyActionTimer(theNode) < 0.0f) {
            EnemyActionTimer(theNode) = 1000000.0f;
            BlendToSkeletonAnim(theNode->Skeleton, kDilophAnim_Spit, 7.0f);
            theNode->Flag[0] = 0;
        }
    }
    if (d < 600.0f)
        TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 1.1666666f, false);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void DilophSpit(ObjNode* theNode)
{
    // The spit animation's events open and close the mouth (Flag 0).
    if (theNode->Flag[0])
        Spit(theNode);
    if (theNode->Skeleton->AnimStopped) {
        if (InWalkingRange(EnemyAimDistanceToPlayer(theNode))) {
            BlendToSkeletonAnim(theNode->Skeleton, kDilophAnim_Walk, 7.0f);
        } else {
            EnemyActionTimer(theNode) = 0.5f + RandomFloat();
            BlendToSkeletonAnim(theNode->Skeleton, kDilophAnim_Stand, 7.0f);
        }
    }
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

constexpr EnemyAnimHandler kDilophHandlers[] = {DilophStand, DilophSpit, DilophWalk};

void MoveDiloph(ObjNode* theNode)
{
    MoveEnemyByAnim(theNode, kDilophHandlers, int(std::size(kDilophHandlers)));
}

}  // namespace

bool AddDiloph(TerrainItemEntry* item, int32_t x, int32_t z)
{
    if (!EnemyLimitsAllow(kEnemy_Diloph, item))
        return false;
    ObjNode* diloph = MakeEnemySkeleton(SKELETON_TYPE_DILOPH, float(x), float(z));
    diloph->Kind = kEnemy_Diloph;
    SetSkeletonAnim(diloph->Skeleton, kDilophAnim_Walk);
    diloph->MoveCall = MoveDiloph;
    diloph->Health = 0.8f;
    diloph->BoundingSphereRadius *= 0.8f;
    diloph->Damage = 0.01f;
    SetEnemyScale(diloph, 0.8f);
    SetObjectCollisionBounds(diloph, 80, 0, -90, 90, 90, -90);
    SetRandomTargetOffset(diloph, kTargetRange);
    EnemyRetargetTimer(diloph) = 0.0f;
    EnemyActionTimer(diloph) = 100000.0f;
    AttachShadowToObject(diloph, 1.6f, 4.0f);
    CountNewEnemy(diloph, item);
    return true;
}

void MoveVenom(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    gDelta.y -= 233.33333f * dt;
    gCoord.x += gDelta.x * dt;
    gCoord.y += gDelta.y * dt;
    gCoord.z += gDelta.z * dt;
    if (gCoord.y <= GetTerrainHeightFromMap(int32_t(gCoord.x), int32_t(gCoord.z))) {
        DeleteObject(theNode);
        return;
    }
    GrowObjectScale(theNode, -0.9f * dt);
    if (theNode->Scale.x <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    UpdateObject(theNode);
}
