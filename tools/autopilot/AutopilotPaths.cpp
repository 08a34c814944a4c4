/*
 * Finds cheapest walks over the terrain's tile grid with Dijkstra's algorithm, stepping to the
 * eight neighbours of a tile. Build does the whole search from one start and keeps a cost and a
 * predecessor per tile; CostTo and WayTo only look these up, so they answer for the start and
 * terrain of the last Build. Before any Build they report every point as unreachable.
 */
#include "AutopilotPaths.h"

#include "game/Player.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace Autopilot {
namespace {

// Also marks tiles not reached yet. Real costs are never negative and this value is only assigned,
// not computed, so comparing with == is exact.
constexpr float kBlocked = -1.0f;
constexpr float kNearHotCost = 4.0f;  // extra for a tile beside hot ground: a slip there burns
constexpr float kSlowCost = 1.0f;

float TileCentre(int i)
{
    return float(i * TERRAIN_TILE_SIZE + TERRAIN_TILE_SIZE / 2);
}

bool IsHot(int col, int row)
{
    return GetTileAttribs(int32_t(TileCentre(col)), int32_t(TileCentre(row))) & TILE_ATTRIB_HOT;
}

// What stepping onto the tile costs; kBlocked for a wall or hot ground.
float StepCost(int col, int row)
{
    if (col < 0 || row < 0 || col >= gTerrainTileWidth || row >= gTerrainTileDepth)
        return kBlocked;
    if (GetTileWallBits(row, col) != 0 || IsHot(col, row))
        return kBlocked;
    float cost = 1.0f;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++)
            if ((dr || dc) && IsHot(col + dc, row + dr)) {
                cost += kNearHotCost;
                // Ends both loops, so the extra is charged once however many neighbours are hot.
                dr = dc = 2;
            }
    if (GetTileAttribs(int32_t(TileCentre(col)), int32_t(TileCentre(row))) & TILE_ATTRIB_SLOW)
        cost += kSlowCost;
    return cost;
}

}  // namespace

int PathMap::TileOf(float x, float z) const
{
    // floor, not a plain cast, which would round a point just outside the map at -0.5 tiles to
    // tile 0.
    const int col = int(std::floor(x / float(TERRAIN_TILE_SIZE)));
    const int row = int(std::floor(z / float(TERRAIN_TILE_SIZE)));
    if (col < 0 || row < 0 || col >= width_ || row >= depth_)
        return -1;
    return row * width_ + col;
}

void PathMap::Build(float x, float z)
{
    width_ = gTerrainTileWidth;
    depth_ = gTerrainTileDepth;
    const size_t n = size_t(width_) * size_t(depth_);
    std::vector<float> step(n);
    for (int row = 0; row < depth_; row++)
        for (int col = 0; col < width_; col++)
            step[size_t(row * width_ + col)] = StepCost(col, row);

    // Filled before the start is checked: a start off the map leaves every tile unreachable
    // instead of keeping old results.
    cost_.assign(n, kBlocked);
    from_.assign(n, -1);
    const int start = TileOf(x, z);
    if (start < 0)
        return;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // The start's own step cost is not looked at, so a way can be found even from a blocked tile.
    cost_[size_t(start)] = 0;
    open.push({0.0f, start});
    while (!open.empty()) {
        const auto [c, tile] = open.top();
        open.pop();
        // A tile is pushed again when a cheaper way to it turns up; its older, dearer entries are
        // dropped here.
        if (c > cost_[size_t(tile)])
            continue;
        const int col = tile % width_, row = tile / width_;
        for (int dr = -1; dr <= 1; dr++) {
            for (int dc = -1; dc <= 1; dc++) {
                if (!dr && !dc)
                    continue;
                const int nc = col + dc, nr = row + dr;
                if (nc < 0 || nr < 0 || nc >= width_ || nr >= depth_)
                    continue;
                const int next = nr * width_ + nc;
                float s = step[size_t(next)];
                if (s == kBlocked)
                    continue;
                // A diagonal step must not cut the corner of a blocked tile.
                if (dr && dc &&
                    (step[size_t(row * width_ + nc)] == kBlocked || step[size_t(nr * width_ + col)] == kBlocked))
                    continue;
                // The longer diagonal scales the surcharges too: beside hot ground it costs 5 *
                // 1.4142, about 7.07.
                if (dr && dc)
                    s *= 1.4142f;
                const float nextCost = c + s;
                if (cost_[size_t(next)] == kBlocked || nextCost < cost_[size_t(next)]) {
                    cost_[size_t(next)] = nextCost;
                    from_[size_t(next)] = tile;
                    open.push({nextCost, next});
                }
            }
        }
    }
}

float PathMap::CostTo(float x, float z) const
{
    const int tile = TileOf(x, z);
    return tile < 0 || cost_.empty() ? kBlocked : cost_[size_t(tile)];
}

std::vector<Waypoint> PathMap::WayTo(float x, float z) const
{
    std::vector<Waypoint> way;
    int tile = TileOf(x, z);
    if (tile < 0 || cost_.empty() || cost_[size_t(tile)] == kBlocked)
        return way;
    // Walks back from the goal until the start, whose predecessor is -1; a goal on the start tile
    // therefore also gives an empty way.
    while (tile >= 0 && from_[size_t(tile)] >= 0) {
        way.push_back({TileCentre(tile % width_), TileCentre(tile / width_)});
        tile = from_[size_t(tile)];
    }
    std::reverse(way.begin(), way.end());
    return way;
}

}  // namespace Autopilot
