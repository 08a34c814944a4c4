/*
 * Copies the drawn frame out of GL into a top-down RGB buffer and writes small captions into such
 * a buffer on the CPU. Captions are built from filled rectangles, one for the backing box and one
 * per lit font pixel, so clipping at the picture's edges is handled in a single place.
 */
#include "Image.h"

#include <SDL_opengl.h>

#include <cstring>

namespace Viewer {
namespace {

// Rows of three bits, top row first, bit 2 the left column.
struct Glyph {
    char c;
    uint8_t rows[5];
};

constexpr Glyph kFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'#', {5, 7, 5, 7, 5}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}}, {'-', {0, 0, 7, 0, 0}},
    {'_', {0, 0, 0, 0, 7}}, {':', {0, 2, 0, 2, 0}}, {' ', {0, 0, 0, 0, 0}},
};

const Glyph& FindGlyph(char c)
{
    // The font has capitals only, so lower-case letters borrow their shapes.
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    for (const Glyph& g : kFont)
        if (g.c == upper)
            return g;
    // The fallback is whatever stands last in kFont, so the blank must remain the final entry.
    return kFont[sizeof kFont / sizeof kFont[0] - 1];
}

// Pixels outside the image are skipped one by one, so a caption may hang over an edge without
// writing beyond the buffer.
void FillRect(Image& image, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = y0; y < y0 + h; y++) {
        if (y < 0 || y >= image.height)
            continue;
        for (int x = x0; x < x0 + w; x++) {
            if (x < 0 || x >= image.width)
                continue;
            uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
}

}  // namespace

Image ReadBackBuffer(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * size_t(height) * 3);

    // GL returns rows bottom-up; the picture wants them top-down.
    std::vector<uint8_t> bottomUp(image.rgb.size());
    // GL pads rows to 4 bytes by default: at width 3 a row of 9 bytes would take 12, overrunning
    // the tightly sized buffer and skewing the rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; y++)
        std::memcpy(&image.rgb[size_t(y) * rowBytes], &bottomUp[size_t(height - 1 - y) * rowBytes], rowBytes);
    return image;
}

void DrawCaption(Image& image, int x, int y, const std::string& text, int scale)
{
    // Three font columns plus one blank column between characters.
    const int advance = 4 * scale;
    // The box reaches one font pixel beyond the text on each side: two characters at scale 2 get a
    // box 18 wide and 14 high, starting 2 pixels up and left of (x, y).
    FillRect(image, x - scale, y - scale, int(text.size()) * advance + scale, 7 * scale, 30, 30, 34);
    for (size_t i = 0; i < text.size(); i++) {
        const Glyph& g = FindGlyph(text[i]);
        const int gx = x + int(i) * advance;
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (g.rows[row] & (4 >> col))
                    FillRect(image, gx + col * scale, y + row * scale, scale, scale, 240, 240, 240);
    }
}

}  // namespace Viewer
