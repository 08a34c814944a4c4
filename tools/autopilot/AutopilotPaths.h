// Ways over the island for the autopilot: the cheapest walk from the player's tile to
// every other tile, round walls, steep ground (walled too) and hot ground.
#pragma once

#include <vector>

namespace Autopilot {

struct Waypoint {
    float x, z;
};

class PathMap {
public:
    // Costs from the tile under the world point (x, z) to every tile.
    void Build(float x, float z);
    bool Built() const { return !cost_.empty(); }
    // Cost in tiles to the tile under (x, z); negative when it cannot be reached.
    float CostTo(float x, float z) const;
    // Tile centres from the start to the tile under (x, z), the start left out; empty
    // when it cannot be reached.
    std::vector<Waypoint> WayTo(float x, float z) const;

private:
    int TileOf(float x, float z) const;
    int width_ = 0, depth_ = 0;
    std::vector<float> cost_;
    std::vector<int> from_;
};

}  // namespace Autopilot
