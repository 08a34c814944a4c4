/*
 * Creates, counts, moves and kills enemies on behalf of the separate kinds. An adder asks
 * EnemyLimitsAllow, then MakeEnemy builds the node and counts it. Each frame MoveEnemyByAnim loads
 * the working copies gCoord and gDelta and runs a handler, which moves them and finishes with
 * DoEnemyCollisionDetect to write them back or kill the enemy. The counts stay true as long as a
 * counted enemy is removed through DeleteEnemy rather than DeleteObject.
 */
#include "game/Enemy.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Difficulty.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "objects/Shadows.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>

int16_t gNumEnemies = 0;
int8_t gNumEnemiesOfKind[NUM_ENEMY_KINDS] = {};

namespace {

// Nine values are given for 15 kinds; the rest are zero, so a kill of kind 9 or above scores
// nothing.
constexpr int32_t kEnemyPoints[NUM_ENEMY_KINDS] = {1250, 2500, 1000, 1500, 725, 500, 500, 500, 500};

int32_t KindLimit(uint8_t kind)
{
    switch (kind) {
        case kEnemy_Rex: return gDifficulty.maxRex;
        case kEnemy_Ptera: return gDifficulty.maxPtera;
        case kEnemy_Stego: return gDifficulty.maxStego;
        case kEnemy_Tricer: return gDifficulty.maxTricer;
        case kEnemy_Diloph: return gDifficulty.maxDiloph;
        // A kind without a limit of its own is refused unless the item lifts the per-kind limit.
        default: return 0;
    }
}

void UncountEnemy(const ObjNode* theNode)
{
    // Both counts stop at zero, since a negative count would let too many enemies in.
    if (gNumEnemies > 0)
        gNumEnemies--;
    if (theNode->Kind < NUM_ENEMY_KINDS && gNumEnemiesOfKind[theNode->Kind] > 0)
        gNumEnemiesOfKind[theNode->Kind]--;
}

void KillEnemy(ObjNode* theNode)
{
    if (theNode->Kind < NUM_ENEMY_KINDS)
        AddToScore(kEnemyPoints[theNode->Kind]);
    // The node must still exist here, because the fragments come from its geometry and the score
    // from its Kind.
    QD3D_ExplodeGeometry(theNode, 570.0f, 0, gDifficulty.enemyShatterStep, 0.4f);
    DeleteEnemy(theNode);
    PlayEffect(kEffect_EnemyDie);
}

}  // namespace

void InitEnemyManager()
{
    gNumEnemies = 0;
    for (int8_t& count : gNumEnemiesOfKind)
        count = 0;
}

// The kind indexes the count array unchecked, so it must be below NUM_ENEMY_KINDS.
bool EnemyLimitsAllow(uint8_t kind, const TerrainItemEntry* item)
{
    // The overall limit can bind before a kind's own: the easy setting allows 12 of kEnemy_Diloph
    // but 8 enemies in total.
    if (gNumEnemies >= gDifficulty.maxEnemies)
        return false;
    // Without an item the per-kind limit stays in force.
    const bool bypassKindLimit = item && (item->parm[3] & 1);
    return bypassKindLimit || gNumEnemiesOfKind[kind] < KindLimit(kind);
}

// Kind must be set before this call, as it selects the count to raise.
void CountNewEnemy(ObjNode* enemy, TerrainItemEntry* item)
{
    enemy->SourceItem = item;
    gNumEnemies++;
    if (enemy->Kind < NUM_ENEMY_KINDS)
        gNumEnemiesOfKind[enemy->Kind]++;
}

ObjNode* MakeEnemySkeleton(int16_t skeletonType, float x, float z)
{
    gNewObjectDefinition.type = uint8_t(skeletonType);
    gNewObjectDefinition.animNum = 0;
    gNewObjectDefinition.coord = {x, GetTerrainHeightFromMap(int32_t(x), int32_t(z)), z};
    gNewObjectDefinition.slot = ENEMY_SLOT;
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.moveCall = nullptr;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = 1.0f;
    ObjNode* enemy = MakeNewSkeletonObject(&gNewObjectDefinition);
    // Failure is treated as fatal, so MakeEnemy uses the result without a null check.
    if (!enemy)
        DoFatalAlert("MakeEnemySkeleton: MakeNewSkeletonObject failed!");
    enemy->CType = CTYPE_ENEMY | CTYPE_HURT_PLAYER_TOUCH;
    enemy->CBits = SIDE_BITS_ALL;
    return enemy;
}

ObjNode* MakeEnemy(const EnemyBody& body, TerrainItemEntry* item, float x, float z)
{
    ObjNode* enemy = MakeEnemySkeleton(body.skeletonType, x, z);
    enemy->Kind = body.kind;
    SetSkeletonAnim(enemy->Skeleton, body.firstAnim);
    enemy->MoveCall = body.move;
    enemy->Health = body.health;
    enemy->Damage = body.damage;
    // The lift comes before SetEnemyScale, which rebuilds the transform from the final Coord.
    enemy->Coord.y += body.lift;
    SetEnemyScale(enemy, body.scale);
    // The skeleton was made at scale 1, so its radius has to be multiplied to match.
    enemy->BoundingSphereRadius *= body.scale;
    SetObjectCollisionBounds(enemy, body.top, body.bottom, int16_t(-body.side), body.side, body.side,
                             int16_t(-body.side));
    SetRandomTargetOffset(enemy, body.targetRange);
    EnemyRetargetTimer(enemy) = 0.0f;
    AttachShadowToObject(enemy, body.shadowX, body.shadowZ);
    CountNewEnemy(enemy, item);
    return enemy;
}

