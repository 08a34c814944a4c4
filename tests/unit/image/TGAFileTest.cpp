/*
 * Reads TGA files from disk through an FSSpec, so path lookup, fork handling and decoding are
 * tested together. Each test writes its input into the fixture's temporary directory, turns the
 * name into a spec and passes it to ReadTGA or GetPictureFromTGA. Blocks and pictures handed back
 * on success are released by the test.
 */
#include "ImageFilesSupport.h"
#include "ImageTestSupport.h"
#include "images/TGAPicture.h"
#include "toolbox/Picture.h"
#include "writers/TGAWriter.h"

using namespace ImageTest;

namespace {

class TGAFileTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureFilesInitialized(); }
    // The file need not exist: specs for missing names are built here too, and the error is
    // expected from the read.
    FSSpec SpecOf(const std::string& name) { return Mirel::Files::HostPathToFSSpec(temp.Path() / name); }
    TestSupport::TempDir temp;
};

}  // namespace

TEST_F(TGAFileTest, ReadsAFileAndReturnsFileErrors)
{
    const Bytes card = MakeTestCard(6, 4, true);
    TGAWriter::WriteTGAFile(temp / "card.tga", 6, 4, card, {10, 32, false});
    FSSpec spec = SpecOf("card.tga");
    Ptr pixels = nullptr;
    TGAHeader header{};
    ASSERT_EQ(ReadTGA(&spec, &pixels, &header, true), noErr);
    EXPECT_EQ(Bytes(pixels, pixels + GetPtrSize(pixels)), card);
    EXPECT_EQ(header.width, 6);
    EXPECT_EQ(header.imageType, 255);
    DisposePtr(pixels);

    // The header argument may be null.
    ASSERT_EQ(ReadTGA(&spec, &pixels, nullptr, false), noErr);
    // Without conversion a 32-bit file still has four bytes per pixel, so 96 bytes in all.
    EXPECT_EQ(GetPtrSize(pixels), 6 * 4 * 4);
    DisposePtr(pixels);

    // One byte less than the 18-byte header.
    TestSupport::WriteFile(temp / "short.tga", std::string(17, '\0'));
    FSSpec shortSpec = SpecOf("short.tga");
    EXPECT_EQ(ReadTGA(&shortSpec, &pixels, &header, true), eofErr);

    FSSpec missing = SpecOf("missing.tga");
    EXPECT_EQ(ReadTGA(&missing, &pixels, &header, true), fnfErr);

    // The explicit length keeps the leading zero bytes; 3 + 15 makes a full header, so the type in
    // byte 2 gets examined.
    TestSupport::WriteFile(temp / "type7.tga", std::string("\0\0\7", 3) + std::string(15, '\0'));
    FSSpec type7 = SpecOf("type7.tga");
    EXPECT_EQ(ReadTGA(&type7, &pixels, &header, true), badFormat);
}

TEST_F(TGAFileTest, CorruptFileIsAnAssertionAndLeavesNoOpenFile)
{
    Bytes file = TGAWriter::EncodeTGA(4, 4, MakeTestCard(4, 4, false), {10, 24, false});
    file.erase(file.end() - 2, file.end());  // the last run-length packet loses its pixel
    TestSupport::WriteFile(temp / "cut.tga", std::string(file.begin(), file.end()));
    FSSpec spec = SpecOf("cut.tga");
    // Comparing with a count taken beforehand shows that the failed check closed the fork while
    // unwinding.
    const int16_t openBefore = Mirel::Files::GetOpenForks().Count();
    Ptr pixels = nullptr;
    std::string line = FatalLineOf([&] { ReadTGA(&spec, &pixels, nullptr, true); });
    EXPECT_EQ(line.rfind("GORVALIX ASSERTION FAILED: ", 0), 0u) << line;
    EXPECT_NE(line.find("DecompressRLE"), std::string::npos) << line;
    EXPECT_EQ(Mirel::Files::GetOpenForks().Count(), openBefore);
}

TEST_F(TGAFileTest, PictureFromAFile)
{
    const Bytes card = MakeTestCard(5, 3, false);
    TGAWriter::WriteTGAFile(temp / "pic.tga", 5, 3, card, {1, 8, true});
    FSSpec spec = SpecOf("pic.tga");
    PicHandle pic = GetPictureFromTGA(&spec);
    ASSERT_NE(pic, nullptr);
    // The order is top, left, bottom, right, so height 3 comes before width 5.
    ExpectRect((**pic).picFrame, 0, 0, 3, 5);
    EXPECT_EQ(Bytes((**pic).pixels, (**pic).pixels + card.size()), card);
    DisposePicture(pic);

    FSSpec missing = SpecOf("nothing.tga");
    EXPECT_EQ(GetPictureFromTGA(&missing), nullptr);
}
