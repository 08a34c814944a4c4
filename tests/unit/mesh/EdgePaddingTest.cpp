/*
 * Checks that EdgePadding spreads the colour of visible texels into transparent neighbours with
 * alpha left clear, and that it refuses pixmaps whose rows do not fit their pixel type. TestImage
 * supplies the texel storage and a pixmap that points into it. The tests set a few texels, run the
 * padding in place and look at the same storage afterwards.
 */
#include "MeshTestSupport.h"

#include "toolbox/Q3Pixmap.h"

#include <cstring>
#include <vector>

using MeshTest::ExpectError;

namespace {

// A pixmap over a caller-owned buffer of texels of type T.
template <typename T>
struct TestImage {
    // The pixmap keeps a raw pointer into texels, so the vector must not be resized later, and a
    // copied TestImage would still point at the storage of the first.
    TestImage(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t byteOrder)
        : texels(size_t(width) * height, 0)
    {
        pixmap = {reinterpret_cast<uint8_t*>(texels.data()), width, height, uint32_t(width * sizeof(T)),
                  uint32_t(8 * sizeof(T)), pixelType, 0, byteOrder};
    }

    // Steps by width and not by rowBytes, which is right only for the tightly packed rows set up
    // above.
    T& At(uint32_t x, uint32_t y) { return texels[size_t(y) * pixmap.width + x]; }

