/*
 * Links and unlinks entries of index-based doubly linked lists, with -1 as the end marker. Several
 * lists can share one node array, so the caller must pass the list that really holds the index.
 */
#include "objects/Pool.h"

#include "app/Alerts.h"

void PoolList_Unlink(PoolList* list, PoolNode* nodes, int32_t index)
{
    GAME_ASSERT_AT(index >= 0, 30);

    PoolNode& node = nodes[index];
    if (node.prev >= 0)
        nodes[node.prev].next = node.next;
    if (node.next >= 0)
        nodes[node.next].prev = node.prev;
    if (list->head == index)
        list->head = node.next;
    if (list->tail == index)
        list->tail = node.prev;
    // PoolList_Insert asserts cleared links when it fills an empty list.
    node.prev = -1;
    node.next = -1;
}

void PoolList_Insert(PoolList* list, PoolNode* nodes, int32_t newIndex, int32_t afterIndex)
{
    // A negative afterIndex is accepted for an empty list only; it does not prepend.
    if (afterIndex < 0) {
        // Into an empty list.
        GAME_ASSERT_AT(list->head < 0, 54);
        GAME_ASSERT_AT(list->tail < 0, 55);
        GAME_ASSERT_AT(nodes[newIndex].prev < 0, 56);
        GAME_ASSERT_AT(nodes[newIndex].next < 0, 57);
        list->head = newIndex;
        list->tail = newIndex;
        return;
    }

    GAME_ASSERT_AT(list->head >= 0, 64);
    GAME_ASSERT_AT(list->tail >= 0, 65);

    // Read before the link is overwritten, or the rest of the list would be lost.
    int32_t oldNext = nodes[afterIndex].next;
    nodes[newIndex].prev = afterIndex;
    nodes[newIndex].next = oldNext;
    nodes[afterIndex].next = newIndex;

    if (oldNext >= 0) {
        GAME_ASSERT_AT(list->tail != afterIndex, 76);
        nodes[oldNext].prev = newIndex;
    } else {
        GAME_ASSERT_AT(oldNext < 0, 82);
        list->tail = newIndex;
    }
}
