/*
 * Keeps the foreground and background colours as 0xAARRGGBB values, made opaque by each setter
 * here, and moves the pen. Colours and pen are shared by all ports, so switching ports does not
 * change them.
 */
#include "toolbox/QuickDrawState.h"

using namespace Mirel::QuickDraw;

namespace {

uint32_t ClassicColor(int32_t color)
{
    switch (color) {
        case whiteColor: return 0xFFFFFFFF;
        case blackColor: return 0xFF000000;
        case yellowColor: return 0xFFFCF305;
        case magentaColor: return 0xFFF20884;
        case redColor: return 0xFFDD0806;
        case cyanColor: return 0xFF02ABEA;
        case greenColor: return 0xFF1FB714;
        case blueColor: return 0xFF0000D4;
        // An unknown colour code shows up as opaque magenta instead of failing.
        default: return 0xFFFF00FF;
    }
}

uint32_t FromRGBColor(const RGBColor& c)
{
    // Keeps the high byte of each 16-bit component: red 0x80FF becomes 0x80.
    return 0xFF000000 | (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}

}  // namespace

void ForeColor(int32_t color) { gForeColor = ClassicColor(color); }
void BackColor(int32_t color) { gBackColor = ClassicColor(color); }
void RGBForeColor(const RGBColor* color) { gForeColor = FromRGBColor(*color); }
void RGBBackColor(const RGBColor* color) { gBackColor = FromRGBColor(*color); }
// The OR forces the alpha byte to 0xFF whatever the caller left there: 0x123456 becomes
// 0xFF123456.
void RGBForeColor24(uint32_t rgb) { gForeColor = 0xFF000000 | rgb; }
void RGBBackColor24(uint32_t rgb) { gBackColor = 0xFF000000 | rgb; }
uint32_t GetForeColor24() { return gForeColor; }
uint32_t GetBackColor24() { return gBackColor; }

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

void MoveTo(int16_t x, int16_t y)
{
    gPenX = x;
    gPenY = y;
}

void GetPenPosition(int32_t* x, int32_t* y)
{
    *x = gPenX;
    *y = gPenY;
}
