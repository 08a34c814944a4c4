// The island's plan: where its landmarks lie (in tile columns and rows) and the rules
// that turn the height field into ground, tile textures and items.
#pragma once

#include "writers/ContentIsland.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Content::Island::Plan {

struct Point {
    float col, row;
};

constexpr Point kCentre{75, 75};
constexpr Point kStartPoint{75, 76};
constexpr Point kRockyHills{44, 40};
constexpr Point kVolcano{106, 38};
constexpr Point kLavaField{92, 60};
constexpr float kLavaFieldRadius = 11;
// Lava runs in a ring round a safe island in the middle of the field.
constexpr float kLavaIslandRadius = 4;
constexpr float kLavaRingOuter = 7.5f;
constexpr Point kForest{40, 106};
constexpr Point kPonds[3] = {{28, 74}, {78, 120}, {122, 86}};
constexpr float kPondRadius = 2.6f;
constexpr float kMeadowRadius = 7;
constexpr Point kMesa{104, 98};
constexpr float kMesaTopRadius = 5;
constexpr int kMesaLevel = 11;

inline float Distance(int col, int row, Point p)
{
    return std::hypot(float(col) - p.col, float(row) - p.row);
}

// Smooth irregular noise over the map, about -1 .. 1, for the edges of regions.
inline float Wobble(int col, int row, float phase)
{
    const float c = float(col), r = float(row);
    return (std::sin(0.13f * c + 0.07f * r + phase) + std::sin(0.05f * c - 0.17f * r + 2 * phase) +
            std::sin(0.21f * c + 0.11f * r + 3 * phase + 2)) / 3;
}

// Radius of the coast line (in tiles from the centre) in the direction of (col, row).
inline float CoastRadius(int col, int row)
{
    const float angle = std::atan2(float(row) - kCentre.row, float(col) - kCentre.col);
    // The coast bulges out round the volcano so that its slopes reach the sea gently.
    const float towardVolcano = std::cos(angle - std::atan2(kVolcano.row - kCentre.row, kVolcano.col - kCentre.col));
    const float bulge = 13 * std::pow(std::max(towardVolcano, 0.0f), 4.0f);
    return 60 + bulge + 5 * std::sin(3 * angle + 1) + 3.5f * std::sin(5 * angle + 2.2f) + 1.5f * std::sin(9 * angle + 0.5f);
}

// The ramp up the mesa: three tiles wide, climbing one level per tile from the west.
inline bool IsMesaRamp(int col, int row)
{
    return std::abs(float(row) - kMesa.row) <= 1 && float(col) < kMesa.col - kMesaTopRadius + 1 &&
           float(col) >= kMesa.col - kMesaTopRadius - 7;
}
inline float MesaRampLevel(int col)
{
    return float(kMesaLevel) - (kMesa.col - kMesaTopRadius + 1 - float(col));
}

inline bool InLavaRing(int col, int row)
{
    const float d = Distance(col, row, kLavaField);
    return d > kLavaIslandRadius && d <= kLavaRingOuter;
}

// The corner level of tile (col, row); corners outside the map are at 0.
inline int CornerLevel(const Design& d, int col, int row)
{
    if (col < 0 || row < 0 || col >= kSize || row >= kSize)
        return 0;
    return d.level[size_t(row * kSize + col)];
}

// Highest minus lowest corner of a tile, in levels.
inline int CornerSpread(const Design& d, int col, int row)
{
    const int c[4] = {CornerLevel(d, col, row), CornerLevel(d, col + 1, row), CornerLevel(d, col, row + 1),
                      CornerLevel(d, col + 1, row + 1)};
    return *std::max_element(c, c + 4) - *std::min_element(c, c + 4);
}

Ground ChooseGround(const Design& d, int col, int row);
void BuildTileset(Terrain& terrain);
uint16_t TileForGround(Ground ground, uint32_t pick);
uint32_t GroundMapColour(Ground ground);
std::vector<Item> PlaceItems(const Design& d, bool extreme);

}  // namespace Content::Island::Plan
