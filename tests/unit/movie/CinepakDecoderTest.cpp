// The Cinepak decoder on hand-made frames: every chunk type and flag, strip placement
// and carry-over, short pictures, and corrupt frames.
#include "MovieTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string B16(uint32_t v)
{
    return {char(v >> 8), char(v)};
}

std::string B24(uint32_t v)
{
    return {char(v >> 16), char(v >> 8), char(v)};
}

std::string B32(uint32_t v)
{
    return B16(v >> 16) + B16(v & 0xFFFF);
}

std::string Chunk(uint8_t id, const std::string& body)
{
    return char(id) + B24(uint32_t(body.size() + 4)) + body;
}

std::string Strip(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right, const std::string& chunks)
{
    return char(0x10) + B24(uint32_t(chunks.size() + 12)) + B16(top) + B16(left) + B16(bottom) + B16(right) + chunks;
}

std::string Frame(uint8_t flags, uint32_t width, uint32_t height, const std::vector<std::string>& strips)
{
    std::string body;
    for (const std::string& s : strips)
        body += s;
    return char(flags) + B24(uint32_t(body.size() + 10)) + B16(width) + B16(height) + B16(uint32_t(strips.size())) +
           body;
}

// A colour codebook entry (4 lumas, U, V) and a grey one.
std::string Colour(uint8_t y, int8_t u, int8_t v)
{
    return std::string(4, char(y)) + char(u) + char(v);
}

std::string Grey(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3)
{
    return {char(y0), char(y1), char(y2), char(y3)};
}

void Decode(CinepakDecoder& d, const std::string& frame)
{
    // An exact-size copy, so that a read past the end is a sanitizer error.
    std::vector<uint8_t> bytes(frame.begin(), frame.end());
    d.DecodeFrame(bytes.data(), bytes.size());
}

std::string DecodeError(CinepakDecoder& d, const std::string& frame)
{
    return TestSupport::ErrorOf([&] { Decode(d, frame); });
}

struct RGB {
    int r, g, b;
    bool operator==(const RGB&) const = default;
};

