/*
 * Paints square textures from formulas. Each Make function unpacks its colours, prepares what it
 * needs and hands FillTexture a shading function, which is called once per texel, row by row. The
 * seeded textures draw their random numbers before shading starts, so a texel depends only on its
 * position and the prepared data. Shading may return channels outside 0 to 1, because PackRGB555
 * clamps them.
 */
#include "writers/ContentTextures.h"

#include "writers/ContentMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Content {

namespace {

using RGB = TexelRGB;

}  // namespace

uint16_t PackRGB555(float r, float g, float b)
{
    // Scales to the five-bit range 0 to 31 with rounding: 0.5 gives 15.5 and is stored as 16.
    auto channel = [](float v) { return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 31)); };
    return uint16_t(0x8000 | channel(r) << 10 | channel(g) << 5 | channel(b));
}

ThreeDMF::Texture MakeStripesTexture(uint32_t size, uint32_t colorA, uint32_t colorB, int stripes)
{
    const RGB a = UnpackRGB(colorA), b = UnpackRGB(colorB);
    return FillTexture(size, [&](uint32_t x, uint32_t y) {
        // Diagonal stripes with a soft edge so they do not shimmer when minified.
        const float phase = float(x + y) / float(size) * float(stripes);
        // The phase grows by `stripes` across the width or height, so a whole number of cycles
        // fits and opposite edges match.
        const float t = 0.5f + 0.5f * std::sin(phase * 6.2831853f);
        // Steepens the sine into flat bands: only t between 0.375 and 0.625 gives a blend of the
        // two colours.
        return MixRGB(a, b, std::clamp((t - 0.5f) * 4 + 0.5f, 0.0f, 1.0f));
    });
}

ThreeDMF::Texture MakeSpotsTexture(uint32_t size, uint32_t base, uint32_t spot, int spots, uint32_t seed)
{
    Random random(seed);
    struct Spot {
        float x, y, radius;
    };
    std::vector<Spot> list;
    // Each spot draws x, y and radius in that order; changing the order or number of draws changes
    // the picture for a given seed.
    for (int i = 0; i < spots; i++)
        list.push_back({random.Range(0, float(size)), random.Range(0, float(size)), random.Range(0.05f, 0.12f) * float(size)});
    const RGB a = UnpackRGB(base), b = UnpackRGB(spot);
    return FillTexture(size, [&](uint32_t x, uint32_t y) {
        float t = 0;
        for (const Spot& s : list) {
            // Distances wrap so the texture tiles.
            float dx = std::fabs(float(x) - s.x), dy = std::fabs(float(y) - s.y);
            // Takes the shorter way round: at size 64, a texel at 60 and a spot at 2 are 6 apart,
            // not 58.
            dx = std::min(dx, float(size) - dx);
            dy = std::min(dy, float(size) - dy);
            const float d = std::sqrt(dx * dx + dy * dy) / s.radius;
            // The maximum merges overlapping spots instead of adding them. A spot is solid to
            // about 0.87 of its radius and gone at 1.2.
            t = std::max(t, std::clamp((1.2f - d) * 3, 0.0f, 1.0f));
        }
        return MixRGB(a, b, t);
    });
}

ThreeDMF::Texture MakeChromeTexture(uint32_t size, uint32_t sky, uint32_t ground)
{
    const RGB top = UnpackRGB(sky), bottom = UnpackRGB(ground), white{1, 1, 1};
    return FillTexture(size, [&](uint32_t x, uint32_t y) {
        // Runs from 0 in the top row to 1 in the bottom row, so size must be at least 2.
        const float v = float(y) / float(size - 1);
        // Two full waves across the width let the horizon meet itself at the left and right edges.
        const float ripple = 0.03f * std::sin(float(x) / float(size) * 12.566f);
        // The cube keeps the sky colour over most of the upper half: midway to the horizon, only
        // 0.125 of white is mixed in.
        if (v < 0.5f + ripple)
            return MixRGB(top, white, std::pow(v / (0.5f + ripple), 3.0f));
        return MixRGB(white, bottom, std::min(1.0f, (v - 0.5f - ripple) * 6));
    });
}

ThreeDMF::Texture MakeGrainTexture(uint32_t size, uint32_t base, float variation, uint32_t seed)
{
    Random random(seed);
    // Coarse random cells smoothed by bilinear interpolation, plus fine speckle.
    constexpr uint32_t kCells = 8;
    float cells[kCells][kCells];
    for (auto& row : cells)
        for (float& cell : row)
            cell = random.Range(-1, 1);
    std::vector<float> speckle(size_t(size) * size);
    for (float& s : speckle)
        s = random.Range(-1, 1);
    const RGB c = UnpackRGB(base);
    return FillTexture(size, [&](uint32_t x, uint32_t y) {
        const float fx = float(x) * kCells / float(size), fy = float(y) * kCells / float(size);
        // At size 64 a cell spans 8 texels. Column 60 gives fx 7.5, so it blends cell 7 with cell
        // 0, and this wrap makes the blotches tile.
        const uint32_t x0 = uint32_t(fx) % kCells, y0 = uint32_t(fy) % kCells;
        const uint32_t x1 = (x0 + 1) % kCells, y1 = (y0 + 1) % kCells;
        const float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
        const float top = cells[y0][x0] + (cells[y0][x1] - cells[y0][x0]) * tx;
        const float bottom = cells[y1][x0] + (cells[y1][x1] - cells[y1][x0]) * tx;
        // The weights add up to 1, so n stays within -1 to 1 and the brightness within 1 plus or
        // minus `variation`.
        const float n = (top + (bottom - top) * ty) * 0.7f + speckle[size_t(y) * size + x] * 0.3f;
        const float k = 1 + variation * n;
        return RGB{c.r * k, c.g * k, c.b * k};
    });
}

TexelRGB UnpackRGB(uint32_t rgb)
{
    return {float((rgb >> 16) & 0xFF) / 255, float((rgb >> 8) & 0xFF) / 255, float(rgb & 0xFF) / 255};
}

TexelRGB MixRGB(TexelRGB a, TexelRGB b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

ThreeDMF::Texture FillTexture(uint32_t size, const std::function<TexelRGB(uint32_t x, uint32_t y)>& shade)
{
    ThreeDMF::Texture texture;
    texture.width = size;
    texture.height = size;
    texture.pixelType = 2;
    texture.pixels.reserve(size_t(size) * size * 2);
    for (uint32_t y = 0; y < size; y++) {
        for (uint32_t x = 0; x < size; x++) {
            const TexelRGB c = shade(x, y);
            const uint16_t texel = PackRGB555(c.r, c.g, c.b);
            // High byte first, whatever the byte order of the machine that runs the generator.
            texture.pixels.push_back(uint8_t(texel >> 8));
            texture.pixels.push_back(uint8_t(texel));
        }
    }
    return texture;
}

}  // namespace Content
