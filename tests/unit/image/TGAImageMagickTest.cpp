// Cross-check against an independent TGA implementation: ImageMagick writes TGA files
// of every kind it can produce from a small test card, decodes them itself, and our
// reader must give the same pixels.
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "writers/TGAWriter.h"

#include <cstdlib>
#include <fstream>

using namespace ImageTest;
namespace fs = std::filesystem;

namespace {

bool HaveConvert()
{
    // Both tests skip when this is false, so ImageMagick is an optional tool. The shell's exit
    // status is 0 only if it finds the command.
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

int RunShell(const std::string& command)
{
    // Returns the raw status of std::system, which callers compare with 0 and nothing else.
    return std::system((command + " 2>&1").c_str());
}

std::string Quote(const fs::path& p)
{
    // Single quotes stop the shell from splitting a path at spaces; the path must not contain a
    // single quote itself.
    return "'" + p.string() + "'";
}

Bytes ReadBytes(const fs::path& p)
{
    std::string s = TestSupport::ReadFile(p);
    // Going from char to Bytes makes the values unsigned, so a byte such as 0xFF compares as 255
    // and not as -1.
    return Bytes(s.begin(), s.end());
}

// The card as a PAM with alpha and as a PPM without.
void WriteInputs(const fs::path& dir, int w, int h, const Bytes& argb)
{
    // Both headers end in a newline and the binary samples follow directly, so nothing may be
    // added after that newline.
    std::string pam = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (size_t i = 0; i < argb.size(); i += 4) {
        // The card stores A, R, G, B while PAM wants R, G, B, A, hence the index order 1, 2, 3, 0.
        // The PPM leaves alpha out.
        pam += {char(argb[i + 1]), char(argb[i + 2]), char(argb[i + 3]), char(argb[i])};
        ppm += {char(argb[i + 1]), char(argb[i + 2]), char(argb[i + 3])};
    }
    TestSupport::WriteFile(dir / "card.pam", pam);
    TestSupport::WriteFile(dir / "card.ppm", ppm);
}

}  // namespace

TEST(TGAImageMagick, ReaderAgreesWithImageMagickOnEveryKindItWrites)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";

    // Unequal sides expose swapped dimensions, and 66 pixels cannot use more colours than a
    // 256-entry palette holds.
    const int w = 11, h = 6;
    TestSupport::TempDir temp;
    WriteInputs(temp.Path(), w, h, MakeTestCard(w, h, true));

    // The last two fields are what header bytes 2 and 16 must contain, which proves that the
    // options produced the intended kind.
    struct Variant {
        const char* name;
        const char* input;
        const char* options;
        uint8_t imageType;
        uint8_t bpp;
    } const kVariants[] = {
        {"true colour 24", "card.ppm", "-type TrueColor", 2, 24},
        {"true colour 24 RLE", "card.ppm", "-type TrueColor -compress RLE", 10, 24},
        {"true colour 32", "card.pam", "-type TrueColorAlpha", 2, 32},
        {"true colour 32 RLE", "card.pam", "-type TrueColorAlpha -compress RLE", 10, 32},
        {"grey-scale", "card.ppm", "-type Grayscale", 3, 8},
        {"grey-scale RLE", "card.ppm", "-type Grayscale -compress RLE", 11, 8},
        {"colour-mapped", "card.ppm", "-type Palette", 1, 8},
        {"colour-mapped RLE", "card.ppm", "-type Palette -compress RLE", 9, 8},
    };

