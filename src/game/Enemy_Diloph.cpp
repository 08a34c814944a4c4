// The spitter: runs at the player, stops near him and spits venom globs, which fall,
// shrink and hurt the player they touch.
#include "game/Enemy.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainQueries.h"

#include <iterator>

namespace {

// The values index kDilophHandlers, so the two must keep the same order.
enum : uint8_t { kDilophAnim_Stand = 0, kDilophAnim_Spit = 1, kDilophAnim_Walk = 2 };

constexpr float kTargetRange = 200.0f;
constexpr uint8_t kVenomModel = 4;
constexpr int16_t kVenomSlot = 100;
constexpr int kMouthJoint = 2;

// Close enough to keep walking toward, not so close it stops to spit.
bool InWalkingRange(float d)
{
    // The gaps to DilophWalk's limits prevent flickering between states: walking stops below 240
    // but resumes above 300, and stops beyond 1560 but resumes below 1200.
    return d > 300.0f && d < 1200.0f;
}

// The mouth point goes through the whole joint matrix, while the direction uses its first three
// rows alone, which leaves the translation out.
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
    // The direction is about 0.91 long, so a glob leaves at about 450 units per second before any
    // scale in the joint matrix, with up to 30 either way added on each axis.
    glob->Delta.x = 500.0f * (vy * m.value[1][0] + vz * m.value[2][0]) + (RandomFloat() - 0.5f) * 60.0f;
    glob->Delta.y = 500.0f * (vy * m.value[1][1] + vz * m.value[2][1]) + (RandomFloat() - 0.5f) * 60.0f;
    glob->Delta.z = 500.0f * (vy * m.value[1][2] + vz * m.value[2][2]) + (RandomFloat() - 0.5f) * 60.0f;
    ArmEnemyMissile(glob, 0.1f, 20);
}

// Makes at most one glob per call, however long the frame. At 30 frames per second the timer
// passes 0.08 on the third frame, giving ten globs a second.
void Spit(ObjNode* theNode)
{
    EnemySpitTimer(theNode) += gFramesPerSecondFrac;
    if (EnemySpitTimer(theNode) < 0.08f)
        return;
    EnemySpitTimer(theNode) = 0.0f;
    MakeVenomGlob(theNode);
}

// Moves first, then picks the next animation from the new distance. A change takes effect through
// the handler table on a later frame; this one still finishes its step and collision.
void DilophWalk(ObjNode* theNode)
{
    SkeletonObjDataType* skeleton = theNode->Skeleton;
    WalkTowardPlayer(theNode, 3.5f, 380.0f);

    const float d = EnemyAimDistanceToPlayer(theNode);
    if (d > 1560.0f) {
        // A wait of some 115 days means that a spitter left far behind does not spit on its timer;
        // it stands until the player is back in walking range.
        EnemyActionTimer(theNode) = 10000000.0f;
        BlendToSkeletonAnim(skeleton, kDilophAnim_Stand, 4.0f);
    } else if (d < 240.0f) {
        // Close to the player, an even chance decides between a pause of 0.5 to 1.5 seconds and
        // spitting at once.
        if (MyRandomLong() & 1) {
            EnemyActionTimer(theNode) = 0.5f + RandomFloat();
            BlendToSkeletonAnim(skeleton, kDilophAnim_Stand, 8.0f);
        } else {
            BlendToSkeletonAnim(skeleton, kDilophAnim_Spit, 8.0f);
            // Starts with the mouth shut, so a flag left open earlier cannot release globs before
            // the animation's event.
            theNode->Flag[0] = 0;
        }
    }
    RetargetAfter(theNode, 3.0f, kTargetRange);
    skeleton->AnimRate = 3.04f;
    // Comes last because it may delete the node, and because it writes the working copies back if
    // the enemy lives.
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

// The timer runs down just while the player is outside walking range; inside it, the enemy walks
// again whatever time is left.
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
    // The next state waits for the animation to finish, so a player who moves away does not cut
    // the spitting short.
    if (theNode->Skeleton->AnimStopped) {
        if (InWalkingRange(EnemyAimDistanceToPlayer(theNode))) {
            BlendToSkeletonAnim(theNode->Skeleton, kDilophAnim_Walk, 7.0f);
        } else {
            // Sets a fresh pause, replacing the huge value DilophStand left in the timer when it
            // started the spit.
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
    // MakeEnemy does not check the limits itself, so this must come before it.
    if (!EnemyLimitsAllow(kEnemy_Diloph, item))
        return false;
    static constexpr EnemyBody kDiloph = {kEnemy_Diloph, SKELETON_TYPE_DILOPH, kDilophAnim_Walk, MoveDiloph, 0.8f, 0.01f,
                                          0.8f, 0.0f, 80, 0, 90, kTargetRange, 1.6f, 4.0f};
    ObjNode* diloph = MakeEnemy(kDiloph, item, float(x), float(z));
    EnemyActionTimer(diloph) = 100000.0f;
    return true;
}

// A glob ends at the ground or when it has shrunk away, whichever is first. Both exits return
// before UpdateObject, so a deleted node is not written to.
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
    // Starting at scale 1 and losing 0.9 per second, a glob lasts about 1.1 seconds in the air.
    GrowObjectScale(theNode, -0.9f * dt);
    if (theNode->Scale.x <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    UpdateObject(theNode);
}