RGB Pixel(const CinepakDecoder& d, int x, int y)
{
    const uint8_t* p = d.frame.get() + size_t(y) * size_t(d.stride) + size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

std::ostream& operator<<(std::ostream& os, const RGB& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Four grey V1 entries 0..3 of luma 10, 20, 30, 40 and, per V1 entry k, one 4 x 4 picture.
std::string GreyV1Book()
{
    return Chunk(0x26, Grey(10, 11, 12, 13) + Grey(20, 21, 22, 23) + Grey(30, 31, 32, 33) + Grey(40, 41, 42, 43));
}

}  // namespace

TEST(CinepakDecoder, ColourRuleAndV1Blocks)
{
    CinepakDecoder d(4, 4);
    Decode(d, Frame(1, 4, 4, {Strip(0, 0, 4, 4, Chunk(0x22, Colour(100, -10, 20)) + Chunk(0x32, std::string(1, '\0')))}));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(Pixel(d, x, y), (RGB{140, 85, 80}));
    // Clamping at both ends, and the halving of U toward zero.
    Decode(d, Frame(1, 4, 4, {Strip(0, 0, 4, 4, Chunk(0x22, Colour(250, 127, -128)) + Chunk(0x32, std::string(1, '\0')))}));
    EXPECT_EQ(Pixel(d, 0, 0), (RGB{0, 255, 255}));
    Decode(d, Frame(1, 4, 4, {Strip(0, 0, 4, 4, Chunk(0x22, Colour(10, -3, 0)) + Chunk(0x32, std::string(1, '\0')))}));
    EXPECT_EQ(Pixel(d, 0, 0), (RGB{10, 11, 4}));
}

TEST(CinepakDecoder, V1AndV4BlockLayout)
{
    CinepakDecoder d(8, 4);
    std::string v4 = Chunk(0x24, Grey(1, 2, 3, 4) + Grey(5, 6, 7, 8) + Grey(9, 10, 11, 12) + Grey(13, 14, 15, 16));
    // Block 0 is V4 (flag 1) with entries 0, 1, 2, 3; block 1 is V1 entry 2.
    std::string vectors = Chunk(0x30, B32(0x80000000) + std::string{0, 1, 2, 3} + std::string{2});
    Decode(d, Frame(1, 8, 4, {Strip(0, 0, 4, 8, v4 + GreyV1Book() + vectors)}));
    const int expectV4[4][4] = {{1, 2, 5, 6}, {3, 4, 7, 8}, {9, 10, 13, 14}, {11, 12, 15, 16}};
    const int expectV1[4][4] = {{30, 30, 31, 31}, {30, 30, 31, 31}, {32, 32, 33, 33}, {32, 32, 33, 33}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(Pixel(d, x, y).g, expectV4[y][x]) << x << "," << y;
            EXPECT_EQ(Pixel(d, x + 4, y).g, expectV1[y][x]) << x << "," << y;
        }
}

TEST(CinepakDecoder, SelectiveUpdatesAndSkippedBlocks)
{
    CinepakDecoder d(8, 4);
    Decode(d, Frame(1, 8, 4, {Strip(0, 0, 4, 8, GreyV1Book() + Chunk(0x32, std::string{0, 1}))}));
    EXPECT_EQ(Pixel(d, 0, 0).g, 10);
    EXPECT_EQ(Pixel(d, 4, 0).g, 20);

    // Entry 1 only (flag bit 1 of the word): entry 0 stays.
    std::string update = Chunk(0x27, B32(0x40000000) + Grey(99, 99, 99, 99));
    // 0x31: block 0 skipped (0), block 1 updated (1) as V1 (0) entry 1; then block 0 of
    // the next frame...
    std::string vectors = Chunk(0x31, B32(0x40000000) + std::string{1});
    Decode(d, Frame(1, 8, 4, {Strip(0, 0, 4, 8, update + vectors)}));
    EXPECT_EQ(Pixel(d, 0, 0).g, 10);  // skipped: the previous picture
    EXPECT_EQ(Pixel(d, 4, 0).g, 99);  // updated entry 1

    // 0x31 with a V4 block: bits 1 (update) 1 (V4), then block 1 skipped.
    std::string v4 = Chunk(0x25, B32(0x80000000) + Grey(7, 7, 7, 7));
    Decode(d, Frame(1, 8, 4, {Strip(0, 0, 4, 8, v4 + Chunk(0x31, B32(0xC0000000) + std::string{0, 0, 0, 0}))}));
    EXPECT_EQ(Pixel(d, 0, 0).g, 7);
    EXPECT_EQ(Pixel(d, 4, 0).g, 99);
}

// A selective update reads a new flag word after 32 entries and stops where no whole
// word is left: words selecting entries 0 and 31, then 32, then three bytes.
TEST(CinepakDecoder, ASelectiveUpdateReadsFlagWordsUntilTheyRunOut)
{
    CinepakDecoder d(20, 4);
    const std::string update = Chunk(0x27, B32(0x80000001) + Grey(50, 50, 50, 50) + Grey(60, 60, 60, 60) +
                                               B32(0x80000000) + Grey(70, 70, 70, 70) + std::string(3, '\xFF'));
    Decode(d, Frame(1, 20, 4, {Strip(0, 0, 4, 20, GreyV1Book() + update + Chunk(0x32, std::string{0, 1, 31, 32, 33}))}));
    const int expect[5] = {50, 20, 60, 70, 0};  // entry 1 not selected, 33 as cleared
    for (int block = 0; block < 5; block++)
        EXPECT_EQ(Pixel(d, block * 4, 0).g, expect[block]) << block;
}

// The chunk walk: unknown chunks are skipped, a size below 4 ends the walk, a chunk
// running past its strip is cut there, and a codebook entry cut short is not taken.
TEST(CinepakDecoder, TheChunkWalkSkipsCutsAndStops)
{
    const std::string book = GreyV1Book();
    const std::string twoBlocks = Chunk(0x32, std::string{1, 2});
    // A chunk header claiming n bytes in all, then the body.
    auto Claimed = [](uint8_t id, uint32_t n, const std::string& body) { return char(id) + B24(n) + body; };
    struct Case {
        const char* what;
        std::vector<std::string> strips;
        int left, right;  // V1 greys of the two blocks of row 0; -1: "invalid data"
    };
    const Case cases[] = {
        {"unknown chunk IDs", {Chunk(0x11, "\x01\x02") + book + Chunk(0x40, std::string(7, '\x26')) + twoBlocks}, 20, 30},
        {"an unknown chunk that looks like vectors", {book + Chunk(0x33, std::string{3, 3}) + twoBlocks}, 20, 30},
        {"a size of 3 ends the walk", {book + Claimed(0x41, 3, "") + twoBlocks}, -1, -1},
        {"a size of 0 ends the walk", {book + Claimed(0x32, 0, "") + twoBlocks}, -1, -1},
        {"vectors cut at the strip end", {book + Claimed(0x32, 100, std::string{3, 1})}, 40, 20},
        // One index for two blocks: cut at the strip end, the next strip's header is no index.
        {"vectors cut short by the strip end",
         {book + Claimed(0x32, 6, std::string{3}), Strip(0, 0, 4, 8, Chunk(0x32, std::string{1, 1}))}, -1, -1},
        {"a colour entry of 5 bytes is not taken",
         {book + Chunk(0x22, Colour(90, 0, 0) + std::string(5, '\x77')) + Chunk(0x32, std::string{0, 1})}, 90, 20},
        {"a grey entry of 3 bytes is not taken",
         {book + Chunk(0x26, Grey(90, 90, 90, 90) + Grey(91, 91, 91, 91) + std::string(3, '\x77')) + twoBlocks}, 91, 30},
    };
    for (const Case& c : cases) {
        CinepakDecoder d(8, 8);
        std::vector<std::string> strips;
        for (const std::string& chunks : c.strips)
            strips.push_back(strips.empty() ? Strip(0, 0, 4, 8, chunks) : chunks);
        const std::string frame = Frame(1, 8, 8, strips);
        if (c.left < 0) {
            EXPECT_EQ(DecodeError(d, frame), "invalid data") << c.what;
            continue;
        }
        ASSERT_EQ(DecodeError(d, frame), "") << c.what;
        EXPECT_EQ(Pixel(d, 0, 0).g, c.left) << c.what;
        EXPECT_EQ(Pixel(d, 4, 0).g, c.right) << c.what;
    }
    // A cut vectors chunk ends its strip; the next strip is read from the right place
    // (and decodes with the first strip's codebooks, flag bit 0 being clear).
    CinepakDecoder d(8, 8);
    Decode(d, Frame(0, 8, 8,
                    {Strip(0, 0, 4, 8, book + Claimed(0x32, 100, std::string{3, 3})),
                     Strip(0, 0, 4, 8, Chunk(0x32, std::string{1, 2}))}));
    EXPECT_EQ(Pixel(d, 0, 0).g, 40);
    EXPECT_EQ(Pixel(d, 0, 4).g, 20);
    EXPECT_EQ(Pixel(d, 4, 4).g, 30);
}

TEST(CinepakDecoder, StripCountZeroLeavesThePicture)
{
    CinepakDecoder d(4, 4);
    Decode(d, Frame(1, 4, 4, {Strip(0, 0, 4, 4, GreyV1Book() + Chunk(0x32, std::string{3}))}));
    Decode(d, Frame(0, 4, 4, {}));
    EXPECT_EQ(Pixel(d, 3, 3).g, 43);
}

TEST(CinepakDecoder, CodebooksCarryOverBetweenStripsUnlessFlagBitZero)
{
    for (uint8_t flags : {0, 1}) {
        CinepakDecoder d(4, 8);
        // Strip 2 has no codebook chunks; relative placement (top 0) stacks it below strip 1.
        Decode(d, Frame(flags, 4, 8,
                        {Strip(0, 0, 4, 4, GreyV1Book() + Chunk(0x32, std::string{1})),
                         Strip(0, 0, 4, 4, Chunk(0x32, std::string{1}))}));
        EXPECT_EQ(Pixel(d, 0, 0).g, 20);
        EXPECT_EQ(Pixel(d, 0, 4).g, flags ? 0 : 20) << int(flags);  // own, still cleared, book
    }
    // Absolute placement: a strip with a non-zero top.
    CinepakDecoder d(4, 8);
    Decode(d, Frame(0, 4, 8, {Strip(4, 0, 8, 4, GreyV1Book() + Chunk(0x32, std::string{3}))}));
    EXPECT_EQ(Pixel(d, 0, 4).g, 40);
}

TEST(CinepakDecoder, StripsBeyond32AreIgnored)
{
    CinepakDecoder d(4, 128);
    std::vector<std::string> strips;
    for (int i = 0; i < 32; i++)
        strips.push_back(Strip(0, 0, 4, 4, (i == 0 ? GreyV1Book() : "") + Chunk(0x32, std::string{2})));
    strips.push_back(Strip(0, 0, 4, 4, ""));  // would be "invalid data"
    Decode(d, Frame(0, 4, 128, strips));
    EXPECT_EQ(Pixel(d, 0, 127).g, 32);
}

TEST(CinepakDecoder, RowsBelowThePictureFoldOntoTheBlocksFirstRow)
{
    CinepakDecoder d(4, 6);
    EXPECT_EQ(d.paddedHeight, 8u);
    // V1 entry 1 for both block rows: block rows 0-1 luma 20, rows 2-3 luma 22.
    Decode(d, Frame(1, 4, 6, {Strip(0, 0, 8, 4, GreyV1Book() + Chunk(0x32, std::string{1, 1}))}));
    EXPECT_EQ(Pixel(d, 0, 3).g, 22);
    EXPECT_EQ(Pixel(d, 0, 4).g, 22);  // picture rows 6 and 7 went to row 4
    EXPECT_EQ(Pixel(d, 0, 5).g, 20);
}

TEST(CinepakDecoder, AStripOffTheBlockGridWritesOnlyInsideThePaddedFrame)
{
    // Left edge 2: the second block (x 6..9) is cut at the padded width of 8.
    CinepakDecoder d(8, 4);
    Decode(d, Frame(1, 8, 4, {Strip(0, 0, 4, 8, GreyV1Book() + Chunk(0x32, std::string{0, 0}))}));
    Decode(d, Frame(1, 8, 4, {Strip(0, 2, 4, 8, GreyV1Book() + Chunk(0x32, std::string{3, 1}))}));
    const int expect[8] = {10, 10, 40, 40, 41, 41, 20, 20};
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(Pixel(d, x, 0).g, expect[x]) << x;
}

TEST(CinepakDecoder, CorruptFramesAreInvalidData)
{
    const std::string book = GreyV1Book();
    const std::string good = Frame(1, 8, 8, {Strip(0, 0, 8, 8, book + Chunk(0x32, std::string(4, '\0')))});
    struct Case {
        const char* what;
        std::string frame;
        const char* message;
    };
    std::string wrongFrameSize = good;
    wrongFrameSize[3] = char(good.size() + 1);
    std::string tinyFirstStrip = good;
    tinyFirstStrip[13] = 11;
    const Case cases[] = {
        {"9 bytes", good.substr(0, 9), "invalid data -- input buffer too small?"},
        {"frame size over the data", wrongFrameSize, "invalid data"},
        {"strip headers over the data", good.substr(0, 10) + std::string(8, '\0'), "invalid data"},
        {"first strip of 11 bytes", tinyFirstStrip, "invalid data"},
        {"right edge past the padded width", Frame(1, 8, 8, {Strip(0, 0, 8, 12, book + Chunk(0x32, std::string(6, '\0')))}), "invalid data"},
        {"bottom past the padded height", Frame(1, 8, 8, {Strip(0, 0, 12, 8, book + Chunk(0x32, std::string(6, '\0')))}), "invalid data"},
        {"empty strip", Frame(1, 8, 8, {Strip(0, 4, 8, 4, book + Chunk(0x32, std::string(4, '\0')))}), "invalid data"},
        {"no vectors chunk", Frame(1, 8, 8, {Strip(0, 0, 8, 8, book)}), "invalid data"},
        {"vectors run out", Frame(1, 8, 8, {Strip(0, 0, 8, 8, book + Chunk(0x32, std::string(3, '\0')))}), "invalid data"},
        {"flags run out", Frame(1, 8, 8, {Strip(0, 0, 8, 8, book + Chunk(0x30, std::string(3, '\0')))}), "invalid data"},
        {"second strip missing", Frame(1, 8, 8, {Strip(0, 0, 4, 8, book + Chunk(0x32, std::string(2, '\0'))), ""}), "invalid data"},
    };
    for (const Case& c : cases) {
        CinepakDecoder d(8, 8);
        EXPECT_EQ(DecodeError(d, c.frame), c.message) << c.what;
    }
    CinepakDecoder d(8, 8);
    EXPECT_EQ(DecodeError(d, good), "");
}

TEST(CinepakDecoder, MangledFramesNeverReachOutsideTheBuffers)
{
    // Frames from our encoder, cut short and with bytes changed at random: each decodes
    // or ends in a CinepakException (the sanitizer build checks every access).
    CinepakEncoder::Encoder encoder(36, 22);
    std::vector<std::string> frames;
    for (int i = 0; i < 3; i++) {
        std::vector<uint8_t> picture = MovieTest::DrawScene(i * 7, 36, 22);
        frames.push_back(encoder.EncodeFrame(picture.data()));
    }
    std::mt19937 rng(22);
    for (int round = 0; round < 3000; round++) {
        CinepakDecoder d(36, 22);
        for (const std::string& original : frames) {
            std::string frame = original;
            int changes = int(rng() % 4);
            for (int k = 0; k < changes; k++)
                frame[rng() % frame.size()] = char(rng());
            if (rng() % 3 == 0)
                frame.resize(rng() % frame.size());
            try {
                Decode(d, frame);
            } catch (const CinepakException&) {
            }
        }
    }
}
