/*
 * Decodes TGA data held in memory and checks the pixels, the rewritten header and the way bad
 * input is refused. Inputs are either assembled by hand from a header, an optional palette and
 * pixel bytes, or made by TGAWriter from a test card. Refusal takes two forms: short headers and
 * unknown types give a result code, while damage after the header fails an assertion that unwinds
 * as Mirel::QuitRequest. FailedCheck turns such an assertion into text that a table can hold, and
 * kWriterCases supplies the file kinds for the round-trip, damage and block-count tests.
 */
#include "ImageTestSupport.h"
#include "images/TGAPicture.h"
#include "toolbox/Picture.h"
#include "writers/TGAWriter.h"

#include <functional>

using namespace ImageTest;

namespace {

// The assertion a decode fails, as "function:line expression", or "" when none.
std::string FailedCheck(const Bytes& file, bool argb = true)
{
    const std::string prefix = "GORVALIX ASSERTION FAILED: ";
    std::string line = FatalLineOf([&] { Decode(file, argb); });
    // A decode that returns normally, with or without an error code, ends here, so an empty result
    // does not mean that the file was accepted.
    if (line.rfind(prefix, 0) != 0)
        return "";
    line = line.substr(prefix.size());
    // Searches from the end because the expression may contain " - " itself.
    const size_t dash = line.rfind(" - ");
    // Swaps the two halves: "in < eod - DecompressRLE:37" becomes "DecompressRLE:37 in < eod".
    return line.substr(dash + 3) + " " + line.substr(0, dash);
}

}  // namespace

