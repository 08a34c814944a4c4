// The viewer's pictures: an RGB buffer read back from the window, and small
// captions drawn into it with a built-in 3 x 5 pixel font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Viewer {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first
};

// The window's back buffer (the frame just drawn, before any swap).
Image ReadBackBuffer(int width, int height);

// Draws text with its top-left corner at (x, y), y counted from the top, each font
// pixel a scale x scale square, on a dark box so that it reads on any background.
// Characters the font lacks are drawn as blanks.
void DrawCaption(Image& image, int x, int y, const std::string& text, int scale = 2);

}  // namespace Viewer