void DeleteEnemy(ObjNode* theNode)
{
    // Uncounting comes first because it reads Kind from the node.
    UncountEnemy(theNode);
    DeleteObject(theNode);
}

// Needs gCoord and gDelta loaded, with gravity already added by the caller. The bottom is an
// offset from gCoord.y: at -50 over ground of 100, the enemy is held at 150.
bool MoveEnemyAndKeepAboveGround(ObjNode* theNode, float bottom)
{
    const float dt = gFramesPerSecondFrac;
    gCoord.x += gDelta.x * dt;
    gCoord.y += gDelta.y * dt;
    gCoord.z += gDelta.z * dt;
    const float ground = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    if (gCoord.y + bottom < ground) {
        gCoord.y = ground - bottom;
        gDelta.y = 0.0f;
        theNode->StatusBits |= STATUS_ON_GROUND;
        return true;
    }
    theNode->StatusBits &= ~STATUS_ON_GROUND;
    return false;
}

// After a true result the node is deleted, so the caller must not use it again.
bool DoEnemyCollisionDetect(ObjNode* theNode, uint32_t cType)
{
    HandleCollisions(theNode, cType);
    for (int i = 0; i < gNumCollisions; i++) {
        const ObjNode* hit = gCollisionList[i].objectPtr;
        if (!hit || !(hit->CType & CTYPE_HURT_ENEMY))
            continue;
        // Damage adds up over several hits in one frame; returning at the kill keeps the score
        // from being paid twice.
        theNode->Health -= hit->Damage;
        if (theNode->Health <= 0.0f) {
            KillEnemy(theNode);
            return true;
        }
    }
    UpdateObject(theNode);
    return false;
}

bool EnemyGotHurt(ObjNode* theNode, float damage)
{
    theNode->Health -= damage;
    if (theNode->Health <= 0.0f) {
        KillEnemy(theNode);
        return true;
    }
    return false;
}

void MoveEnemyByAnim(ObjNode* theNode, const EnemyAnimHandler* handlers, int numHandlers)
{
    if (TrackTerrainItem(theNode)) {
        DeleteEnemy(theNode);
        return;
    }
    GetObjectInfo(theNode);
    const int anim = theNode->Skeleton->ActiveAnim;
    // With no handler for the animation, the enemy is neither moved nor written back this frame.
    if (anim < numHandlers && handlers[anim])
        handlers[anim](theNode);
}

// Reads gCoord, so it is valid after GetObjectInfo and reflects movement already made this frame.
float EnemyAimDistanceToPlayer(const ObjNode* theNode)
{
    return CalcQuickDistance(gCoord.x + theNode->TargetOffset.x, gCoord.z + theNode->TargetOffset.z,
                             gPlayerPosition.x, gPlayerPosition.z);
}

float EnemyDistanceToPlayer()
{
    return CalcQuickDistance(gCoord.x, gCoord.z, gPlayerPosition.x, gPlayerPosition.z);
}

void SetEnemyScale(ObjNode* theNode, float scale)
{
    theNode->Scale = {scale, scale, scale};
    UpdateObjectTransforms(theNode);
}

// Heading 0 faces negative z: a speed of 380 gives x 0 and z -380. The vertical speed is left
// alone.
void SetEnemyHeadingVelocity(const ObjNode* theNode, float speed)
{
    gDelta.x = -std::sin(theNode->Rot.y) * speed;
    gDelta.z = -std::cos(theNode->Rot.y) * speed;
}

// Turning comes first so that the velocity follows the new heading. The result stays in the
// working copies until the caller updates the object.
float WalkTowardPlayer(ObjNode* theNode, float turnSpeed, float speed)
{
    const float diff = TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, turnSpeed, true);
    theNode->Speed = speed;
    SetEnemyHeadingVelocity(theNode, speed);
    gDelta.y -= ENEMY_GRAVITY * gFramesPerSecondFrac;
    MoveEnemyAndKeepAboveGround(theNode, theNode->BottomOff);
    return diff;
}

bool RetargetAfter(ObjNode* theNode, float period, float range)
{
    EnemyRetargetTimer(theNode) += gFramesPerSecondFrac;
    if (EnemyRetargetTimer(theNode) <= period)
        return false;
    SetRandomTargetOffset(theNode, range);
    // Restarts from zero, dropping any time past the period.
    EnemyRetargetTimer(theNode) = 0.0f;
    return true;
}

void ArmEnemyMissile(ObjNode* missile, float damage, int16_t halfSize)
{
    missile->CType = CTYPE_HURT_PLAYER;
    missile->CBits = SIDE_BITS_TOUCH;
    missile->Damage = damage;
    SetObjectCollisionBounds(missile, halfSize, int16_t(-halfSize), int16_t(-halfSize), halfSize, halfSize,
                             int16_t(-halfSize));
}

ObjNode* FindClosestEnemy(const TQ3Point3D* point, float* distance)
{
    ObjNode* best = nullptr;
    // This start value is also the search range: an enemy 100000 or more away is not found, and
    // the distance is then reported as 100000.
    float bestDist = 100000.0f;
    // Stopping at the first high slot relies on the list being ordered by Slot.
    for (ObjNode* node = gFirstNodePtr; node && node->Slot < COLLISION_SLOT_LIMIT; node = node->NextNode) {
        if (IsObjectDeleted(node) || !(node->CType & CTYPE_ENEMY))
            continue;
        const float d = CalcQuickDistance(point->x, point->z, node->Coord.x, node->Coord.z);
        if (d < bestDist) {
            bestDist = d;
            best = node;
        }
    }
    if (distance)
        *distance = bestDist;
    return best;
}
