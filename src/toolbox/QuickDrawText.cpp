/*
 * Measures and draws C strings in the built-in bitmap font, starting at the shared pen.
 * DrawStringC first fills the text's box with the background colour, then draws glyph by glyph in
 * the foreground colour and advances the pen by the measured width.
 */
#include "toolbox/Font.h"
#include "toolbox/QuickDrawState.h"

#include <algorithm>

using namespace Mirel::QuickDraw;
namespace Font = Mirel::Font;

namespace {

int MeasureText(const char* text)
{
    // Starts one spacing short because n glyphs have only n - 1 gaps between them.
    int width = -Font::kCharSpacing;
    for (const char* p = text; *p; p++)
        width += Font::GetGlyph(uint8_t(*p)).advance + Font::kCharSpacing;
    return width;
}

void DrawGlyph(GrafPort& port, const Font::Glyph& glyph, int penX, int penY)
{
    const int boxLeft = penX - Font::kPenOffsetX;
    const int boxTop = penY - Font::kPenOffsetY;
    Rect box = ClipToPortRect(port, boxLeft, boxTop, boxLeft + Font::kGlyphBoxWidth, boxTop + Font::kGlyphRows);
    if (IsEmptyRect(box))
        return;
    DamageRect(&port, box);

    for (int y = box.top; y < box.bottom; y++) {
        // Rows and bits are counted from the unclipped box, so a glyph cut by the port's edge
        // keeps its shape. Bit 0 is the leftmost column.
        const uint16_t bits = uint16_t(glyph.rows[y - boxTop]);
        for (int x = box.left; x < box.right; x++) {
            if (bits & (1u << (x - boxLeft)))
                PlotInPort(port, x, y, gForeColor);
        }
    }
}

}  // namespace

void DrawStringC(const char* text)
{
    if (!text)
        return;
    const int width = MeasureText(text);
    _FillRect(gPenX, gPenY - Font::kPenOffsetY, gPenX + width, gPenY + Font::kGlyphRows - Font::kPenOffsetY,
              gBackColor);

    GrafPtr port = RequireCurrentPort("DrawStringC");
    const int startX = gPenX;
    int x = startX;
    for (const char* p = text; *p; p++) {
        const Font::Glyph& glyph = Font::GetGlyph(uint8_t(*p));
        DrawGlyph(*port, glyph, x, gPenY);
        x += glyph.advance + Font::kCharSpacing;
    }
    // The width has no gap after the last glyph, so a following string starts directly at this
    // one's end.
    gPenX = startX + width;
}

int16_t TextWidthC(const char* text)
{
    return text ? int16_t(MeasureText(text)) : int16_t(0);
}
