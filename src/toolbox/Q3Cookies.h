// Tagged allocations for meshes and model files. Every block is a header (cookie and
// total size) followed by the payload; callers only ever see the payload pointer, and
// every release, copy or enlargement checks that the header carries the cookie the
// caller expects, so a pointer handed to the wrong routine is caught before anything
// is freed or overwritten.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kQ3CookieDead = FOUR_CC("DEAD");
constexpr uint32_t kQ3CookieMesh = FOUR_CC("MESH");
constexpr uint32_t kQ3CookiePoints = FOUR_CC("TMpt");
constexpr uint32_t kQ3CookieTriangles = FOUR_CC("TMtr");
constexpr uint32_t kQ3CookieNormals = FOUR_CC("TMvn");
constexpr uint32_t kQ3CookieUVs = FOUR_CC("TMuv");
constexpr uint32_t kQ3CookieColors = FOUR_CC("TMvc");
constexpr uint32_t kQ3CookieMetaFile = FOUR_CC("3DMF");
constexpr uint32_t kQ3CookieTextureList = FOUR_CC("TXSU");
constexpr uint32_t kQ3CookieMeshList = FOUR_CC("MLST");
constexpr uint32_t kQ3CookieGroupList = FOUR_CC("GLST");
constexpr uint32_t kQ3CookieGroupMeshes = FOUR_CC("GMSH");
constexpr uint32_t kQ3CookiePixmap = FOUR_CC("PXMP");
constexpr uint32_t kQ3CookieImage = FOUR_CC("IMAG");

struct alignas(16) TQ3CookieHeader {
    uint32_t cookie;     // four-character code, first character in the top byte
    uint32_t reserved;
    uint64_t blockSize;  // header included
};

static_assert(sizeof(TQ3CookieHeader) == 16);

// A zero-filled block with room for payloadSize bytes. Sizes whose block would not
// fit in memory fail with a runtime error.
void* __Q3Alloc(size_t payloadSize, uint32_t cookie);

// The header of a payload, after checking it holds the expected cookie.
TQ3CookieHeader* __Q3GetCookie(const void* payload, uint32_t expectedCookie);

// Zero-fills the block, marks it dead and frees it.
void __Q3Dispose(void* payload, uint32_t cookie);

// A copy of the whole block, header included; null copies to null.
void* __Q3Copy(const void* payload, uint32_t cookie);

// Room in the block for payload bytes.
size_t __Q3GetPayloadCapacity(const void* payload, uint32_t cookie);

// Replaces the block by one of newPayloadSize bytes holding the old contents (cut or
// zero-extended); a null payload gets a fresh zero-filled block.
void* __Q3Realloc(void* payload, size_t newPayloadSize, uint32_t cookie);

// Makes room for element number newCount (counting from 1) of a growable array:
// once newCount elements would fill the block, it is replaced by one with room for
// twice newCount. A null array starts with room for two.
void* __Q3GrowArray(void* array, size_t elementSize, int32_t newCount, uint32_t cookie);

// Appends one element to a growable array and returns it (zero-filled).
template <typename T>
T* __Q3AppendToArray(T*& array, int32_t& count, uint32_t cookie)
{
    array = static_cast<T*>(__Q3GrowArray(array, sizeof(T), count + 1, cookie));
    return &array[count++];
}
