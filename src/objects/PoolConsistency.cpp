#include "objects/Pool.h"

#include "app/Alerts.h"
#include "toolbox/Memory.h"

// Walks both lists in both directions with one marker byte per index: 1 for free,
// 2 for used. A corrupted link that points outside the pool is reported before it
// is followed.
void Pool_TestConsistency(const Pool* pool)
{
    // Released on every exit, also when an assertion unwinds.
    struct Markers {
        uint8_t* bytes;
        ~Markers() { DisposePtr(reinterpret_cast<Ptr>(bytes)); }
    } owner{reinterpret_cast<uint8_t*>(NewPtrClear(pool->capacity))};
    uint8_t* markers = owner.bytes;
    GAME_ASSERT(markers);

    auto inRange = [pool](int32_t i) { return i < pool->capacity; };

    int32_t numFree = 0;
    for (int32_t i = pool->freeList.head; i >= 0; i = pool->nodes[i].next) {
        GAME_ASSERT(inRange(i));
        GAME_ASSERT_AT(!markers[i], 229);
        GAME_ASSERT_AT(!pool->isUsed[i], 230);
        markers[i] = 1;
        numFree++;
    }
    int32_t walked = 0;
    for (int32_t i = pool->freeList.tail; i >= 0; i = pool->nodes[i].prev) {
        GAME_ASSERT(inRange(i));
        GAME_ASSERT_AT(markers[i] == 1, 237);
        // More steps than free indices means the backward links loop.
        GAME_ASSERT_MESSAGE_AT(++walked <= numFree, "markers[i] == 1", 237);
    }

    int32_t n = 0;
    for (int32_t i = pool->usedList.head; i >= 0; i = pool->nodes[i].next) {
        GAME_ASSERT(inRange(i));
        GAME_ASSERT_AT(!markers[i], 244);
        GAME_ASSERT_AT(pool->isUsed[i], 245);
        markers[i] = 2;
        n++;
    }
    GAME_ASSERT_AT(n == pool->allocated, 249);

    n = 0;
    for (int32_t i = pool->usedList.tail; i >= 0; i = pool->nodes[i].prev) {
        GAME_ASSERT(inRange(i));
        GAME_ASSERT_AT(markers[i] == 2, 255);
        n++;
        // A backward cycle among used indices would otherwise never end.
        GAME_ASSERT_MESSAGE_AT(n <= pool->allocated, "n == pool->allocated", 258);
    }
    GAME_ASSERT_AT(n == pool->allocated, 258);

    for (int32_t i = 0; i < pool->capacity; i++)
        GAME_ASSERT_AT(markers[i] != 0, 263);
}
