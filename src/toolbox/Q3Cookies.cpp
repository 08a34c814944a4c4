/*
 * Keeps a header directly in front of each payload and finds it again by stepping back one header
 * from the payload address. Disposal, copying, capacity queries and reallocation of an existing
 * block go through __Q3GetCookie first. Growth is built from allocate, copy and dispose, so it can
 * move the array and callers must keep the returned address.
 */
#include "toolbox/Q3Cookies.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

TQ3CookieHeader* HeaderOf(const void* payload)
{
    return const_cast<TQ3CookieHeader*>(static_cast<const TQ3CookieHeader*>(payload) - 1);
}

// Stopping at half the size_t range keeps the added header from wrapping the sum to a small
// number.
size_t CheckedBlockSize(size_t payloadSize)
{
    if (payloadSize > std::numeric_limits<size_t>::max() / 2 - sizeof(TQ3CookieHeader))
        throw std::runtime_error("__Q3Alloc: block too large");
    return payloadSize + sizeof(TQ3CookieHeader);
}

}  // namespace

void* __Q3Alloc(size_t payloadSize, uint32_t cookie)
{
    size_t blockSize = CheckedBlockSize(payloadSize);
    auto* header = static_cast<TQ3CookieHeader*>(std::calloc(1, blockSize));
    if (!header)
        throw std::bad_alloc();
    header->cookie = cookie;
    header->blockSize = blockSize;
    return header + 1;
}

TQ3CookieHeader* __Q3GetCookie(const void* payload, uint32_t expectedCookie)
{
    if (!payload)
        throw std::runtime_error("__Q3GetCookie: got null pointer");
    TQ3CookieHeader* header = HeaderOf(payload);
    if (header->cookie != expectedCookie)
        throw std::runtime_error("__Q3GetCookie: incorrect cookie");
    return header;
}

void __Q3Dispose(void* payload, uint32_t cookie)
{
    TQ3CookieHeader* header = __Q3GetCookie(payload, cookie);
    // Wipe the block so a stale pointer reads zeros and a dead cookie, not old data.
    std::memset(header, 0, size_t(header->blockSize));
    // Has to follow the wipe, which would otherwise zero the dead cookie too.
    header->cookie = kQ3CookieDead;
    std::free(header);
}

// The length comes from the header. Pointers stored inside the payload are copied as they are, so
// both blocks then refer to the same targets.
void* __Q3Copy(const void* payload, uint32_t cookie)
{
    if (!payload)
        return nullptr;
    TQ3CookieHeader* header = __Q3GetCookie(payload, cookie);
    auto* copy = static_cast<TQ3CookieHeader*>(std::malloc(size_t(header->blockSize)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, header, size_t(header->blockSize));
    return copy + 1;
}

size_t __Q3GetPayloadCapacity(const void* payload, uint32_t cookie)
{
    return size_t(__Q3GetCookie(payload, cookie)->blockSize) - sizeof(TQ3CookieHeader);
}

void* __Q3Realloc(void* payload, size_t newPayloadSize, uint32_t cookie)
{
    if (!payload)
        return __Q3Alloc(newPayloadSize, cookie);
    size_t oldPayloadSize = __Q3GetPayloadCapacity(payload, cookie);
    // The new block is obtained before the old one is released, so if the allocation throws, the
    // caller's array is still intact.
    void* fresh = __Q3Alloc(newPayloadSize, cookie);
    std::memcpy(fresh, payload, oldPayloadSize < newPayloadSize ? oldPayloadSize : newPayloadSize);
    __Q3Dispose(payload, cookie);
    return fresh;
}

void* __Q3GrowArray(void* array, size_t elementSize, int32_t newCount, uint32_t cookie)
{
    if (newCount <= 0 || elementSize == 0)
        throw std::runtime_error("__Q3GrowArray: bad element count");
    if (!array)
        return __Q3Alloc(2 * elementSize, cookie);
    size_t capacity = __Q3GetPayloadCapacity(array, cookie);
    // The strict comparison grows the array already when newCount would exactly fill it. With
    // 12-byte elements the first block has 24 bytes; count 2 needs 24, so it becomes 48; count 3
    // needs 36 and stays; count 4 needs 48, so it becomes 96.
    if (size_t(newCount) * elementSize < capacity)
        return array;
    if (size_t(newCount) > std::numeric_limits<size_t>::max() / 4 / elementSize)
        throw std::runtime_error("__Q3Alloc: block too large");
    return __Q3Realloc(array, 2 * size_t(newCount) * elementSize, cookie);
}
