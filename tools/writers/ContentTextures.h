// Small procedural textures of the content generator: 16-bit pixmaps of pixel type 2
// (RGB 5-5-5, opaque), power-of-two sizes, the form the renderer uploads directly.
#pragma once

#include "writers/ThreeDMFWriter.h"

#include <cstdint>
#include <functional>

namespace Content {

// Colours are 0xRRGGBB.
ThreeDMF::Texture MakeStripesTexture(uint32_t size, uint32_t colorA, uint32_t colorB, int stripes);
ThreeDMF::Texture MakeSpotsTexture(uint32_t size, uint32_t base, uint32_t spot, int spots, uint32_t seed);
// Sky above a bright horizon over dark ground: what a reflective surface shows.
ThreeDMF::Texture MakeChromeTexture(uint32_t size, uint32_t sky, uint32_t ground);
// Speckled ground (grass, rock grain): base colour varied by small random blotches.
ThreeDMF::Texture MakeGrainTexture(uint32_t size, uint32_t base, float variation, uint32_t seed);

// A colour with channels from 0 to 1.
struct TexelRGB {
    float r, g, b;
};
TexelRGB UnpackRGB(uint32_t rgb);  // from 0xRRGGBB
TexelRGB MixRGB(TexelRGB a, TexelRGB b, float t);

// A square RGB 5-5-5 texture whose texel (x, y), y counted from the top row, has
// colour shade(x, y).
ThreeDMF::Texture FillTexture(uint32_t size, const std::function<TexelRGB(uint32_t x, uint32_t y)>& shade);

// One 16-bit texel with the top bit set.
uint16_t PackRGB555(float r, float g, float b);

}  // namespace Content
