// Process-wide state of the QuickDraw layer shared by its source files.
#pragma once

#include "toolbox/QuickDraw.h"

namespace Mirel::QuickDraw {

extern GrafPtr gCurrentPort;
extern uint32_t gForeColor;
extern uint32_t gBackColor;
extern int32_t gPenX;
extern int32_t gPenY;

// The current port; throws "<function>: no port set" without one.
GrafPtr RequireCurrentPort(const char* function);

// Grows the port's damage to include r (ignores empty rectangles).
void DamageRect(GrafPtr port, const Rect& r);

// Intersection of r (given as ints) with the port rectangle.
Rect ClipToPortRect(const GrafPort& port, int left, int top, int right, int bottom);

inline bool IsEmptyRect(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Plots one pixel given in port coordinates; throws outside the pixmap.
void PlotInPort(GrafPort& port, int32_t x, int32_t y, uint32_t color);

}  // namespace Mirel::QuickDraw
