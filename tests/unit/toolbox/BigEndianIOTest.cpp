/*
 * Checks the big-endian reader and writer and the in-memory stream that the reader is mostly fed
 * from here. Byte strings with known contents are wrapped in a memstream, read through
 * BigEndianReader, and compared by value and by stream position. Reads beyond the data must throw,
 * while a bad seek only marks the stream as failed, so the error surfaces at the next read. The
 * stream keeps that failed state until clear() is called, which is why some tests call it between
 * steps.
 */
#include "toolbox/BigEndianIO.h"
#include "toolbox/Memory.h"
#include "toolbox/MemStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

using Mirel::BigEndianReader;
using Mirel::BigEndianWriter;
using Mirel::memstream;

namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error; each one is then
// cut down to a single byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

// Passes only if f throws std::out_of_range with this exact text. Another exception type goes
// through uncaught and fails the calling test.
void ExpectPastEnd(const std::function<void()>& f)
{
    try {
        f();
        FAIL() << "read did not fail";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Read past end of stream!");
    }
}

}  // namespace

TEST(BigEndianReader, IntegersAreReadMostSignificantFirst)
{
    // The fields take 2 + 2 + 4 + 8 = 16 bytes, which Tell() confirms at the end. 0xFFFE must come
    // out as -2, so the sign has to survive the byte swap.
    std::string data = Bytes({0x12, 0x34, 0xFF, 0xFE, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0x2A});
    memstream in(data.data(), data.size());
    BigEndianReader reader(in);
    EXPECT_EQ(reader.Read<uint16_t>(), 0x1234);
    EXPECT_EQ(reader.Read<int16_t>(), -2);
    EXPECT_EQ(reader.Read<uint32_t>(), 0xDEADBEEFu);
    EXPECT_EQ(reader.Read<int64_t>(), 42);
    EXPECT_EQ(reader.Tell(), 16u);
}

TEST(BigEndianReader, ShortReadsThrow)
{
    std::string three = Bytes({1, 2, 3});
    memstream in(three.data(), three.size());
    BigEndianReader reader(in);
    ExpectPastEnd([&] { reader.Read<uint32_t>(); });

    std::string empty;
    memstream none(empty.data(), 0);
    BigEndianReader r2(none);
    ExpectPastEnd([&] { r2.Read<uint8_t>(); });

    // The length byte promises five characters but only two follow.
    std::string cut = Bytes({5, 'a', 'b'});
    memstream shortString(cut.data(), cut.size());
    BigEndianReader r3(shortString);
    ExpectPastEnd([&] { r3.ReadPascalString(); });

    std::string fiveBytes = Bytes({1, 2, 3, 4, 5});
    memstream bytes(fiveBytes.data(), fiveBytes.size());
    BigEndianReader r4(bytes);
    ExpectPastEnd([&] { r4.ReadBytes(6); });
}

TEST(BigEndianReader, PascalStringsAndPadding)
{
    struct Case {
        std::string bytes;
        // Length byte and text together are rounded up to a multiple of this. With 2, "ab" takes 1
        // + 2 = 3 bytes and one pad byte, so 4 are consumed; "abc" already fills 4 and gets no
        // padding. With 1 nothing is added.
        int padAlign;
        std::string text;
        uint64_t consumed;
    } cases[] = {
        {Bytes({3, 'a', 'b', 'c', 'X'}), 2, "abc", 4},
        {Bytes({2, 'a', 'b', 0, 'X'}), 2, "ab", 4},
        {Bytes({2, 'a', 'b', 'X'}), 1, "ab", 3},
        {Bytes({0, 0, 'X'}), 2, "", 2},
        {Bytes({4, 'a', 0, 'c', 'd', 'X'}), 1, "a", 5},  // stops at the first zero byte
    };
    for (const auto& c : cases) {
        memstream in(c.bytes.data(), c.bytes.size());
        BigEndianReader reader(in);
        EXPECT_EQ(reader.ReadPascalString(c.padAlign), c.text);
        EXPECT_EQ(reader.Tell(), c.consumed);
    }
}

TEST(BigEndianReader, FixedPascalStringConsumesTheWholeField)
{
    // The field is one length byte plus seven bytes of text space, 8 in total. The unused 'z'
    // bytes must be skipped, so that the next read lands on 'N'.
    std::string data = Bytes({3, 'a', 'b', 'c', 'z', 'z', 'z', 'z', 'N'});
    memstream in(data.data(), data.size());
    BigEndianReader reader(in);
    EXPECT_EQ(reader.ReadPascalStringFixed(7), "abc");
    EXPECT_EQ(reader.Read<uint8_t>(), 'N');
}

