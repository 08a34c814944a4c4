/*
 * Draws filled rectangles, one-pixel frames and lines into the current port. _FillRect clips to
 * the port, whereas FrameRect and LineTo plot through PlotInPort, which throws outside the pixmap,
 * so their coordinates must lie inside the port. LineTo also moves the shared pen, so successive
 * calls draw a connected path.
 */
#include "toolbox/QuickDrawState.h"

#include <algorithm>
#include <cstdlib>

using namespace Mirel::QuickDraw;

void _FillRect(int left, int top, int right, int bottom, uint32_t color)
{
    GrafPtr port = RequireCurrentPort("_FillRect");
    Rect r = ClipToPortRect(*port, left, top, right, bottom);
    if (IsEmptyRect(r))
        return;
    DamageRect(port, r);

    const uint8_t bytes[4] = {uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
    for (int y = r.top; y < r.bottom; y++) {
        // Rows are packed, so one address per row is enough and the loop just steps 4 bytes.
        uint8_t* p = port->pixels.GetPixelAddress(r.left - port->portRect.left, y - port->portRect.top);
        for (int x = r.left; x < r.right; x++, p += 4)
            std::copy(bytes, bytes + 4, p);
    }
}

void PaintRect(const Rect* r)
{
    _FillRect(r->left, r->top, r->right, r->bottom, gForeColor);
}

void EraseRect(const Rect* r)
{
    _FillRect(r->left, r->top, r->right, r->bottom, gBackColor);
}

void FrameRect(const Rect* r)
{
    GrafPtr port = RequireCurrentPort("FrameRect");
    for (int x = r->left; x < r->right; x++) {
        PlotInPort(*port, x, r->top, gForeColor);
        // Bottom and right are exclusive, hence the - 1 here and below.
        PlotInPort(*port, x, r->bottom - 1, gForeColor);
    }
    for (int y = r->top; y < r->bottom; y++) {
        PlotInPort(*port, r->left, y, gForeColor);
        PlotInPort(*port, r->right - 1, y, gForeColor);
    }
    DamageRect(port, *r);
}

void LineTo(int16_t x1, int16_t y1)
{
    GrafPtr port = RequireCurrentPort("LineTo");
    int32_t x0 = gPenX;
    int32_t y0 = gPenY;
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, doubled to stay in integers. From (0, 0) to (3, 1) it starts at 4,
    // and the plotted points are (0, 0), (1, 0), (2, 1), (3, 1).
    int32_t err = 2 * (dx - dy);

    // Both end points are drawn, so the exclusive edges lie one past the larger coordinate; a
    // single point gives a 1 x 1 rectangle.
    Rect bounds{int16_t(std::min<int32_t>(y0, y1)), int16_t(std::min<int32_t>(x0, x1)),
                int16_t(std::max<int32_t>(y0, y1) + 1), int16_t(std::max<int32_t>(x0, x1) + 1)};

    int32_t x = x0;
    int32_t y = y0;
    while (true) {
        PlotInPort(*port, x, y, gForeColor);
        if (x == x1 && y == y1)
            break;
        // Both tests use the error term from before this step, so a diagonal step is one move.
        const int32_t e = err;
        if (e >= -dy) {
            err -= 2 * dy;
            x += sx;
        }
        if (e <= dx) {
            err += 2 * dx;
            y += sy;
        }
    }

    gPenX = x1;
    gPenY = y1;
    DamageRect(port, bounds);
}
