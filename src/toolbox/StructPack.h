// Byte-swapping of fixed-layout records described by format strings such as
// ">hhh4bHll": '>' or '<' for the data's byte order, then optionally counted type
// characters (? B b c x: 1 byte; H h: 2; I L i l f: 4; Q q d: 8). Blanks are ignored.
#pragma once

#include <cstddef>

// Converts one record in place (when buffer is not null) and returns its size.
int ByteswapOneStruct(const char* format, void* buffer);

// Converts count consecutive records; throws unless the format describes exactly
// recordSize bytes. Returns the total size.
int ByteswapStructs(const char* format, int recordSize, int recordCount, void* buffer);

// Reverses the bytes of each of itemCount items of itemSize bytes.
int ByteswapInts(int itemSize, int itemCount, void* buffer);

// Size of the record a format describes.
inline int StructSize(const char* format)
{
    return ByteswapOneStruct(format, nullptr);
}
