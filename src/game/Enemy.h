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
inline ObjNode*& EnemyEnclosureNode(ObjNode* node) { return reinterpret_cast<ObjNode*&>(node->SpecialPtr[3]); }

// Collision masks: terrain, hurts-enemy objects, solid obstacles and triggers; the
// walkers' mask also names a bit no object carries.
inline constexpr uint32_t ENEMY_FLYING_COLLISION_MASK = 0x180A0;
inline constexpr uint32_t ENEMY_COLLISION_MASK = 0x188A0;
inline constexpr float ENEMY_GRAVITY = 1400.0f;

extern int16_t gNumEnemies;
extern int8_t gNumEnemiesOfKind[NUM_ENEMY_KINDS];

void InitEnemyManager();

// Whether one more enemy of the kind may be made for the item (bit 0 of its
// parameter 3 lifts the per-kind limit, never the overall one).
bool EnemyLimitsAllow(uint8_t kind, const TerrainItemEntry* item);
// Records a new enemy made for the item: its SourceItem and both counts.
void CountNewEnemy(ObjNode* enemy, TerrainItemEntry* item);

ObjNode* MakeEnemySkeleton(int16_t skeletonType, float x, float z);

// What the creation of every enemy kind shares.
struct EnemyBody {
    uint8_t kind;
    int16_t skeletonType;
    uint8_t firstAnim;
    ObjNodeMoveCall move;
    float health, damage;
    float scale;  // the bounding sphere grows with it
    float lift;   // how far above the ground it starts
    int16_t top, bottom, side;  // collision bounds, +-side along x and z
    float targetRange;          // of the first TargetOffset
    float shadowX, shadowZ;
};
// The enemy skeleton with the body's values, counted for the item (null for none).
// The caller has checked the limits.
ObjNode* MakeEnemy(const EnemyBody& body, TerrainItemEntry* item, float x, float z);
void DeleteEnemy(ObjNode* theNode);

// Moves gCoord by gDelta and keeps the node's bottom on or above the terrain; true
// when it touched the ground.
bool MoveEnemyAndKeepAboveGround(ObjNode* theNode, float bottom);
// Collides with the mask and takes damage from what hurts enemies; true when killed.
// Ends with UpdateObject when the enemy lives.
bool DoEnemyCollisionDetect(ObjNode* theNode, uint32_t cType);
// Damage from a weapon; true when it killed the enemy.
bool EnemyGotHurt(ObjNode* theNode, float damage);

// The common move routine: deletes the enemy once its item has left the tracked area,
// otherwise runs the handler of its active animation (none past the table's end).
using EnemyAnimHandler = void (*)(ObjNode*);
void MoveEnemyByAnim(ObjNode* theNode, const EnemyAnimHandler* handlers, int numHandlers);

// Planar distances to the player from the enemy being moved (gCoord): from its aim
// point (its x, z plus TargetOffset) and from its own x, z.
float EnemyAimDistanceToPlayer(const ObjNode* theNode);
float EnemyDistanceToPlayer();
// Scale on every axis, with the node's transform.
void SetEnemyScale(ObjNode* theNode, float scale);
// gDelta's x and z: speed along the node's heading.
void SetEnemyHeadingVelocity(const ObjNode* theNode, float speed);
// A walker's step: turns toward the player (aiming with TargetOffset) at the turn
// speed, moves at the speed along its heading under gravity and stays on the ground.
// Returns the remaining heading difference.
float WalkTowardPlayer(ObjNode* theNode, float turnSpeed, float speed);
// RetargetTimer runs; past the period a new TargetOffset in the range, and true.
bool RetargetAfter(ObjNode* theNode, float period, float range);
// A thrown thing (rock, venom) that hurts the player it touches.
void ArmEnemyMissile(ObjNode* missile, float damage, int16_t halfSize);

// The adders of the terrain-item table, one per kind; false when a limit is reached.
bool AddRex(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddPtera(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddStego(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddTricer(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddDiloph(TerrainItemEntry* item, int32_t x, int32_t z);

// A horned herbivore held by an enclosure: no item and no limit applies; it breaks
// out (BreakEnclosure) when the player comes near.
ObjNode* MakeCagedTricer(ObjNode* enclosure, float x, float z);

// The pterosaur's rock and the spitter's venom glob.
void MoveRock(ObjNode* theNode);
void MoveVenom(ObjNode* theNode);

// Nearest enemy in the object list in front of the scenery slots, or null; its
// planar distance in *distance.
ObjNode* FindClosestEnemy(const TQ3Point3D* point, float* distance);