TEST(TGAReader, BottomUpTrueColourComesOutTopRowFirst)
{
    // Rows in the file: (blue, green) then (red, white); bottom-up, so the second is the top row.
    Bytes file = Concat(MakeHeader(2, 2, 2, 24, 0),
                        {255, 0, 0, 0, 255, 0, /**/ 0, 0, 255, 255, 255, 255});
    Decoded d = Decode(file);
    ASSERT_EQ(d.err, noErr);
    // The second file row starts with bytes 0, 0, 255 in B, G, R order, which is red, and lands at
    // the top left.
    EXPECT_EQ(PixelOf(d.pixels, 2, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(d.pixels, 2, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelOf(d.pixels, 2, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(d.pixels, 2, 1, 1), 0xFF00FF00u);
    // The header describes the result and not the file: type 255 stands for ARGB output, the depth
    // is now 32, and the top-down bit is set although the file had it clear.
    EXPECT_EQ(d.header.imageType, 255);
    EXPECT_EQ(d.header.bpp, 32);
    EXPECT_TRUE(d.header.imageDescriptor & 0x20);
    EXPECT_EQ(d.header.width, 2);
    EXPECT_EQ(d.header.height, 2);
}

TEST(TGAReader, RunAndRawPackets)
{
    // 0x82: one pixel three times; 0x01: two literal pixels. Grey-scale, top-down.
    Bytes file = Concat(MakeHeader(11, 5, 1, 8, 0x20), {0x82, 7, 0x01, 9, 200});
    Decoded d = Decode(file, false);
    ASSERT_EQ(d.err, noErr);
    EXPECT_EQ(d.pixels, (Bytes{7, 7, 7, 9, 200}));
    // Clearing bit 8 turns type 11 into 3.
    EXPECT_EQ(d.header.imageType, 3);  // the encoding bit is cleared
    EXPECT_EQ(d.header.bpp, 8);

    // Packets may run across rows; trailing bytes after the last pixel are ignored.
    Bytes twoRows = Concat(MakeHeader(11, 2, 2, 8, 0x20), {0x83, 5, 0xEE, 0xEE});
    // The low seven bits plus one give the length, so 0x83 is a run of four and fills both rows of
    // two. The two 0xEE bytes are left over.
    d = Decode(twoRows, false);
    ASSERT_EQ(d.err, noErr);
    EXPECT_EQ(d.pixels, (Bytes{5, 5, 5, 5}));
}

TEST(TGAReader, PixelConversionsToARGB)
{
    // The 16-bit pixels are little-endian with five bits per channel. Bytes 0x21, 0x04 form
    // 0x0421, a 1 in each channel, and 1 * 255 / 31 truncates to 8. Bytes 0x00, 0xFC form 0xFC00:
    // full red plus the top bit, and alpha stays 0xFF either way.
    struct Case {
        const char* name;
        uint8_t type, bpp;
        Bytes pixel;
        uint32_t argb;
    } const kCases[] = {
        {"16-bit white, top bit clear", 2, 16, {0xFF, 0x7F}, 0xFFFFFFFF},
        {"16-bit one step per channel", 2, 16, {0x21, 0x04}, 0xFF080808},
        {"16-bit top bit ignored", 2, 16, {0x00, 0xFC}, 0xFFFF0000},
        {"24-bit B, G, R", 2, 24, {1, 2, 3}, 0xFF030201},
        {"32-bit B, G, R, A", 2, 32, {1, 2, 3, 4}, 0x04030201},
        {"grey", 3, 8, {0x5A}, 0xFF5A5A5A},
    };
    for (const Case& c : kCases) {
        Decoded d = Decode(Concat(MakeHeader(c.type, 1, 1, c.bpp, 0x20), c.pixel));
        ASSERT_EQ(d.err, noErr) << c.name;
        EXPECT_EQ(PixelOf(d.pixels, 1, 0, 0), c.argb) << c.name;
    }
}

TEST(TGAReader, ColourMapExpandsToTheSamePaletteOrder)
{
    Bytes palette{10, 20, 30, 40, 50, 60, 70, 80, 90};  // B, G, R entries
    // The palette sits between the header and the indices; the last two header arguments are its
    // entry count and bits per entry.
    Bytes file = Concat(Concat(MakeHeader(1, 3, 1, 8, 0x20, 3, 24), palette), {2, 0, 1});

    Decoded raw = Decode(file, false);
    ASSERT_EQ(raw.err, noErr);
    // Even without ARGB conversion the indices are replaced by colours, so type 1 with 8 bits is
    // reported as type 2 with 24. The first index is 2, which selects 70, 80, 90.
    EXPECT_EQ(raw.header.imageType, 2);
    EXPECT_EQ(raw.header.bpp, 24);
    EXPECT_EQ(raw.pixels, (Bytes{70, 80, 90, 10, 20, 30, 40, 50, 60}));

    Decoded argb = Decode(file);
    ASSERT_EQ(argb.err, noErr);
    // Entry 2 is B 70, G 80, R 90, or 0x46, 0x50, 0x5A in hex, read here in the order A, R, G, B.
    EXPECT_EQ(PixelOf(argb.pixels, 3, 0, 0), 0xFF5A5046u);
}

TEST(TGAReader, UnknownTypesAndShortHeaders)
{
    // 8 and 12 are the run-length bit on top of the unknown types 0 and 4. 255 marks converted
    // output in memory and is refused as a file type. No pixel data follows these headers, so the
    // type must be rejected before any is read.
    for (uint8_t type : {0, 4, 8, 12, 32, 255})
        EXPECT_EQ(Decode(MakeHeader(type, 1, 1, 8, 0x20)).err, badFormat) << int(type);
    Bytes header = MakeHeader(2, 1, 1, 24, 0x20);
    header.pop_back();
    EXPECT_EQ(Decode(header).err, eofErr);
    EXPECT_EQ(Decode({}).err, eofErr);
}

TEST(TGAReader, StructuralFaultsRaiseTheirCheck)
{
    const Bytes pal3{1, 2, 3, 4, 5, 6};  // two 24-bit entries
    Bytes withId = MakeHeader(2, 1, 1, 24, 0x20);
    // Byte 0 is the length of the image id field.
    withId[0] = 4;
    Bytes paletteOrigin = MakeHeader(1, 1, 1, 8, 0x20, 2, 24);
    // Byte 3 is the low byte of the palette origin.
    paletteOrigin[3] = 1;

    // Each file has to pass the checks that come before the one it targets. The expected text
    // includes the position of the check in the reader's source, so moving a check there means
    // updating this table.
    struct Case {
        const char* name;
        Bytes file;
        std::string check;
    } const kCases[] = {
        {"image id field", Concat(withId, {0, 0, 0, 0, 1, 2, 3}), "ReadTGA:240 header.idFieldLength == 0"},
        {"16-bit colour-mapped", Concat(MakeHeader(1, 1, 1, 16, 0x20, 2, 24), pal3), "ReadTGA:249 8 == header.bpp"},
        {"palette origin", Concat(paletteOrigin, Concat(pal3, {0})),
         "ReadTGA:250 header.paletteOriginLo == 0 && header.paletteOriginHi == 0"},
        {"257 palette colours", MakeHeader(1, 1, 1, 8, 0x20, 257, 24), "ReadTGA:251 paletteColorCount <= 256"},
        {"palette cut short", Concat(MakeHeader(1, 1, 1, 8, 0x20, 3, 24), pal3), "ReadTGA:257 readCount == paletteBytes"},
        {"raw pixels cut short", Concat(MakeHeader(2, 2, 2, 24, 0x20), Bytes(11, 0)),
         "ReadTGA:273 readCount == pixelDataLength"},
        {"header claims a huge image", Concat(MakeHeader(2, 4000, 4000, 24, 0x20), Bytes(64, 0)),
         "ReadTGA:273 readCount == pixelDataLength"},
        {"RLE stream ends early", Concat(MakeHeader(10, 4, 1, 24, 0x20), {0x81, 1, 2, 3}), "DecompressRLE:37 in < eod"},
        {"RLE packet past the image", Concat(MakeHeader(10, 2, 1, 24, 0x20), {0x82, 1, 2, 3}),
         "DecompressRLE:42 pixelsProcessed + packetLength <= pixelCount"},
        {"RLE run pixel missing", Concat(MakeHeader(10, 2, 1, 24, 0x20), {0x81, 1, 2}),
         "DecompressRLE:46 in + bytesPerPixel <= eod"},
        {"RLE raw packet short", Concat(MakeHeader(10, 2, 1, 24, 0x20), {0x01, 1, 2, 3, 4}),
         "DecompressRLE:58 in + packetBytes <= eod"},
        {"RLE of a huge image from a tiny file", Concat(MakeHeader(11, 20000, 20000, 8, 0x20), {0xFF, 1, 0xFF, 2}),
         "DecompressRLE:37 in < eod"},
        {"16-bit palette entries", Concat(MakeHeader(1, 1, 1, 8, 0x20, 2, 16), {1, 2, 3, 4, 0}),
         "ConvertColormappedToBGR:78 bytesPerColor == 3"},
        {"colour index beyond the map", Concat(Concat(MakeHeader(1, 2, 1, 8, 0x20, 2, 24), pal3), {1, 2}),
         "ConvertColormappedToBGR:84 colorIndex < paletteColorCount"},
        {"colour index beyond the map (RLE)", Concat(Concat(MakeHeader(9, 3, 1, 8, 0x20, 2, 24), pal3), {0x82, 255}),
         "ConvertColormappedToBGR:84 colorIndex < paletteColorCount"},
        {"12-bit pixels", Concat(MakeHeader(2, 1, 1, 12, 0x20), {1}),
         "ConvertToARGB:172 TGA: Unsupported bpp for conversion to RGBA"},
        {"no pixel bytes at all", MakeHeader(2, 20000, 20000, 4, 0x20),
         "ConvertToARGB:172 TGA: Unsupported bpp for conversion to RGBA"},
    };
    // Some numbers behind the table: 2 x 2 pixels at 24 bits need 12 bytes and get 11; packet 0x82
    // asks for three pixels where two fit; two 0xFF packets cover 256 of 400 million pixels. At 12
    // bits a single byte satisfies the read, and at 4 bits none is needed, so those two get as far
    // as the conversion.
    for (const Case& c : kCases)
        EXPECT_EQ(FailedCheck(c.file), c.check) << c.name;

    // 65535 x 65535 pixels do not fit in a memory block, whatever the file holds.
    std::string huge = FailedCheck(Concat(MakeHeader(10, 65535, 65535, 32, 0x20), {0xFF, 0, 0, 0, 0}));
    // Only the function and part of the expression are compared, so this check may move within
    // ReadTGA. The count, 4294836225, still fits an unsigned 32-bit value, but four bytes for each
    // pixel do not.
    EXPECT_EQ(huge.rfind("ReadTGA:", 0), 0u) << huge;
    EXPECT_NE(huge.find("pixelCount <= kMaxPixelCount"), std::string::npos) << huge;
}

namespace {

// Expected ARGB after a round trip through the writer at the given depth.
uint32_t ExpectedRoundTrip(uint8_t type, uint8_t bpp, const uint8_t* p)
{
    const uint8_t a = p[0], r = p[1], g = p[2], b = p[3];
    // Masking with 7 drops the run-length bit, so 9, 10 and 11 share the results of 1, 2 and 3:
    // compression must not change a pixel.
    switch (type & 7) {
        case 3: {
            // Weights in thousandths, with 500 added to round to nearest. Pure green gives (587 *
            // 255 + 500) / 1000 = 150.
            const uint32_t v = (299u * r + 587u * g + 114u * b + 500u) / 1000u;
            return 0xFF000000u | (v << 16) | (v << 8) | v;
        }
        // The palette carries no alpha, so pixels come back opaque whatever the card had.
        case 1: return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        default:
            if (bpp == 32)
                return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            if (bpp == 24)
                return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            // Five bits survive and are widened with truncation: 200 >> 3 is 25, and 25 * 255 / 31
            // gives 205.
            return 0xFF000000u | (uint32_t((r >> 3) * 255 / 31) << 16) | (uint32_t((g >> 3) * 255 / 31) << 8) |
                   uint32_t((b >> 3) * 255 / 31);
    }
}

struct WriterCase {
    uint8_t type, bpp;
};
const WriterCase kWriterCases[] = {{2, 16}, {2, 24}, {2, 32}, {10, 16}, {10, 24}, {10, 32},
                                   {3, 8},  {11, 8}, {1, 8},  {9, 8}};

}  // namespace

TEST(TGAReader, ReadsEveryKindOfFileTheWriterMakes)
{
    const int w = 9, h = 5;
    const Bytes card = MakeTestCard(w, h, true);
    for (const WriterCase& c : kWriterCases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " bpp " + std::to_string(c.bpp) +
                         (topDown ? " top-down" : " bottom-up"));
            Bytes file = TGAWriter::EncodeTGA(w, h, card, {c.type, c.bpp, topDown});
            // Checking the written type and row order first makes sure the loop really covers the
            // combination it names.
            EXPECT_EQ(file[2], c.type);
            EXPECT_EQ(bool(file[17] & 0x20), topDown);
            Decoded d = Decode(file);
            ASSERT_EQ(d.err, noErr);
            ASSERT_EQ(d.pixels.size(), size_t(w * h * 4));
            // The card is stored top row first and so is the decoded image, so one expectation
            // serves both row orders.
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    ASSERT_EQ(PixelOf(d.pixels, w, x, y), ExpectedRoundTrip(c.type, c.bpp, &card[size_t(y * w + x) * 4]))
                        << x << "," << y;
        }
    }
}

TEST(TGAWriter, RunLengthUsesRunAndRawPacketsWithinRows)
{
    // Row 0: a a a b c; row 1: c c d d d (the c's of the two rows are not joined).
    Bytes pixels{1, 1, 1, 2, 3, 3, 3, 4, 4, 4};
    // The lone c of row 0 joins b in the raw packet 0x01, and row 1 starts afresh with the run
    // 0x81.
    EXPECT_EQ(TGAWriter::EncodeRunLength(pixels, 5, 2, 1), (Bytes{0x82, 1, 0x01, 2, 3, 0x81, 3, 0x82, 4}));

    Bytes longRun(300, 7);
    // A packet holds at most 128 pixels, so 300 splits into 128 + 128 + 44, and the last header is
    // 0x80 + 43 = 0xAB.
    EXPECT_EQ(TGAWriter::EncodeRunLength(longRun, 300, 1, 1), (Bytes{0xFF, 7, 0xFF, 7, 0xAB, 7}));

    Bytes ramp(130);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = uint8_t(i);
    Bytes packed = TGAWriter::EncodeRunLength(ramp, 130, 1, 1);
    // No two neighbours are equal, so the output is raw packets of 128 and 2 pixels: 1 + 128 + 1 +
    // 2 = 132 bytes, with the second header at offset 129.
    ASSERT_EQ(packed.size(), 132u);
    EXPECT_EQ(packed[0], 0x7F);
    EXPECT_EQ(packed[129], 0x01);

    // In turn: an unknown type, a depth that grey-scale does not have, and four bytes of pixels
    // where two pixels need eight.
    EXPECT_THROW(TGAWriter::EncodeTGA(1, 1, Bytes(4, 0), {4, 8, false}), std::invalid_argument);
    EXPECT_THROW(TGAWriter::EncodeTGA(1, 1, Bytes(4, 0), {3, 16, false}), std::invalid_argument);
    EXPECT_THROW(TGAWriter::EncodeTGA(2, 1, Bytes(4, 0), {2, 24, false}), std::invalid_argument);
}

TEST(TGAReader, TruncatedFilesFailCleanly)
{
    const int w = 7, h = 4;
    const Bytes card = MakeTestCard(w, h, true);
    SilentAlerts silent;
    for (const WriterCase& c : kWriterCases) {
        Bytes file = TGAWriter::EncodeTGA(w, h, card, {c.type, c.bpp, false});
        // Stops one short of the full size, because the complete file would decode without error.
        for (size_t cut = 0; cut < file.size(); cut++) {
            Bytes part(file.begin(), file.begin() + long(cut));
            try {
                Decoded d = Decode(part);
                // The two branches together fix the boundary: a cut inside the header returns
                // eofErr, and a cut anywhere after it must throw. A normal return with noErr fails
                // here.
                EXPECT_EQ(d.err, eofErr) << "type " << int(c.type) << " cut at " << cut;
                EXPECT_LT(cut, kTGAHeaderSize);
            } catch (const Mirel::QuitRequest&) {
                EXPECT_GE(cut, kTGAHeaderSize);
            }
        }
    }
}

TEST(TGAReader, CorruptedBytesNeverCrash)
{
    // Deterministic byte mutations of valid files: every outcome is a result code or a
    // check failure, and the sanitizer build sees no stray access.
    const int w = 6, h = 3;
    const Bytes card = MakeTestCard(w, h, true);
    uint32_t seed = 12345;
    // The fixed seed gives the same mutations on each run, so a failure can be repeated. Unsigned
    // wrap-around is intended, and the shift discards the low bits, which repeat after short
    // periods in this kind of generator.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    SilentAlerts silent;
    for (const WriterCase& c : kWriterCases) {
        const Bytes file = TGAWriter::EncodeTGA(w, h, card, {c.type, c.bpp, true});
        for (int round = 0; round < 300; round++) {
            Bytes mutated = file;
            // One to three writes; they may hit the same byte or store the value already there, so
            // a round can leave the file valid.
            const int flips = 1 + int(next() % 3);
            for (int i = 0; i < flips; i++)
                mutated[next() % mutated.size()] = uint8_t(next());
            try {
                Decoded d = Decode(mutated, (round & 1) == 0);
                // eofErr is not accepted: mutation never shortens the file, so the header is
                // always complete. Alternating rounds decode with and without ARGB conversion.
                EXPECT_TRUE(d.err == noErr || d.err == badFormat);
            } catch (const Mirel::QuitRequest&) {
            }
        }
    }
}

TEST(TGAPicture, PictureFromTGAData)
{
    const Bytes card = MakeTestCard(4, 3, true);
    Bytes file = TGAWriter::EncodeTGA(4, 3, card, {10, 32, false});
    PicHandle pic = GetPictureFromTGAData(file.data(), file.size());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ((**pic).picSize, -1);
    ExpectRect((**pic).picFrame, 0, 0, 3, 4);
    EXPECT_EQ(Bytes((**pic).pixels, (**pic).pixels + card.size()), card);
    DisposePicture(pic);

    Bytes bad = MakeHeader(7, 1, 1, 8, 0x20);
    // An unsupported type gives a null picture and not a failed check.
    EXPECT_EQ(GetPictureFromTGAData(bad.data(), bad.size()), nullptr);
}

TEST(TGAReader, DecodedBlocksAreReleasedByTheCaller)
{
    const int32_t before = Mirel::Memory::GetLiveBlockCount();
    const Bytes card = MakeTestCard(5, 5, false);
    for (const WriterCase& c : kWriterCases)
        Decode(TGAWriter::EncodeTGA(5, 5, card, {c.type, c.bpp, false}));
    // The failure path counts too: blocks allocated before the run-length data ends early must be
    // released during unwinding.
    FailedCheck(Concat(MakeHeader(10, 4, 1, 24, 0x20), {0x81, 1, 2, 3}));
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), before);
}
