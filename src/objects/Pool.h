// Fixed-capacity set of integer indices with a free list and a used list, both
// doubly linked through one link array. Used for the object-node records and the
// explosion shards. Every operation checks its invariants with assertions.
#pragma once

#include <cstdint>

struct PoolList {
    int32_t head;  // -1 when the list is empty
    int32_t tail;
};

struct PoolNode {
    int32_t prev;  // -1 for none
    int32_t next;
};

struct Pool {
    int32_t capacity;
    int32_t allocated;  // number of used indices
    PoolList freeList;
    PoolList usedList;
    PoolNode* nodes;   // capacity link records
    uint8_t* isUsed;   // capacity flags, 1 exactly for the indices of usedList
};

Pool* Pool_New(int32_t capacity);
void Pool_Free(Pool* pool);  // null is ignored
void Pool_Reset(Pool* pool);

// Next free index, or -1 when the pool is full. Indices are reused in the order
// they were released.
int32_t Pool_AllocateIndex(Pool* pool);
void Pool_ReleaseIndex(Pool* pool, int32_t index);

int Pool_IsUsed(const Pool* pool, int32_t index);
int32_t Pool_Size(const Pool* pool);
bool Pool_IsEmpty(const Pool* pool);
int32_t Pool_First(const Pool* pool);  // iteration in allocation order
int32_t Pool_Next(const Pool* pool, int32_t index);
int32_t Pool_Prev(const Pool* pool, int32_t index);

void Pool_TestConsistency(const Pool* pool);

void PoolList_Insert(PoolList* list, PoolNode* nodes, int32_t newIndex, int32_t afterIndex);
void PoolList_Unlink(PoolList* list, PoolNode* nodes, int32_t index);