    for (const Variant& v : kVariants) {
        for (bool topDown : {false, true}) {
            const std::string label = std::string(v.name) + (topDown ? ", top-down" : ", bottom-up");
            SCOPED_TRACE(label);
            const fs::path tga = temp / "out.tga";
            const fs::path rgba = temp / "out.rgba";
            // The reader insists on an empty image id field, where ImageMagick would store a
            // comment, so the comment is removed. The output names are reused by each variant;
            // stopping on a failed command keeps an older file from being compared.
            ASSERT_EQ(RunShell("convert " + Quote(temp / v.input) + " +set comment " + v.options +
                          (topDown ? " -orient TopLeft" : "") + " tga:" + Quote(tga)),
                      0);
            // ImageMagick keeps a TGA's row order as orientation metadata; -auto-orient
            // applies it, giving the image as a viewer shows it, top row first.
            ASSERT_EQ(RunShell("convert " + Quote(tga) + " -auto-orient -depth 8 rgba:" + Quote(rgba)), 0);

            const Bytes file = ReadBytes(tga);
            // Must come before the header bytes are indexed below.
            ASSERT_GE(file.size(), kTGAHeaderSize);
            EXPECT_EQ(file[2], v.imageType);  // ImageMagick wrote the kind we meant to test
            EXPECT_EQ(file[16], v.bpp);
            // Bit 0x20 of the descriptor says that the first row in the file is the top one.
            EXPECT_EQ(bool(file[17] & 0x20), topDown);

            Decoded d = Decode(file);
            ASSERT_EQ(d.err, noErr);
            const Bytes expected = ReadBytes(rgba);
            // Four bytes for each of the 11 x 6 pixels, 264 in all. Both sizes are checked first
            // because the loops index without bounds checks.
            ASSERT_EQ(expected.size(), size_t(w * h * 4));
            ASSERT_EQ(d.pixels.size(), expected.size());
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    const uint8_t* e = &expected[size_t(y * w + x) * 4];
                    // Reorders R, G, B, A into 0xAARRGGBB: bytes 10 20 30 FF in hex become
                    // 0xFF102030. The casts come before the shifts so that a large alpha does not
                    // overflow a signed int.
                    const uint32_t want = (uint32_t(e[3]) << 24) | (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
                    ASSERT_EQ(PixelOf(d.pixels, w, x, y), want) << label << " at " << x << "," << y;
                }
            }
        }
    }
}

// The opposite direction: the writer's files go to both decoders and the results are compared. A
// mistake shared by our writer and reader would pass a plain round trip but shows up here.
TEST(TGAImageMagick, ImageMagickReadsEveryKindTheWriterMakes)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";

    const int w = 11, h = 6;
    TestSupport::TempDir temp;
    const Bytes card = MakeTestCard(w, h, true);
    const struct {
        uint8_t type, bpp;
    } kKinds[] = {{2, 16}, {2, 24}, {2, 32}, {10, 16}, {10, 24}, {10, 32}, {3, 8}, {11, 8}, {1, 8}, {9, 8}};

    for (const auto& kind : kKinds) {
        for (bool topDown : {false, true}) {
            const std::string label = "type " + std::to_string(kind.type) + " bpp " + std::to_string(kind.bpp) +
                                      (topDown ? ", top-down" : ", bottom-up");
            SCOPED_TRACE(label);
            const Bytes file = TGAWriter::EncodeTGA(w, h, card, {kind.type, kind.bpp, topDown});
            TestSupport::WriteFile(temp / "ours.tga", std::string(file.begin(), file.end()));
            ASSERT_EQ(RunShell("convert " + Quote(temp / "ours.tga") + " -auto-orient -depth 8 rgba:" +
                               Quote(temp / "ours.rgba")),
                      0);
            const Bytes theirs = ReadBytes(temp / "ours.rgba");
            const Decoded mine = Decode(file);
            ASSERT_EQ(mine.err, noErr);
            // The loop below indexes both buffers with the same offset, so equal sizes are a
            // precondition.
            ASSERT_EQ(theirs.size(), mine.pixels.size());
            for (size_t i = 0; i < theirs.size(); i += 4) {
                const uint8_t* t = &theirs[i];
                const uint8_t* m = &mine.pixels[i];
                for (int c = 0; c < 3; c++) {
                    // 5-bit channels may be widened with rounding rather than truncation.
                    const int slack = kind.bpp == 16 ? 1 : 0;
                    // ImageMagick's bytes are R, G, B, A and ours A, R, G, B, so channel c is
                    // matched with c + 1. As an example of the slack, a 5-bit 3 gives 3 * 255 / 31
                    // = 24 truncated but 25 rounded.
                    ASSERT_LE(std::abs(int(t[c]) - int(m[c + 1])), slack) << label << " pixel " << i / 4;
                }
                // The 16-bit form's top bit is not alpha to our reader, so alpha is compared at 32 bits only.
                if (kind.bpp == 32) {
                    ASSERT_EQ(t[3], m[0]) << label << " pixel " << i / 4;
                }
            }
        }
    }
}
