// The enemy manager: counts against the difficulty's limits, creation of enemy
// skeletons, the collision, damage and death every kind shares, and the queries the
// weapons use.
#pragma once

#include "objects/ObjNode.h"
#include "toolbox/Q3Types.h"

#include <cstdint>

struct TerrainItemEntry;

enum : uint8_t {
    kEnemy_Rex = 0,
    kEnemy_Ptera = 1,
    kEnemy_Stego = 2,
    kEnemy_Tricer = 3,
    kEnemy_Diloph = 4,
};

inline constexpr int NUM_ENEMY_KINDS = 15;
inline constexpr int16_t ENEMY_SLOT = 510;

// Enemy node general-purpose fields.
inline float& EnemyRetargetTimer(ObjNode* node) { return node->SpecialF[0]; }
inline float& EnemyActionTimer(ObjNode* node) { return node->SpecialF[1]; }
inline float& EnemySpitTimer(ObjNode* node) { return node->SpecialF[2]; }

extern int16_t gNumEnemies;
extern int8_t gNumEnemiesOfKind[NUM_ENEMY_KINDS];

void InitEnemyManager();

// Whether one more enemy of the kind may be made for the item (bit 0 of its
// parameter 3 lifts the per-kind limit, never the overall one).
bool EnemyLimitsAllow(uint8_t kind, const TerrainItemEntry* item);
// Records a new enemy made for the item: its SourceItem and both counts.
void CountNewEnemy(ObjNode* enemy, TerrainItemEntry* item);

ObjNode* MakeEnemySkeleton(int16_t skeletonType, float x, float z);
void DeleteEnemy(ObjNode* theNode);

// Moves gCoord by gDelta and keeps the node's bottom on or above the terrain; true
// when it touched the ground.
bool MoveEnemyAndKeepAboveGround(ObjNode* theNode, float bottom);
// Collides with the mask and takes damage from what hurts enemies; true when killed.
// Ends with UpdateObject when the enemy lives.
bool DoEnemyCollisionDetect(ObjNode* theNode, uint32_t cType);
// Damage from a weapon; true when it killed the enemy.
bool EnemyGotHurt(ObjNode* theNode, float damage);

// Nearest enemy in the object list in front of the scenery slots, or null; its
// planar distance in *distance.
ObjNode* FindClosestEnemy(const TQ3Point3D* point, float* distance);
