/*
 * Checks the byte swapper for packed records against small hand-made inputs: the sizes it
 * computes, the messages it throws and the bytes it moves. Results are copied into native
 * variables with memcpy, so the expected numbers hold on a little-endian host, where big-endian
 * fields need reversing.
 */
#include "toolbox/StructPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gives the message of a thrown std::invalid_argument, or an empty string when nothing is thrown.
// The default null buffer means a valid format has to be walked without touching data.
std::string ErrorOf(const char* format, void* buffer = nullptr)
{
    try {
        ByteswapOneStruct(format, buffer);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(StructPack, SizesOfTheLoaderFormats)
{
    // No padding is added at the end: ">IiIIIbb" is 5 * 4 + 2 = 22. An x takes one byte, a count
    // carries over white space to its letter, and a trailing count without a letter adds nothing.
    struct Case {
        const char* format;
        int size;
    } cases[] = {
        {">IiIIIbb", 22}, {">Hhbbh", 8}, {">4h", 8}, {">3f", 12}, {">2l9f", 44}, {">B32cxh", 36},
        {">hbb", 4}, {">l32c3fHH8L", 84}, {">hhh4bHll", 20}, {">l  l  l  l  l  l  l hh  l  l", 40},
        {">b x h", 4}, {">q", 8}, {"<d", 8}, {">\t2\nh\r", 4}, {">h3", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StructSize(c.format), c.size) << c.format;
}

TEST(StructPack, FormatErrors)
{
    EXPECT_EQ(ErrorOf(nullptr), "can't unpack without a format");
    EXPECT_EQ(ErrorOf("l"), "first format char must be endianness indicator");
    EXPECT_EQ(ErrorOf(">k"), "unknown format char in structpack format");
    // The h would start at offset 1, and in the next format the l at offset 3.
    EXPECT_EQ(ErrorOf(">bh"), "illegal word alignment in structpack format");
    EXPECT_EQ(ErrorOf(">hbl"), "illegal word alignment in structpack format");
    EXPECT_EQ(ErrorOf(">hhlq"), "");
}

TEST(StructPack, BigEndianFieldsAreSwappedLittleEndianLeftAlone)
{
    uint8_t record[22] = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(ByteswapOneStruct(">IiIIIbb", record), 22);
    uint32_t first;
    int32_t second;
    std::memcpy(&first, record, 4);
    std::memcpy(&second, record + 4, 4);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, -2);

    uint8_t pairs[4] = {1, 2, 3, 4};
    EXPECT_EQ(ByteswapOneStruct("<hh", pairs), 4);
    EXPECT_EQ(std::vector<uint8_t>(pairs, pairs + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(ByteswapOneStruct(">hh", pairs), 4);
    EXPECT_EQ(std::vector<uint8_t>(pairs, pairs + 4), (std::vector<uint8_t>{2, 1, 4, 3}));

    // Counted single bytes stay put; the float after them is swapped as raw bytes.
    uint8_t mixed[8] = {'a', 'b', 'c', 'd', 0x3F, 0x80, 0x00, 0x00};
    ByteswapOneStruct(">4cf", mixed);
    float f;
    std::memcpy(&f, mixed + 4, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mixed), 4), "abcd");
    EXPECT_EQ(f, 1.0f);
}

TEST(StructPack, ByteswapStructsConvertsEveryRecordAndChecksTheSize)
{
    uint8_t records[12] = {0, 1, 0, 2, 0, 0, 0, 3, 0, 4, 0, 5};  // three ">hh" records
    EXPECT_EQ(ByteswapStructs(">hh", 4, 3, records), 12);
    int16_t values[6];
    std::memcpy(values, records, sizeof values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    // Second halves of the second and third records, so a swap that stopped after one record fails
    // here.
    EXPECT_EQ(values[3], 3);
    EXPECT_EQ(values[5], 5);
}

TEST(StructPack, WrongRecordSizeIsRefusedBeforeAnyByteIsTouched)
{
    // The format describes 8 bytes but the buffer holds two 4-byte records: converting
    // with the format would run past the buffer's end.
    std::vector<uint8_t> buffer = {1, 2, 3, 4, 5, 6, 7, 8};
    try {
        ByteswapStructs(">ll", 4, 2, buffer.data());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unexpected length after byteswap");
    }
    // The first record's 8 bytes would have fitted, so unchanged bytes show that the check comes
    // before any conversion.
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(StructPack, ByteswapIntsReversesEachItem)
{
    uint8_t heights[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    EXPECT_EQ(ByteswapInts(2, 3, heights), 6);
    EXPECT_EQ(std::vector<uint8_t>(heights, heights + 6), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}));
}
