/*
 * Hands out handles and pointers as single malloc blocks fronted by a header, and remembers the
 * header addresses it has issued. Allocate enters a block in the live set; disposals, size queries
 * and header lookups step back from the caller's address to the header and check that address
 * before reading its fields. Release moves a block from the live set into a ring of recently dead
 * ones, where it stays until its slot is reused or the quarantine is emptied.
 */
#include "toolbox/Memory.h"

#include "toolbox/Toolbox.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace Mirel::Memory {
namespace {

constexpr int64_t kHeaderSize = sizeof(MemBlockHeader);

// Released blocks wait here, marked 'DEAD', before their memory goes back to the
// host heap, so that a second disposal of a recent block meets the 'DEAD' check.
// Headers are only ever read while they are live or quarantined: a pointer we do not
// know is reported as corrupted without touching the memory behind it.
constexpr size_t kQuarantineSize = 256;

// Both containers hold addresses only, so membership of an arbitrary pointer can be tested without
// dereferencing it.
struct BlockRegistry {
    std::unordered_set<const MemBlockHeader*> live;
    std::array<MemBlockHeader*, kQuarantineSize> quarantine{};
    // Slot the next release will overwrite; once the ring has filled, it holds the oldest dead
    // block.
    size_t quarantineNext = 0;
    int64_t liveBlockCount = 0;
    // Includes the headers: where a header takes 32 bytes, a 100-byte block counts as 132.
    int64_t liveByteCount = 0;

    bool IsQuarantined(const MemBlockHeader* h) const
    {
        for (auto* q : quarantine)
            if (q == h)
                return true;
        return false;
    }

    ~BlockRegistry()
    {
        for (auto* q : quarantine)
            std::free(q);
    }
};

BlockRegistry& Registry()
{
    // Built on the first call, so allocations made while other static objects are being
    // constructed already find it ready.
    static BlockRegistry registry;
    return registry;
}

MemBlockHeader* HeaderFromData(const void* data)
{
    return reinterpret_cast<MemBlockHeader*>(const_cast<char*>(static_cast<const char*>(data)) - kHeaderSize);
}

// A handle points into the header, at masterPtr, not at its start. With two 4-byte fields before
// it, the header begins 8 bytes lower.
MemBlockHeader* HeaderFromHandle(Handle h)
{
    return reinterpret_cast<MemBlockHeader*>(reinterpret_cast<char*>(h) - offsetof(MemBlockHeader, masterPtr));
}

// The set lookup must come before the magic test, because only a known address may be read.
// Release erases the entry before stamping kBlockDead, so a live entry with a different magic has
// had its header overwritten.
void Validate(const MemBlockHeader* header)
{
    auto& reg = Registry();
    if (reg.live.count(header)) {
        if (header->magic == kBlockLive)
            return;
        if (header->magic == kBlockDead)
            throw std::runtime_error("ptr/handle double free?");
        throw std::runtime_error("corrupted ptr/handle");
    }
    if (reg.IsQuarantined(header))
        throw std::runtime_error("ptr/handle double free?");
    throw std::runtime_error("corrupted ptr/handle");
}

MemBlockHeader* Allocate(Size size, bool clear, const char* negativeMessage)
{
    if (size < 0)
        throw std::invalid_argument(negativeMessage);

    // kHeaderSize is 64-bit, so the sum cannot overflow even for the largest Size. Size 0 still
    // gets a header and a non-null data address.
    void* raw = std::malloc(size_t(kHeaderSize + size));
    if (!raw)
        throw std::bad_alloc();

    auto& reg = Registry();
    auto* header = static_cast<MemBlockHeader*>(raw);
    // Growing the set can itself run out of memory. The counters are raised only after the
    // insertion, so a failure leaves them unchanged.
    try {
        reg.live.insert(header);
    } catch (...) {
        std::free(raw);
        throw;
    }
    reg.liveByteCount += size + kHeaderSize;
    reg.liveBlockCount += 1;

    header->magic = kBlockLive;
    header->size = size;
    header->masterPtr = reinterpret_cast<char*>(header) + kHeaderSize;
    header->resourceLink = nullptr;
    if (clear)
        std::memset(header->masterPtr, 0, size_t(size));
    return header;
}

void Release(MemBlockHeader* header)
{
    Validate(header);
    auto& reg = Registry();
    reg.liveBlockCount -= 1;
    // Must run before size is zeroed below, or the byte count would drop by the header alone.
    reg.liveByteCount -= header->size + kHeaderSize;
    reg.live.erase(header);

    header->masterPtr = nullptr;
    header->resourceLink = nullptr;
    header->magic = kBlockDead;
    header->size = 0;

    // Frees the block that entered this slot 256 releases ago; a slot not yet used holds null,
    // which free ignores. The index wraps from 255 to 0.
    std::free(reg.quarantine[reg.quarantineNext]);
    reg.quarantine[reg.quarantineNext] = header;
    reg.quarantineNext = (reg.quarantineNext + 1) % kQuarantineSize;
}

}  // namespace