    std::vector<T> texels;
    TQ3Pixmap pixmap;
};

struct PaddingCase {
    const char* name;
    uint32_t pixelType;
    uint32_t byteOrder;
    uint32_t opaqueTexel;  // colour with alpha set
    uint32_t padTexel;     // the same colour without alpha
};

template <typename T>
void ExpectSpread(const PaddingCase& c)
{
    // From the corner the farthest texel is 4 steps across and 2 down, close enough for the colour
    // to fill the whole image.
    TestImage<T> image(5, 3, c.pixelType, c.byteOrder);
    image.At(0, 0) = T(c.opaqueTexel);
    EdgePadding(&image.pixmap);
    EXPECT_EQ(image.At(0, 0), T(c.opaqueTexel)) << c.name;
    for (uint32_t y = 0; y < 3; y++) {
        for (uint32_t x = 0; x < 5; x++) {
            if (x || y) {
                EXPECT_EQ(image.At(x, y), T(c.padTexel)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace

TEST(EdgePadding, CopiesColourWithoutAlphaForEveryAlphaLayout)
{
    // The big-endian rows hold the same colours with their bytes swapped: 0x801F becomes 0x1F80,
    // so the alpha bit is now 0x0080 and clearing it leaves 0x1F00.
    const PaddingCase cases[] = {
        {"ARGB16 little", 3, 1, 0x801F, 0x001F},
        {"ARGB16 big", 3, 0, 0x1F80, 0x1F00},
        {"ARGB32 little", 1, 1, 0xFF123456, 0x00123456},
        {"ARGB32 big", 1, 0, 0x563412FF, 0x56341200},
        {"RGBA32 little", 6, 1, 0x123456FF, 0x12345600},
        {"RGBA32 big", 6, 0, 0xFF563412, 0x00563412},
    };
    for (const PaddingCase& c : cases) {
        // Type 3 has 16-bit texels and the other types listed have 32, so the type selects the
        // storage.
        if (c.pixelType == 3)
            ExpectSpread<uint16_t>(c);
        else
            ExpectSpread<uint32_t>(c);
    }
}

TEST(EdgePadding, SingleTexelSpreadsToASeventeenSquare)
{
    TestImage<uint16_t> image(64, 64, 3, 1);
    image.At(30, 20) = 0x83E0;  // alpha, green 31
    EdgePadding(&image.pixmap);
    for (uint32_t y = 0; y < 64; y++)
        for (uint32_t x = 0; x < 64; x++) {
            // The colour reaches 8 texels each way: 30 - 8 = 22 to 30 + 8 = 38, and 12 to 28
            // vertically. The square stays clear of the image border, so nothing is cut off.
            bool inSquare = x >= 22 && x <= 38 && y >= 12 && y <= 28;
            uint16_t expected = (x == 30 && y == 20) ? 0x83E0 : inSquare ? 0x03E0 : 0;
            ASSERT_EQ(image.At(x, y), expected) << x << "," << y;
        }
}

TEST(EdgePadding, FirstValueWrittenWinsBetweenRegions)
{
    // The middle texel is two steps from both colours: the left-to-right sweep, which
    // copies from x + 1, reaches it first with the right-hand colour.
    TestImage<uint16_t> image(5, 1, 3, 1);
    image.At(0, 0) = 0x8001;
    image.At(4, 0) = 0x8002;
    EdgePadding(&image.pixmap);
    // Texels 1 and 3 each touch one coloured texel and take its colour. Texel 2 keeps whichever
    // value arrives first.
    EXPECT_EQ(image.At(1, 0), 0x0001);
    EXPECT_EQ(image.At(2, 0), 0x0002);
    EXPECT_EQ(image.At(3, 0), 0x0002);
}

TEST(EdgePadding, LeavesImagesWithoutVisibleTexelsOrAlphaAlone)
{
    // With no visible texel there is no colour to spread.
    TestImage<uint16_t> transparent(16, 16, 3, 1);
    EdgePadding(&transparent.pixmap);
    for (uint16_t t : transparent.texels)
        ASSERT_EQ(t, 0);

    // Type 2 has no alpha, so its zero texels do not count as transparent and stay as they are
    // beside 0x7FFF.
    TestImage<uint16_t> rgb16(4, 4, 2, 1);
    rgb16.At(1, 1) = 0x7FFF;
    std::vector<uint16_t> before = rgb16.texels;
    EdgePadding(&rgb16.pixmap);
    EXPECT_EQ(rgb16.texels, before);

    // Types without alpha are not even checked.
    rgb16.pixmap.rowBytes = 1;
    EdgePadding(&rgb16.pixmap);
}

TEST(EdgePadding, RefusesBadLayouts)
{
    TestImage<uint32_t> image(4, 2, 1, 1);
    // Four 32-bit texels need 16 bytes, so 15 is one too few. The cases below reuse this pixmap
    // and change it step by step.
    image.pixmap.rowBytes = 15;
    ExpectError([&] { EdgePadding(&image.pixmap); }, "EdgePadding ARGB32: incorrect rowBytes");
    image.pixmap.pixelType = 6;
    ExpectError([&] { EdgePadding(&image.pixmap); }, "EdgePadding RGBA32: incorrect rowBytes");
    image.pixmap.pixelType = 3;
    // Four 16-bit texels need 8 bytes.
    image.pixmap.rowBytes = 7;
    ExpectError([&] { EdgePadding(&image.pixmap); }, "EdgePadding ARGB16: incorrect rowBytes");
    // 9 bytes are enough for the row but are not a whole number of 2-byte texels.
    image.pixmap.rowBytes = 9;
    ExpectError([&] { EdgePadding(&image.pixmap); }, "EdgePadding: rowBytes is not a multiple of pixel bytesize");
    // rowBytes is still 9, so this also shows that the type is judged before the multiple.
    image.pixmap.pixelType = 7;
    ExpectError([&] { EdgePadding(&image.pixmap); }, "EdgePadding: pixel type unsupported");
}

TEST(EdgePadding, HonoursRowBytesLargerThanTheRow)
{
    // Rows of 2 texels stored 4 texels apart: padding stays within each row's width.
    std::vector<uint16_t> texels(4 * 2, 0);
    texels[0] = 0x8005;
    texels[3] = 0x1234;  // beyond the width: not part of the image
    TQ3Pixmap pixmap = {reinterpret_cast<uint8_t*>(texels.data()), 2, 2, 8, 16, 3, 0, 1};
    EdgePadding(&pixmap);
    // Eight row bytes make four texels, so the second row starts at index 4. Indices 2 and 3 lie
    // between the rows and must be neither read as colour nor written.
    EXPECT_EQ(texels[1], 0x0005);
    EXPECT_EQ(texels[4], 0x0005);
    EXPECT_EQ(texels[5], 0x0005);
    EXPECT_EQ(texels[2], 0);
    EXPECT_EQ(texels[3], 0x1234);
}
