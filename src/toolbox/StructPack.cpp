/*
 * Converts packed records between big-endian data and little-endian host order, guided by a format
 * string. ByteswapOneStruct does the parsing, and with a null buffer it only measures and
 * validates. ByteswapStructs relies on that dry run before it changes any record, whereas
 * ByteswapInts needs no format.
 */
#include "toolbox/StructPack.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// Zero marks an unknown character; the caller must reject it before using the size as a divisor.
int FieldSize(char c)
{
    switch (c) {
    case '?': case 'B': case 'b': case 'c': case 'x':
        return 1;
    case 'H': case 'h':
        return 2;
    case 'I': case 'L': case 'i': case 'l': case 'f':
        return 4;
    case 'Q': case 'q': case 'd':
        return 8;
    default:
        return 0;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Walks the format with a running offset: ">hhh4bHll" ends at 6 after the shorts, 10 after the
// bytes, 12 after H and 20 after both longs. With '<' the offsets advance but no bytes are
// changed.
int ByteswapOneStruct(const char* format, void* buffer)
{
    if (!format)
        throw std::invalid_argument("can't unpack without a format");
    if (format[0] != '>' && format[0] != '<')
        throw std::invalid_argument("first format char must be endianness indicator");

    const bool bigEndian = format[0] == '>';
    auto* field = static_cast<uint8_t*>(buffer);
    int total = 0;
    int pendingCount = 0;
    bool haveCount = false;

    for (const char* c = format + 1; *c; c++) {
        if (IsBlank(*c))
            continue;
        if (*c >= '0' && *c <= '9') {
            pendingCount = pendingCount * 10 + (*c - '0');
            // Tells an explicit count of 0, which converts nothing, from a missing count, which
            // means 1.
            haveCount = true;
            continue;
        }
        int size = FieldSize(*c);
        if (size == 0)
            throw std::invalid_argument("unknown format char in structpack format");
        // Fields must start at a multiple of their size: ">bh" throws because h would start at 1,
        // while ">bxh" passes.
        if (total % size != 0)
            throw std::invalid_argument("illegal word alignment in structpack format");

        int count = haveCount ? pendingCount : 1;
        if (field) {
            if (bigEndian && size >= 2)
                for (int i = 0; i < count; i++)
                    std::reverse(field + i * size, field + (i + 1) * size);
            field += size * count;
        }
        total += size * count;
        pendingCount = 0;
        haveCount = false;
    }
    return total;
}

int ByteswapStructs(const char* format, int recordSize, int recordCount, void* buffer)
{
    // Check the size before converting anything, so a format longer than the record
    // never touches bytes past the end of the buffer.
    int size = ByteswapOneStruct(format, nullptr);
    // An exact match is required because size is also the stride between records.
    if (size != recordSize || recordCount < 0)
        throw std::invalid_argument("unexpected length after byteswap");

    auto* record = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < recordCount; i++, record += size)
        ByteswapOneStruct(format, record);
    return size * recordCount;
}

int ByteswapInts(int itemSize, int itemCount, void* buffer)
{
    auto* item = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < itemCount; i++, item += itemSize)
        std::reverse(item, item + itemSize);
    return itemSize * itemCount;
}
