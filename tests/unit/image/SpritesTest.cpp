/*
 * Checks how sprite frames are stored, masked, drawn and loaded from TGA files. Frames enter group
 * 0 either straight from memory through AddSpriteFrame or from numbered files through
 * LoadSpriteGroup, and end up in the global gSpriteGroupList and gNumFrames. Drawing then copies
 * them to the screen port set up by the base fixture. Calls that must fail run inside FatalLineOf,
 * which returns the printed line. After each test the group is disposed of and the count of live
 * memory blocks has to be back at its starting value.
 */
#include "ImageFilesSupport.h"
#include "ImageTestSupport.h"
#include "app/Shell.h"
#include "images/Sprites.h"
#include "writers/TGAWriter.h"

using namespace ImageTest;

namespace {

// The group takes over the returned block when it is passed to AddSpriteFrame, so the tests do not
// dispose of it themselves. It has to come from NewPtr to be included in the live block count.
Ptr MakePixels(const Bytes& argb)
{
    Ptr p = NewPtr(Size(argb.size()));
    std::memcpy(p, argb.data(), argb.size());
    return p;
}

class SpritesTest : public QuickDrawTest {
protected:
    void SetUp() override
    {
        QuickDrawTest::SetUp();
        InitSpriteManager();
        // Counted last, so that blocks allocated by the set-up calls above are not mistaken for
        // leaks.
        blocksAtStart = Mirel::Memory::GetLiveBlockCount();
    }
    void TearDown() override
    {
        // Must come before the count: pixels and masks of group 0 are still live until then.
        DisposeSpriteGroup(0);
        EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksAtStart);
    }
    int32_t blocksAtStart = 0;
};

// 2 x 2: transparent, half-transparent red / opaque green, transparent with colour.
const Bytes kMaskedFrame{0x00, 0x11, 0x22, 0x33, 0x80, 0xFF, 0x00, 0x00,
                         0xFF, 0x00, 0xFF, 0x00, 0x00, 0x44, 0x55, 0x66};

}  // namespace

TEST_F(SpritesTest, AlphaBecomesAOneBitMask)
{
    AddSpriteFrame(0, 2, 2, MakePixels(kMaskedFrame));
    AddSpriteFrame(0, 1, 1, MakePixels({0x01, 9, 9, 9}));
    ASSERT_EQ(gNumFrames[0], 2);

    const SpriteFrame& masked = gSpriteGroupList[0][0];
    ASSERT_NE(masked.mask, nullptr);
    const Bytes mask(masked.mask, masked.mask + 16);
    // Alpha 0 gives an all-ones mask and clears the pixel's colour; any other alpha gives a zero
    // mask and leaves the pixel alone. With that pairing, (screen & mask) | pixels yields the
    // screen under transparent pixels and the sprite elsewhere.
    EXPECT_EQ(mask, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    const Bytes pixels(masked.pixels, masked.pixels + 16);
    EXPECT_EQ(pixels, (Bytes{0, 0, 0, 0, 0x80, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}));

    // Alpha 1 is opaque: no mask at all.
    EXPECT_EQ(gSpriteGroupList[0][1].mask, nullptr);
}

TEST_F(SpritesTest, DrawingKeepsTheScreenUnderTransparentPixels)
{
    AddSpriteFrame(0, 2, 2, MakePixels(kMaskedFrame));
    AddSpriteFrame(0, 1, 1, MakePixels({0x01, 9, 9, 9}));
    _FillRect(0, 0, 640, 480, 0xFF0A0A0A);
    ClearPortDamage();

    DrawSpriteFrameToScreen(0, 0, 100, 200);
    EXPECT_EQ(PortPixel(Screen(), 100, 200), 0xFF0A0A0Au);
    // Half-transparent red replaces the screen pixel unblended, with its alpha of 0x80 intact.
    EXPECT_EQ(PortPixel(Screen(), 101, 200), 0x80FF0000u);
    EXPECT_EQ(PortPixel(Screen(), 100, 201), 0xFF00FF00u);
    EXPECT_EQ(PortPixel(Screen(), 101, 201), 0xFF0A0A0Au);
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 200, 100, 202, 102);

    DrawSpriteFrameToScreen(0, 1, 0, 0);  // no mask: copied as is
    EXPECT_EQ(PortPixel(Screen(), 0, 0), 0x01090909u);
}

TEST_F(SpritesTest, FramesMustFitTheScreen)
{
    AddSpriteFrame(0, 2, 2, MakePixels(kMaskedFrame));
    // The 2 x 2 frame ends exactly at 640 and 480, which still fits. One pixel further, 479 + 2 =
    // 481 or 639 + 2 = 641, is fatal instead of being clipped, and so is a negative position.
    DrawSpriteFrameToScreen(0, 0, 638, 478);  // bottom row is the screen's last row

    TestSupport::TempDir config;  // a fatal alert may save the preferences
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().string());
    const std::string kClipped = "GORVALIX FATAL ALERT: Clipped sprite code not written yet!";
    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, 0, 638, 479); }), kClipped);
    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, 0, 639, 0); }), kClipped);
    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, 0, -1, 0); }), kClipped);
    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, 0, 0, -1); }), kClipped);

    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, -1, 0, 0); }),
              "GORVALIX ASSERTION FAILED: frame >= 0 - DrawSpriteFrameToScreen:150");
    // One frame was added, so index 1 is the first invalid one.
    EXPECT_EQ(FatalLineOf([] { DrawSpriteFrameToScreen(0, 1, 0, 0); }),
              "GORVALIX ASSERTION FAILED: frame < gNumFrames[groupNum] - DrawSpriteFrameToScreen:151");
    EXPECT_NE(FatalLineOf([] { DrawSpriteFrameToScreen(1, 0, 0, 0); }), "(no failure)");
}