// The first two bytes hold the sign and an exponent biased by 16383, the other eight a mantissa
// whose top bit is the integer part. For 44100, 0x400E - 16383 = 15, and 0xAC44 / 2^15 * 2^15 =
// 44100. The 2^-63 in the fifth case is too small for a double, so the expected value rounds to
// 1.0. An all-ones exponent gives infinity whatever the mantissa holds.
TEST(BigEndianReader, ExtendedFloats)
{
    struct Case {
        std::string bytes;
        double value;
    } cases[] = {
        {Bytes({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}), 44100.0},
        {Bytes({0x40, 0x0D, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}), 32000.0},
        {Bytes({0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}), -44100.0},
        {Bytes({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}), 1.0},
        {Bytes({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}), 1.0 + std::ldexp(1.0, -63)},
        {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0},
        {Bytes({0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}), HUGE_VAL},
        {Bytes({0xFF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}), -HUGE_VAL},
    };
    for (const auto& c : cases) {
        memstream in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(BigEndianReader(in).Read80BitFloat(), c.value);
    }
}

TEST(BigEndianReader, SeeksAndPositionGuard)
{
    std::string data = Bytes({0, 1, 2, 3, 4, 5, 6, 7});
    memstream in(data.data(), data.size());
    BigEndianReader reader(in);
    reader.Skip(2);
    EXPECT_EQ(reader.Read<uint8_t>(), 2);
    {
        // The position is 3 here, after skipping two bytes and reading one. The guard must bring
        // it back to 3 at the end of the block, although the reads inside move it to 7.
        Mirel::StreamPosGuard guard(in);
        reader.Goto(6);
        EXPECT_EQ(reader.Read<uint8_t>(), 6);
    }
    EXPECT_EQ(reader.Tell(), 3u);
    in.seekg(-1, std::ios::end);
    EXPECT_EQ(reader.Read<uint8_t>(), 7);
    ExpectPastEnd([&] { reader.Read<uint8_t>(); });
}

TEST(MemStream, SeekOutsideTheBlockFailsInsteadOfLeavingIt)
{
    std::string data = Bytes({1, 2, 3, 4});
    memstream in(data.data(), data.size());
    BigEndianReader reader(in);
    // Goto does not throw by itself; the failure shows at the read that follows.
    reader.Goto(1000);  // a corrupt offset
    ExpectPastEnd([&] { reader.Read<uint16_t>(); });
    // Without this the failed state would remain and the seek to the end would fail too.
    in.clear();
    reader.Goto(4);  // the end itself is a valid position
    EXPECT_EQ(reader.Tell(), 4u);
    ExpectPastEnd([&] { reader.Read<uint8_t>(); });
}

TEST(MemStream, ReadsHandleData)
{
    Handle h = NewHandle(4);
    (*h)[0] = 0;
    (*h)[1] = 2;
    (*h)[2] = 'h';
    (*h)[3] = 'i';
    memstream in(*h, size_t(GetHandleSize(h)));
    BigEndianReader reader(in);
    EXPECT_EQ(reader.Read<uint16_t>(), 2);
    EXPECT_EQ(reader.Read<uint16_t>(), ('h' << 8) | 'i');
    DisposeHandle(h);
}

TEST(BigEndianWriter, RoundTripsThroughTheReader)
{
    std::stringstream buffer;
    BigEndianWriter writer(buffer);
    writer.Write<uint16_t>(0xBEEF);
    writer.Write<int32_t>(-7);
    writer.WritePascalString("abc", 2);
    writer.WritePascalString("ab", 2);
    writer.WritePascalString(std::string(255, 'x'));
    // 2 and 4 bytes for the integers, 1 + 3 for "abc", 1 + 2 and a pad byte for "ab", and 1 + 255
    // for the long string: 270 in total.
    EXPECT_EQ(writer.Tell(), 2u + 4 + 4 + 4 + 256);

    // A stringstream keeps separate read and write positions, so reading starts at the first byte
    // without a seek.
    BigEndianReader reader(buffer);
    EXPECT_EQ(reader.Read<uint16_t>(), 0xBEEF);
    EXPECT_EQ(reader.Read<int32_t>(), -7);
    EXPECT_EQ(reader.ReadPascalString(2), "abc");
    EXPECT_EQ(reader.ReadPascalString(2), "ab");
    EXPECT_EQ(reader.ReadPascalString(), std::string(255, 'x'));

    try {
        // One length byte can count to 255 at most. That length was written above; one character
        // more must throw.
        writer.WritePascalString(std::string(256, 'x'));
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "WritePascalString: must be <255 characters!");
    }
}

TEST(MemStream, HugeOffsetsFailWithoutPointerOverflow)
{
    std::string data = Bytes({1, 2, 3, 4});
    memstream in(data.data(), data.size());
    for (std::streamoff offset : {std::streamoff(INT64_MAX), std::streamoff(INT64_MIN + 1), std::streamoff(-5)}) {
        // A failed stream ignores further seeks and still reports fail(), so without this the
        // later offsets would pass without being tried.
        in.clear();
        in.seekg(offset, std::ios::cur);
        EXPECT_TRUE(in.fail()) << offset;
    }
    in.clear();
    in.seekg(-4, std::ios::end);
    EXPECT_EQ(in.tellg(), 0);
}
