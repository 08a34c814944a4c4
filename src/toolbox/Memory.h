// Memory Manager: non-moving handles and pointers behind a validating block header.
#pragma once

#include "toolbox/MacTypes.h"

namespace Mirel::Resources {
struct ResourceEntry;
}

namespace Mirel::Memory {

constexpr uint32_t kBlockLive = 0x4C495645;  // 'LIVE'
constexpr uint32_t kBlockDead = 0x44454144;  // 'DEAD'

// Every block is one host allocation: this header, then the data bytes.
// A Handle is the address of masterPtr; a Ptr is the data address.
struct alignas(16) MemBlockHeader {
    uint32_t magic;
    int32_t size;
    Ptr masterPtr;
    Resources::ResourceEntry* resourceLink;
};

// Validates the block behind a handle and returns its header; null for a null handle
// or a handle whose master pointer is null. Throws on a dead or foreign block.
MemBlockHeader* GetHandleHeader(Handle h);

// Gives the memory of recently disposed blocks back to the host heap. A second disposal
// of one of them is then reported as a corrupted block rather than a double free.
void ReleaseQuarantine();

// Statistics over live blocks, narrowed to 32 bits.
int32_t GetLiveBlockCount();
int32_t GetLiveByteCount();

}  // namespace Mirel::Memory

Handle NewHandle(Size size);
Handle NewHandleClear(Size size);
Handle TempNewHandle(Size size, OSErr* err);
Ptr NewPtr(Size size);
Ptr NewPtrClear(Size size);
void DisposeHandle(Handle h);
void DisposePtr(Ptr p);
Size GetHandleSize(Handle h);
Size GetPtrSize(Ptr p);
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, Size size);
void BlockMove(const void* src, void* dst, Size count);
void SetHandleSize(Handle h, Size size);
void BlockMoveData(const void* src, void* dst, Size count);
