// Small procedural textures of the content generator: 16-bit pixmaps of pixel type 2
// (RGB 5-5-5, opaque), power-of-two sizes, the form the renderer uploads directly.
#pragma once

#include "writers/ThreeDMFWriter.h"

#include <cstdint>

namespace Content {

// Colours are 0xRRGGBB.
ThreeDMF::Texture MakeStripesTexture(uint32_t size, uint32_t colorA, uint32_t colorB, int stripes);
ThreeDMF::Texture MakeSpotsTexture(uint32_t size, uint32_t base, uint32_t spot, int spots, uint32_t seed);
// Sky above a bright horizon over dark ground: what a reflective surface shows.
ThreeDMF::Texture MakeChromeTexture(uint32_t size, uint32_t sky, uint32_t ground);
// Speckled ground (grass, rock grain): base colour varied by small random blotches.
ThreeDMF::Texture MakeGrainTexture(uint32_t size, uint32_t base, float variation, uint32_t seed);

// One 16-bit texel with the top bit set.
uint16_t PackRGB555(float r, float g, float b);

}  // namespace Content