TEST_F(SpritesTest, AFullGroupRefusesMoreFrames)
{
    for (int i = 0; i < MAX_SPRITE_FRAMES; i++)
        AddSpriteFrame(0, 1, 1, MakePixels({0xFF, 1, 2, 3}));
    // The refusal must come before the count is raised, which the next check confirms.
    EXPECT_NE(FatalLineOf([] { AddSpriteFrame(0, 1, 1, MakePixels({0xFF, 1, 2, 3})); }), "(no failure)");
    EXPECT_EQ(gNumFrames[0], MAX_SPRITE_FRAMES);
}

// Adds a temporary data folder and points the global gDataSpec at it, so that LoadSpriteGroup
// reads files written by the test.
class SpriteFilesTest : public SpritesTest {
protected:
    void SetUp() override
    {
        SpritesTest::SetUp();
        EnsureFilesInitialized();
        // The frames are written to "sprites", beside "Skeletons" and not inside it: the loader
        // has to find them starting from the folder that gDataSpec names.
        std::filesystem::create_directories(data.Path() / "Skeletons");
        savedDataSpec = gDataSpec;
        gDataSpec = Mirel::Files::HostPathToFSSpec(data.Path() / "Skeletons");
    }
    void TearDown() override
    {
        // The temporary folder goes away with the fixture, so the global must not keep naming it.
        gDataSpec = savedDataSpec;
        SpritesTest::TearDown();
    }

    void WriteFrame(int number, int width, int height, uint8_t type)
    {
        // The tests pass type 2, uncompressed true colour, and type 10, its run-length encoded
        // form, so both kinds are loaded from disk.
        TGAWriter::WriteTGAFile(data.Path() / "sprites" / ("Digits" + std::to_string(number) + ".tga"), width,
                                height, MakeTestCard(width, height, true), {type, 32, false});
    }

    TestSupport::TempDir data;
    FSSpec savedDataSpec{};
};

TEST_F(SpriteFilesTest, LoadsNumberedFramesFromTheSpritesFolder)
{
    WriteFrame(1000, 3, 2, 2);
    WriteFrame(1001, 5, 4, 10);
    WriteFrame(1002, 1, 1, 2);

    // File numbers start at 1000. Three files exist, but the count of 2 decides how many are
    // loaded.
    LoadSpriteGroup("Digits", 0, 2);
    ASSERT_EQ(gNumFrames[0], 2);
    EXPECT_EQ(gSpriteGroupList[0][0].width, 3);
    EXPECT_EQ(gSpriteGroupList[0][0].height, 2);
    EXPECT_EQ(gSpriteGroupList[0][1].width, 5);
    EXPECT_EQ(gSpriteGroupList[0][1].height, 4);

    // Loading again replaces the group.
    LoadSpriteGroup("Digits", 0, 3);
    ASSERT_EQ(gNumFrames[0], 3);
    EXPECT_EQ(gSpriteGroupList[0][2].width, 1);
}

TEST_F(SpriteFilesTest, LoadFailuresAreAssertions)
{
    WriteFrame(1000, 2, 2, 2);
    // Ten bytes are less than the 18-byte TGA header. The file exists, so this load gets past the
    // check that stops "Missing" and fails at a later one.
    TestSupport::WriteFile(data.Path() / "sprites" / "Broken1000.tga", std::string(10, '\0'));
    EXPECT_EQ(FatalLineOf([] { LoadSpriteGroup("Missing", 0, 1); }),
              "GORVALIX ASSERTION FAILED: noErr == err - LoadSpriteGroup:80");
    EXPECT_EQ(FatalLineOf([] { LoadSpriteGroup("Broken", 0, 1); }),
              "GORVALIX ASSERTION FAILED: noErr == err - LoadSpriteGroup:85");
    EXPECT_EQ(FatalLineOf([] { LoadSpriteGroup("Digits", -1, 1); }),
              "GORVALIX ASSERTION FAILED: groupNum >= 0 - LoadSpriteGroup:57");
    EXPECT_EQ(FatalLineOf([] { LoadSpriteGroup("Digits", 1, 1); }),
              "GORVALIX ASSERTION FAILED: groupNum < MAX_SPRITE_GROUPS - LoadSpriteGroup:58");
    EXPECT_NE(FatalLineOf([] { LoadSpriteGroup("Digits", 0, MAX_SPRITE_FRAMES + 1); }), "(no failure)");
}
