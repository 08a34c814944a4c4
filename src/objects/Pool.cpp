/*
 * Hands out integer indices by moving them between a free list and a used list that share one link
 * array. An index is in exactly one list at a time, and isUsed mirrors which one. Allocation takes
 * the free head and appends it to the used tail, while release appends to the free tail, so both
 * operations take constant time.
 */
#include "objects/Pool.h"

#include "app/Alerts.h"
#include "toolbox/Memory.h"

Pool* Pool_New(int32_t capacity)
{
    GAME_ASSERT(capacity > 0);
    auto* pool = reinterpret_cast<Pool*>(NewPtrClear(sizeof(Pool)));
    GAME_ASSERT(pool);
    pool->nodes = reinterpret_cast<PoolNode*>(NewPtrClear(Size(sizeof(PoolNode)) * capacity));
    pool->isUsed = reinterpret_cast<uint8_t*>(NewPtrClear(capacity));
    GAME_ASSERT(pool->nodes && pool->isUsed);
    // Pool_Reset reads the capacity to build the links, so it is set first.
    pool->capacity = capacity;
    Pool_Reset(pool);
    return pool;
}

void Pool_Free(Pool* pool)
{
    if (!pool)
        return;
    DisposePtr(reinterpret_cast<Ptr>(pool->nodes));
    DisposePtr(reinterpret_cast<Ptr>(pool->isUsed));
    DisposePtr(reinterpret_cast<Ptr>(pool));
}

// Puts all indices back on the free list in ascending order. With capacity 3 the next links become
// 1, 2, -1 and the prev links -1, 0, 1.
void Pool_Reset(Pool* pool)
{
    pool->allocated = 0;
    for (int32_t i = 0; i < pool->capacity; i++) {
        pool->nodes[i].prev = i - 1;
        pool->nodes[i].next = i + 1;
        pool->isUsed[i] = 0;
    }
    pool->nodes[pool->capacity - 1].next = -1;
    pool->freeList = PoolList{0, pool->capacity - 1};
    pool->usedList = PoolList{-1, -1};
    Pool_TestConsistency(pool);
}

int32_t Pool_AllocateIndex(Pool* pool)
{
    if (pool->allocated >= pool->capacity)
        return -1;

    int32_t newIndex = pool->freeList.head;
    GAME_ASSERT_AT(newIndex >= 0, 184);

    PoolList_Unlink(&pool->freeList, pool->nodes, newIndex);
    // In an empty pool the tail is -1, which selects the empty-list case of PoolList_Insert.
    PoolList_Insert(&pool->usedList, pool->nodes, newIndex, pool->usedList.tail);

    GAME_ASSERT_AT(pool->usedList.tail == newIndex, 189);
    GAME_ASSERT_AT(!pool->isUsed[newIndex], 190);
    pool->isUsed[newIndex] = 1;
    pool->allocated++;
    return newIndex;
}

// With capacity 3, allocating 0 and 1 and then releasing 0 leaves the free list 2, 0, so 2 is
// handed out next.
void Pool_ReleaseIndex(Pool* pool, int32_t index)
{
    GAME_ASSERT_AT(index >= 0 && index < pool->capacity, 204);
    GAME_ASSERT_AT(pool->allocated > 0, 205);
    GAME_ASSERT_AT(pool->isUsed[index], 206);

    PoolList_Unlink(&pool->usedList, pool->nodes, index);
    PoolList_Insert(&pool->freeList, pool->nodes, index, pool->freeList.tail);
    pool->isUsed[index] = 0;
    pool->allocated--;

    GAME_ASSERT_AT(pool->freeList.tail == index, 214);
}

int Pool_IsUsed(const Pool* pool, int32_t index)
{
    GAME_ASSERT(index >= 0 && index < pool->capacity);
    return pool->isUsed[index] ? 1 : 0;
}

int32_t Pool_Size(const Pool* pool)
{
    return pool->allocated;
}

bool Pool_IsEmpty(const Pool* pool)
{
    return pool->allocated == 0;
}

int32_t Pool_First(const Pool* pool)
{
    return pool->usedList.head;
}

int32_t Pool_Prev(const Pool* pool, int32_t index)
{
    GAME_ASSERT_AT(index >= 0, 158);
    GAME_ASSERT_AT(index < pool->capacity, 159);
    return pool->nodes[index].prev;
}

// Follows the list the index is in now. Fetch the successor before releasing an index during a
// walk: afterwards it is the free tail and this returns -1.
int32_t Pool_Next(const Pool* pool, int32_t index)
{
    GAME_ASSERT_AT(index >= 0, 165);
    GAME_ASSERT_AT(index < pool->capacity, 166);
    return pool->nodes[index].next;
}
