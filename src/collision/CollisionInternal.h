// Shared by the collision queries: who counts as a target, and filling the list.
#pragma once

#include "collision/Collision.h"

// What a query does when a record would not fit into the list.
enum class CollisionListFull {
    Fatal,  // mover queries: a fatal alert
    Drop,   // point and triangle queries: the first MAX_COLLISIONS records are kept
};

// Empties the list for a new query.
void BeginCollisionQuery(CollisionListFull whenFull);

// Appends a record, or handles a full list as the current query says.
void AddCollisionRecord(uint8_t type, uint16_t sides, ObjNode* target, float planeY = 0.0f);

// A node the mover can hit: solid or touchable on some face, sharing a type bit with
// the mask, not switched off, neither the mover itself nor its chain node. The caller
// stops scanning at COLLISION_SLOT_LIMIT.
inline bool IsCollisionTarget(const ObjNode* target, const ObjNode* mover, uint32_t cType)
{
    return target->CBits != 0 && (target->CType & cType) != 0 && !(target->StatusBits & STATUS_NO_COLLISION) &&
           target != mover && (mover == nullptr || target != mover->ChainNode);
}
