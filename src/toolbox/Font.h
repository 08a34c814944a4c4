// The built-in bitmap font of the QuickDraw layer: 95 glyphs for the characters 32 to
// 126. A glyph's box is 16 pixels wide from pen x - 2 and 14 rows high from pen y - 12,
// so the baseline is at pen y; bit 0 of a row mask is the box's leftmost pixel.
#pragma once

#include <cstdint>

namespace Mirel::Font {

constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 95;
constexpr int kGlyphRows = 14;
constexpr int kGlyphBoxWidth = 16;
constexpr int kPenOffsetX = 2;   // box left edge = pen x - 2
constexpr int kPenOffsetY = 12;  // box top row = pen y - 12
constexpr int kCharSpacing = 2;  // added to the advance between characters

struct Glyph {
    int16_t advance;
    int16_t rows[kGlyphRows];  // top row first
};

// The glyph of a character; characters outside 32..126 use the question mark's.
const Glyph& GetGlyph(unsigned char c);

}  // namespace Mirel::Font
