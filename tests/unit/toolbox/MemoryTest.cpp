/*
 * Allocates, measures and disposes of handles and pointers, and compares the manager's live block
 * and byte counters before and after. Those counters are shared by the whole process, so the tests
 * take their own baseline and dispose of what they allocate. A disposed block is first held in
 * quarantine, where a second disposal is recognised as a double free. Once ReleaseQuarantine has
 * returned it to the host heap, the same address is reported as corrupted instead.
 */
#include "toolbox/Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <stdexcept>

using namespace Mirel::Memory;

namespace {

// The byte counter includes one header for each block, so an empty handle still adds kHeader
// bytes.
constexpr int kHeader = sizeof(MemBlockHeader);

// Accepts anything derived from std::exception and compares only the text, so a test that cares
// about the exception type needs its own EXPECT_THROW.
template <typename F>
void ExpectError(F&& f, const char* message)
{
    try {
        f();
        FAIL() << "expected \"" << message << "\"";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

}  // namespace

TEST(Memory, ZeroSizedHandleIsValidAndCounted)
{
    int blocks = GetLiveBlockCount(), bytes = GetLiveByteCount();
    Handle h = NewHandle(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_EQ(GetLiveBlockCount(), blocks + 1);
    EXPECT_EQ(GetLiveByteCount(), bytes + kHeader);
    DisposeHandle(h);
    EXPECT_EQ(GetLiveBlockCount(), blocks);
    EXPECT_EQ(GetLiveByteCount(), bytes);
}

TEST(Memory, NegativeSizesAreRefusedWithoutCounting)
{
    int blocks = GetLiveBlockCount(), bytes = GetLiveByteCount();
    ExpectError([] { NewHandle(-1); }, "trying to alloc negative size handle");
    ExpectError([] { NewHandleClear(-1); }, "trying to alloc negative size handle");
    ExpectError([] { NewPtr(-1); }, "trying to NewPtr negative size");
    ExpectError([] { NewPtrClear(-1); }, "trying to NewPtr negative size");
    EXPECT_THROW(NewHandle(-1), std::invalid_argument);
    EXPECT_EQ(GetLiveBlockCount(), blocks);
    EXPECT_EQ(GetLiveByteCount(), bytes);
}

TEST(Memory, ClearedBlocksAreZeroAndHandleAddressesItsHeader)
{
    Handle h = NewHandleClear(100);
    EXPECT_EQ(GetHandleSize(h), 100);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ((*h)[i], 0);
    // The master pointer sits inside the header, directly before the data.
    MemBlockHeader* header = GetHandleHeader(h);
    EXPECT_EQ(reinterpret_cast<char*>(header) + kHeader, *h);
    EXPECT_EQ(header->magic, kBlockLive);
    DisposeHandle(h);

    Ptr p = NewPtrClear(33);
    EXPECT_EQ(GetPtrSize(p), 33);
    EXPECT_EQ(std::memcmp(p, std::string(33, '\0').data(), 33), 0);
    DisposePtr(p);
}

TEST(Memory, StatisticsFollowAllocationAndDisposal)
{
    int blocks = GetLiveBlockCount(), bytes = GetLiveByteCount();
    // The sizes add up to 10 + 20 + 30 = 60 bytes, and handles and pointers share the same two
    // counters.
    Handle a = NewHandle(10);
    Ptr b = NewPtr(20);
    Handle c = NewHandleClear(30);
    EXPECT_EQ(GetLiveBlockCount(), blocks + 3);
    EXPECT_EQ(GetLiveByteCount(), bytes + 60 + 3 * kHeader);
    DisposeHandle(a);
    DisposePtr(b);
    DisposeHandle(c);
    EXPECT_EQ(GetLiveBlockCount(), blocks);
    EXPECT_EQ(GetLiveByteCount(), bytes);
}

TEST(Memory, SecondDisposalIsCaughtAsDoubleFree)
{
    Handle h = NewHandle(8);
    DisposeHandle(h);
    // Taken after the valid disposal, so a refused second one that still lowered the count would
    // show.
    int blocks = GetLiveBlockCount();
    ExpectError([&] { DisposeHandle(h); }, "ptr/handle double free?");
    ExpectError([&] { GetHandleSize(h); }, "ptr/handle double free?");
    EXPECT_EQ(GetLiveBlockCount(), blocks);

    Ptr p = NewPtr(8);
    DisposePtr(p);
    ExpectError([&] { DisposePtr(p); }, "ptr/handle double free?");
    ExpectError([&] { GetPtrSize(p); }, "ptr/handle double free?");
}

TEST(Memory, ReleasedQuarantineGoesBackToTheHostHeap)
{
    // Bytes in use, mmapped blocks included (a large block is one); zero in the
    // sanitizer build, whose allocator keeps its own books.
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        // Converted to signed before adding, because the callers subtract two readings and the
        // difference may be negative.
        return (long long)info.uordblks + (long long)info.hblkhd;
    };
    constexpr int kSize = 4 << 20;
    // Blocks quarantined by earlier tests must go before the baseline is read; otherwise the later
    // release would free them too and distort the difference.
    ReleaseQuarantine();
    const long long before = heapInUse();
    Ptr p = NewPtr(kSize);
    DisposePtr(p);
    if (before != 0) {
        EXPECT_GE(heapInUse() - before, kSize);  // held to catch a second disposal
    }
    ReleaseQuarantine();
    if (before != 0) {
        // The allowance of 65536 bytes absorbs small heap changes, yet a block of 4194304 bytes
        // that was still held would exceed it.
        EXPECT_LT(heapInUse() - before, 64 * 1024);
    }
    // Given back, the block is no longer known, and its memory is not read.
    ExpectError([&] { DisposePtr(p); }, "corrupted ptr/handle");
}

TEST(Memory, OverwrittenHeaderIsCorruptAndLeftAlone)
{
    Handle h = NewHandle(8);
    MemBlockHeader* header = GetHandleHeader(h);
    header->magic = 0x12345678;
    int blocks = GetLiveBlockCount();
    ExpectError([&] { DisposeHandle(h); }, "corrupted ptr/handle");
    ExpectError([&] { GetHandleSize(h); }, "corrupted ptr/handle");
    EXPECT_EQ(header->magic, 0x12345678u);
    EXPECT_EQ(GetLiveBlockCount(), blocks);
    // With the mark restored the block is valid again and can be disposed of; otherwise it would
    // stay in the live counts.
    header->magic = kBlockLive;
    DisposeHandle(h);
}

TEST(Memory, ForeignAddressesAreCorruptWithoutBeingRead)
{
    // Memory the manager never handed out: the check must not read in front of it
    // (the sanitizer build would flag a read before this array).
    static char foreign[64];
    ExpectError([] { DisposePtr(foreign); }, "corrupted ptr/handle");
    ExpectError([] { GetPtrSize(foreign); }, "corrupted ptr/handle");
}

TEST(Memory, NullsAreIgnoredByDisposal)
{
    int blocks = GetLiveBlockCount(), bytes = GetLiveByteCount();
    DisposeHandle(nullptr);
    DisposePtr(nullptr);
    Handle h = NewHandle(4);
    // Kept so that the handle can be repaired below. While its master pointer is null, disposal
    // does nothing and the block remains counted.
    Ptr saved = *h;
    *h = nullptr;  // a handle whose master pointer is null is left alone
    DisposeHandle(h);
    EXPECT_EQ(GetLiveBlockCount(), blocks + 1);
    *h = saved;
    DisposeHandle(h);
    EXPECT_EQ(GetLiveBlockCount(), blocks);
    EXPECT_EQ(GetLiveByteCount(), bytes);
}

TEST(Memory, PtrToHandCases)
{
    // A null source is accepted with length 0 and gives a real empty handle, but with length 5 it
    // is a paramErr.
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(nullptr, &h, 0), noErr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);

    EXPECT_EQ(PtrToHand(nullptr, &h, 5), paramErr);
    EXPECT_EQ(PtrToHand("abc", nullptr, 3), paramErr);
    EXPECT_EQ(PtrToHand("abc", &h, -1), paramErr);

    EXPECT_EQ(PtrToHand("abc", &h, 3), noErr);
    EXPECT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);
    DisposeHandle(h);
}

TEST(Memory, UnsupportedCallsRaiseAndLeaveTheHandle)
{
    Handle h = NewHandleClear(16);
    // The refused resize must leave the block intact: its size is still 16 and the disposal at the
    // end still works.
    EXPECT_THROW(SetHandleSize(h, 32), std::runtime_error);
    EXPECT_EQ(GetHandleSize(h), 16);
    char a[4] = {}, b[4] = {};
    EXPECT_THROW(BlockMoveData(a, b, 4), std::runtime_error);
    DisposeHandle(h);
}