MemBlockHeader* GetHandleHeader(Handle h)
{
    if (!h)
        return nullptr;
    MemBlockHeader* header = HeaderFromHandle(h);
    Validate(header);
    if (!header->masterPtr)
        return nullptr;
    return header;
}

void ReleaseQuarantine()
{
    auto& reg = Registry();
    // Each slot is cleared after freeing because Release and the registry's destructor free
    // whatever the slots still hold.
    for (auto*& q : reg.quarantine) {
        std::free(q);
        q = nullptr;
    }
    reg.quarantineNext = 0;
}

int32_t GetLiveBlockCount() { return int32_t(Registry().liveBlockCount); }
int32_t GetLiveByteCount() { return int32_t(Registry().liveByteCount); }

}  // namespace Mirel::Memory

using namespace Mirel::Memory;

Handle NewHandle(Size size)
{
    return &Allocate(size, false, "trying to alloc negative size handle")->masterPtr;
}

Handle NewHandleClear(Size size)
{
    return &Allocate(size, true, "trying to alloc negative size handle")->masterPtr;
}

Handle TempNewHandle(Size size, OSErr* err)
{
    Handle h = NewHandle(size);
    // Written only on success: a failed allocation leaves NewHandle as an exception and err
    // untouched.
    if (err)
        *err = noErr;
    return h;
}

Ptr NewPtr(Size size)
{
    return Allocate(size, false, "trying to NewPtr negative size")->masterPtr;
}

Ptr NewPtrClear(Size size)
{
    return Allocate(size, true, "trying to NewPtr negative size")->masterPtr;
}

void DisposeHandle(Handle h)
{
    if (!h)
        return;
    MemBlockHeader* header = HeaderFromHandle(h);
    Validate(header);
    // Reached only by live blocks, since Validate throws for disposed ones. A live handle whose
    // master pointer was set to null is left alone.
    if (!header->masterPtr)
        return;
    Release(header);
}

void DisposePtr(Ptr p)
{
    if (!p)
        return;
    Release(HeaderFromData(p));
}

// Null gets no early return here, unlike in DisposeHandle, so callers must pass an actual handle.
Size GetHandleSize(Handle h)
{
    MemBlockHeader* header = HeaderFromHandle(h);
    Validate(header);
    return header->size;
}

Size GetPtrSize(Ptr p)
{
    MemBlockHeader* header = HeaderFromData(p);
    Validate(header);
    return header->size;
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, Size size)
{
    // A null source is accepted for size 0 and yields an empty handle. On paramErr, *dstHndl keeps
    // its old value.
    if (!dstHndl || size < 0 || (!srcPtr && size > 0))
        return paramErr;
    Handle h = NewHandle(size);
    if (!h)
        return memFullErr;
    if (size > 0)
        std::memcpy(*h, srcPtr, size_t(size));
    *dstHndl = h;
    return noErr;
}

void BlockMove(const void* src, void* dst, Size count)
{
    if (count > 0)
        std::memcpy(dst, src, size_t(count));
}

void SetHandleSize(Handle, Size)
{
    ReportUnimplemented("SetHandleSize", "", 2);
}

void BlockMoveData(const void*, void*, Size)
{
    ReportUnimplemented("BlockMoveData", "", 2);
}
