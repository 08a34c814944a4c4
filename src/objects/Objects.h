// The object manager: the slot-ordered list of live nodes, node memory from a
// 1024-record pool (then the heap), delayed release through two deletion queues,
// the per-frame move and draw passes and the per-node helpers of the movers.
#pragma once

#include "objects/ObjNode.h"
#include "objects/Pool.h"

struct QD3DViewInfo;

inline constexpr int32_t OBJ_NODE_POOL_SIZE = 1024;
inline constexpr int32_t OBJ_DEL_Q_SIZE = 1024;
inline constexpr uint32_t OBJNODE_DELETED_CTYPE = 0xDEADBEEF;

extern ObjNode gObjNodeMemory[OBJ_NODE_POOL_SIZE];
extern Pool* gObjNodePool;
extern ObjNode* gFirstNodePtr;
extern ObjNode* gNextNode;

// Working copies of the node being moved.
extern TQ3Point3D gCoord;
extern TQ3Vector3D gDelta;

void InitObjectManager();
ObjNode* MakeNewObject(NewObjectDefinition* newObjDef);
void DeleteObject(ObjNode* theNode);
void DeleteAllObjects();
void DisposeObjNodeMemory(ObjNode* node);
// Releases the nodes of both deletion queues now.
void FlushObjectDeleteQueues();
// Number of nodes waiting in the deletion queues (for diagnostics and tests).
int32_t GetPendingObjectDeletions();

void MoveObjects();
void DrawObjects(QD3DViewInfo* view);

void UpdateObjectTransforms(ObjNode* theNode);
void GetObjectInfo(ObjNode* theNode);
void UpdateObject(ObjNode* theNode);

void SetObjectCollisionBounds(ObjNode* theNode, int16_t top, int16_t bottom, int16_t left, int16_t right,
                              int16_t front, int16_t back);
void CalcObjectBoxFromNode(ObjNode* theNode);
void CalcObjectBoxFromGlobal(ObjNode* theNode);
void KeepOldCollisionBoxes(ObjNode* theNode);

void SetObjectTransparency(ObjNode* theNode, float alpha);
void SetRandomTargetOffset(ObjNode* theNode, float range);

// Move routine of terrain-placed scenery: deletes the node once its terrain item
// has scrolled out of range.
void MoveStaticObject(ObjNode* theNode);

inline bool IsObjectDeleted(const ObjNode* theNode)
{
    return theNode->CType == OBJNODE_DELETED_CTYPE;
}
