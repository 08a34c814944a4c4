/*
 * Pins down the built-in bitmap font glyph by glyph, then the text calls that use it. The first
 * tests read Font::GetGlyph directly and need no port. The later ones run on the QuickDrawTest
 * fixture, whose fresh screen port holds the colours and pen that the draw calls read and move.
 * They compare the pixels, the damage rectangle and the final pen position with numbers derived
 * from the glyph metrics.
 */
#include "ImageTestSupport.h"
#include "toolbox/Font.h"

#include <set>
#include <utility>

using namespace ImageTest;
namespace Font = Mirel::Font;

TEST(Font, AdvanceWidthsOfEveryCharacter)
{
    // (first code, last code, width): the fixed metrics of the built-in font.
    const struct { int first, last, width; } kRanges[] = {
        {32, 32, 2}, {33, 33, 3}, {34, 34, 4}, {35, 35, 8}, {36, 36, 7}, {37, 37, 9}, {38, 38, 7},
        {39, 39, 2}, {40, 41, 4}, {42, 42, 7}, {43, 43, 6}, {44, 44, 2}, {45, 45, 4}, {46, 46, 3},
        {47, 57, 6}, {58, 59, 3}, {60, 60, 4}, {61, 61, 5}, {62, 62, 4}, {63, 64, 7}, {65, 66, 6},
        {67, 67, 5}, {68, 68, 6}, {69, 70, 5}, {71, 72, 6}, {73, 73, 4}, {74, 74, 6}, {75, 75, 7},
        {76, 76, 5}, {77, 77, 10}, {78, 86, 6}, {87, 87, 10}, {88, 90, 6}, {91, 91, 3}, {92, 92, 6},
        {93, 93, 3}, {94, 94, 7}, {95, 95, 5}, {96, 96, 2}, {97, 98, 6}, {99, 99, 5}, {100, 101, 6},
        {102, 102, 5}, {103, 104, 6}, {105, 106, 2}, {107, 107, 6}, {108, 108, 3}, {109, 109, 10},
        {110, 113, 6}, {114, 114, 5}, {115, 115, 6}, {116, 116, 4}, {117, 118, 6}, {119, 119, 10},
        {120, 122, 6}, {123, 123, 4}, {124, 124, 2}, {125, 125, 4}, {126, 126, 0},
    };
    // Codes 32 to 126 make 126 - 32 + 1 = 95 characters, so a range dropped from the table fails
    // the final count instead of going unnoticed.
    int covered = 0;
    for (const auto& range : kRanges) {
        for (int c = range.first; c <= range.last; c++, covered++)
            EXPECT_EQ(Font::GetGlyph(uint8_t(c)).advance, range.width) << "character " << c;
    }
    EXPECT_EQ(covered, 95);
}

TEST(Font, CapitalAIsExactlyTheReferenceGlyph)
{
    // The lowest bit of a row is its leftmost column, so column 3 is tested with 1 << 3. All 14 x
    // 16 bits are compared, so a stray pixel fails as surely as a missing one.
    std::set<std::pair<int, int>> expected;  // (row, column) from the box's top-left
    for (int col = 3; col <= 6; col++)
        expected.insert({3, col});
    for (int row : {4, 5, 6, 8, 9, 10, 11})
        for (int col : {2, 3, 6, 7})
            expected.insert({row, col});
    for (int col = 2; col <= 7; col++)
        expected.insert({7, col});

    const Font::Glyph& a = Font::GetGlyph('A');
    for (int row = 0; row < 14; row++)
        for (int col = 0; col < 16; col++)
            EXPECT_EQ(bool(uint16_t(a.rows[row]) & (1u << col)), expected.count({row, col}) == 1)
                << "row " << row << " column " << col;
}

TEST(Font, CapitalsAndDigitsStandNinePixelsHighOnTheBaseline)
{
    // Rows 3 to 11 are the nine rows from cap height to baseline; row 12 is the first one below
    // it. Q is not in the list.
    for (int c : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")) {
        const Font::Glyph& g = Font::GetGlyph(uint8_t(c));
        for (int row = 0; row < 14; row++)
            EXPECT_EQ(g.rows[row] != 0, row >= 3 && row <= 11) << char(c) << " row " << row;
    }
    // Descenders reach below the baseline.
    for (int c : std::string("gjpqy,"))
        EXPECT_NE(Font::GetGlyph(uint8_t(c)).rows[12], 0) << char(c);
    EXPECT_EQ(Font::GetGlyph(' ').rows[7], 0);
}

