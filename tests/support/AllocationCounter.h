// Counts heap allocations by replacing the global operator new and delete. Include it
// in exactly one file of a test binary; count while gCountingAllocations is set.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Whether AddressSanitizer owns malloc in this build (the C allocation functions can
// then not be replaced): GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define GORVALIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GORVALIX_UNDER_ASAN 1
#endif
#endif
#ifndef GORVALIX_UNDER_ASAN
#define GORVALIX_UNDER_ASAN 0
#endif

namespace {
std::atomic<long> gHeapAllocations{0};
std::atomic<bool> gCountingAllocations{false};

// Out of line so that the compiler does not pair a free with an inlined new.
[[gnu::noinline]] void ReleaseBlock(void* p)
{
    std::free(p);
}

void CountAllocation()
{
    if (gCountingAllocations.load(std::memory_order_relaxed))
        gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void* operator new(std::size_t size)
{
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    CountAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept
{
    ReleaseBlock(p);
}
void operator delete[](void* p) noexcept
{
    ReleaseBlock(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    ReleaseBlock(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    ReleaseBlock(p);
}
