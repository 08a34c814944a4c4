// 2D drawing for the generated pictures: an offscreen QuickDraw port and a few shapes
// and texts in the game's built-in font.
#pragma once

#include "toolbox/QuickDraw.h"
#include "writers/ContentPack.h"

#include <cstdint>
#include <string>

namespace Content::Canvas {

constexpr int kWidth = kScreenPortWidth;
constexpr int kHeight = kScreenPortHeight;

// Draws into a fresh offscreen port and restores the caller's port afterwards.
class OffscreenCanvas {
public:
    explicit OffscreenCanvas(int width = kWidth, int height = kHeight);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    CardImage Take() const;

private:
    int width_, height_;
    GWorldPtr world_ = nullptr;
    CGrafPtr saved_ = nullptr;
    GDHandle savedDevice_ = nullptr;
};

uint32_t Opaque(uint32_t rgb);
uint32_t Lerp(uint32_t a, uint32_t b, float t);

// Vertical gradient across the whole width in the given number of flat bands (few
// colours keep colour-mapped pictures under 256 entries).
void FillGradient(int top, int bottom, uint32_t from, uint32_t to, int bands);
void FillEllipse(int cx, int cy, int rx, int ry, uint32_t rgb);

// The built-in font enlarged: every glyph pixel becomes a scale x scale square.
int BigTextWidth(const std::string& text, int scale);
void DrawBigText(int left, int baseline, const std::string& text, int scale, uint32_t rgb);

// Small text in the port's own font on a solid background colour.
void DrawText(int left, int baseline, const std::string& text, uint32_t rgb, uint32_t background);

}  // namespace Content::Canvas