TEST(Font, CharactersOutsideTheFontUseTheQuestionMark)
{
    const Font::Glyph& q = Font::GetGlyph('?');
    // The addresses are compared, not the contents: the fallback has to return the question mark's
    // own entry, not a copy.
    for (unsigned c : {0u, 10u, 31u, 127u, 200u, 255u}) {
        const Font::Glyph& g = Font::GetGlyph(uint8_t(c));
        EXPECT_EQ(&g, &q) << c;
    }
    // Every printable glyph other than the space shows something.
    for (int c = 33; c < 127; c++) {
        // This includes '~', which has an advance of 0 but must still have pixels.
        const Font::Glyph& g = Font::GetGlyph(uint8_t(c));
        bool any = false;
        for (int16_t row : g.rows)
            any |= row != 0;
        EXPECT_TRUE(any) << char(c);
    }
}

TEST_F(QuickDrawTest, TextWidth)
{
    // Each character adds its advance plus a gap of 2, and the last gap is taken off again: "AA"
    // is 6 + 2 + 6 = 14. The empty string therefore gives -2, while a null pointer gives 0.
    EXPECT_EQ(TextWidthC("A"), 6);
    EXPECT_EQ(TextWidthC("AA"), 14);
    EXPECT_EQ(TextWidthC(""), -2);
    EXPECT_EQ(TextWidthC(nullptr), 0);
    EXPECT_EQ(TextWidthC("Wi~"), 10 + 2 + 2 + 2 + 0);
    EXPECT_EQ(TextWidthC("\x01"), 7);  // drawn as '?'
}

TEST_F(QuickDrawTest, DrawStringStaysInsideTheGlyphBoxesAndDamagesThem)
{
    // The fill colour differs from both text colours, so an untouched pixel can be told from a
    // drawn one. The fill itself damages the port, hence the clear before drawing.
    _FillRect(0, 0, 640, 480, 0xFF102030);
    ClearPortDamage();
    ForeColor(whiteColor);
    BackColor(blackColor);
    MoveTo(100, 50);
    DrawStringC("A");

    // The 16 x 14 glyph box starts 2 left of the pen and 12 above it: (100, 50) puts its corner at
    // (98, 38). Row 11 then lands on y = 49, just above the pen.
    for (int y = 30; y < 60; y++) {
        for (int x = 90; x < 120; x++) {
            const bool inBox = x >= 98 && x <= 113 && y >= 38 && y <= 51;
            if (!inBox) {
                EXPECT_EQ(PortPixel(Screen(), x, y), 0xFF102030u) << x << "," << y;
            }
        }
    }
    // The glyph's pixels in white, the rest of the text's width in the background colour.
    EXPECT_EQ(PortPixel(Screen(), 98 + 3, 38 + 3), 0xFFFFFFFFu);
    EXPECT_EQ(PortPixel(Screen(), 98 + 7, 38 + 11), 0xFFFFFFFFu);
    EXPECT_EQ(PortPixel(Screen(), 98 + 4, 38 + 5), 0xFF000000u);
    EXPECT_EQ(PortPixel(Screen(), 98 + 2, 38 + 3), 0xFF000000u);
    // Outside the text width a clear glyph bit leaves the screen alone.
    EXPECT_EQ(PortPixel(Screen(), 98 + 12, 38 + 3), 0xFF102030u);

    ASSERT_TRUE(IsPortDamaged());
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 38, 98, 52, 114);

    // The pen moves by the text width, 100 + 6, without a gap after the last character.
    int32_t penX, penY;
    GetPenPosition(&penX, &penY);
    EXPECT_EQ(penX, 106);
    EXPECT_EQ(penY, 50);
}

TEST_F(QuickDrawTest, DrawStringAdvancesAndClipsAtThePortEdge)
{
    ForeColor(blackColor);
    BackColor(whiteColor);
    // The pen still advances by the full 10 + 2 + 10 + 2 + 10 = 34, to 664, although the port ends
    // at 640. The box top would be 5 - 12 = -7, so the damage is cut to start at 0 and ends at -7
    // + 14 = 7.
    MoveTo(630, 5);  // the boxes reach above the top and past the right edge
    DrawStringC("MMM");
    int32_t penX, penY;
    GetPenPosition(&penX, &penY);
    EXPECT_EQ(penX, 630 + TextWidthC("MMM"));

    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 0, 628, 7, 640);
    EXPECT_EQ(PortPixel(Screen(), 630, 0), 0xFF000000u);  // glyph row 7 of the first M lands on y = 0

    DrawStringC(nullptr);  // nothing happens
    GetPenPosition(&penX, &penY);
    EXPECT_EQ(penX, 630 + TextWidthC("MMM"));
}
