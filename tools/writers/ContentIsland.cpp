// The island's ground: a height field of whole terrain levels shaped by designed
// landmarks, the ground type of every tile, walls on the coast and cliffs, the height-map
// tiles and the tileset.
//
// The game draws the terrain from each tile's corner sample but answers point queries
// from the 32 x 32 samples inside the tile, so every height-map tile holds the surface
// the supertile builder makes from its four corners. Levels of 8 bytes with neighbouring
// corners at most one level apart (three on cliffs) leave few distinct corner patterns,
// and mirrored height maps serve mirrored patterns: the whole island fits in the 300
// height-map tiles of the file format.
#include "writers/ContentIsland.h"

#include "writers/ContentIslandPlan.h"
#include "writers/ContentMesh.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace Content::Island {

namespace {

constexpr int kSamples = 32;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Height in levels (before rounding) of the designed landscape at tile (col, row).
float DesignedLevel(int col, int row, float& slack)
{
    using namespace Plan;
    const float dist = Distance(col, row, kCentre);
    const float coast = CoastRadius(col, row);
    slack = 1;
    if (dist > coast)
        return 0;
    const float inland = Clamp01((coast - dist) / 7);
    float h = 1 + 3.2f * inland + 0.7f * std::sin(float(col) * 0.11f) * std::sin(float(row) * 0.09f) * inland;

    // Rocky hills: a broad bump with ridges.
    const float hills = Clamp01(1 - Distance(col, row, kRockyHills) / 20);
    h += (8.5f * std::pow(hills, 1.3f) + 1.6f * std::sin(float(col) * 0.5f + float(row) * 0.3f) * hills) * inland;

    // The volcano with its crater.
    const float dv = Distance(col, row, kVolcano);
    float cone = 15 - 0.42f * dv;
    if (dv < 2.5f)
        cone = 13;
    h = std::max(h, cone * inland);

    // The lava field: a plateau below the volcano.
    const float dl = Distance(col, row, kLavaField);
    h = std::max(h, 9 - std::max(0.0f, dl - kLavaFieldRadius) * 0.9f);

    // The forest: low rolling ground.
    const float forest = Clamp01(1 - Distance(col, row, kForest) / 20);
    if (forest > 0)
        h = std::max(h, 5 + 0.8f * std::sin(float(col) * 0.4f) * std::cos(float(row) * 0.35f) * forest);

    // Ponds: a meadow at level 7 round a basin at level 6.
    for (const Point& pond : kPonds) {
        const float dp = Distance(col, row, pond);
        if (dp < kPondRadius)
            h = 6;
        else if (dp < kMeadowRadius)
            h = 7;
        else
            h = std::max(h, 7 - (dp - kMeadowRadius) * 0.9f);
    }

    // The mesa: a flat top with cliffs, one ramp up from the west.
    const float dm = Distance(col, row, kMesa);
    const bool onRamp = IsMesaRamp(col, row);
    if (onRamp) {
        h = std::max(h, MesaRampLevel(col));
    } else if (dm < kMesaTopRadius) {
        h = kMesaLevel;
    } else if (dm < kMesaTopRadius + 2) {
        h = std::max(h, float(kMesaLevel) - 3 * (dm - kMesaTopRadius + 0.5f));
        slack = 3;
    }
    return h;
}

int Index(int col, int row) { return row * kSize + col; }

Design MakeDesign()
{
    Design d;
    const size_t n = size_t(kSize) * kSize;
    d.level.assign(n, 0);
    d.ground.assign(n, kSea);
    d.path.assign(n, 0);
    std::vector<int> slack(n, 1);

    for (int row = 0; row < kSize; row++) {
        for (int col = 0; col < kSize; col++) {
            float s = 1;
            const float h = DesignedLevel(col, row, s);
            d.level[size_t(Index(col, row))] = int8_t(std::clamp(int(std::lround(h)), 0, kMaxLevel));
            slack[size_t(Index(col, row))] = int(s);
        }
    }
    // The map's outer tiles are sea (corners outside the map count as height 0).
    for (int i = 0; i < kSize; i++)
        for (int k : {0, 1, kSize - 2, kSize - 1}) {
            d.level[size_t(Index(i, k))] = 0;
            d.level[size_t(Index(k, i))] = 0;
        }

    // Limit the slope: no tile corner more than its slack above any of its eight
    // neighbours. Lowering only, repeated until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (int row = 0; row < kSize; row++) {
            for (int col = 0; col < kSize; col++) {
                int8_t& l = d.level[size_t(Index(col, row))];
                for (int dr = -1; dr <= 1; dr++) {
                    for (int dc = -1; dc <= 1; dc++) {
                        const int r = row + dr, c = col + dc;
                        if (r < 0 || c < 0 || r >= kSize || c >= kSize)
                            continue;
                        const int limit = d.level[size_t(Index(c, r))] + slack[size_t(Index(col, row))];
                        if (l > limit) {
                            l = int8_t(limit);
                            changed = true;
                        }
                    }
                }
            }
        }
    }

    for (int row = 0; row < kSize; row++)
        for (int col = 0; col < kSize; col++)
            d.ground[size_t(Index(col, row))] = Plan::ChooseGround(d, col, row);

    // Walls: the sea and every tile too steep to walk keep the player on the land.
    for (int row = 0; row < kSize; row++) {
        for (int col = 0; col < kSize; col++) {
            const int spread = Plan::CornerSpread(d, col, row);
            const Ground g = d.ground[size_t(Index(col, row))];
            uint16_t& p = d.path[size_t(Index(col, row))];
            if (g == kSea || spread >= 2) {
                p = kWallAllSides;
            } else if (spread == 1) {
                // A saddle (two opposite corners high): the ridge joins the high corners.
                const int a = Plan::CornerLevel(d, col, row), b = Plan::CornerLevel(d, col + 1, row);
                const int c = Plan::CornerLevel(d, col, row + 1), e = Plan::CornerLevel(d, col + 1, row + 1);
                if (a == e && b == c && a > b)
                    p = kForceSplitAlongAD;
                else if (a == e && b == c && b > a)
                    p = kForceSplitAlongBC;
            }
        }
    }
    return d;
}

// The surface the supertile builder makes from four corner heights (bytes), sampled the
// way the point query reads it: each sample holds the plane's height at the middle of the
// square it answers for, the four corner samples the corner heights themselves.
HeightMap SurfaceTile(int a, int b, int c, int d, uint16_t path)
{
    int split = 0;
    if (!(a == b && b == c && c == d)) {
        if (path == kForceSplitAlongBC)
            split = 2;
        else if (path == kForceSplitAlongAD)
            split = 1;
        else
            split = std::abs(a - d) >= std::abs(b - c) ? 2 : 1;
    }
    auto height = [&](float u, float w) {  // u along x, w along z, both 0..1
        if (split == 1) {
            if (u >= w)
                return float(a) + float(b - a) * u + float(d - b) * w;
            return float(a) + float(c - a) * w + float(d - c) * u;
        }
        if (u + w < 1)
            return float(a) + float(b - a) * u + float(c - a) * w;
        return float(d) + float(c - d) * (1 - u) + float(b - d) * (1 - w);
    };
    HeightMap map{};
    for (int i = 0; i < kSamples; i++) {
        for (int j = 0; j < kSamples; j++) {
            const float u = (float(j) + 0.5f) / kSamples, w = (float(i) + 0.5f) / kSamples;
            map[size_t(i * kSamples + j)] = uint8_t(std::lround(height(u, w)));
        }
    }
    map[0] = uint8_t(a);
    map[kSamples - 1] = uint8_t(b);
    map[size_t((kSamples - 1) * kSamples)] = uint8_t(c);
    map[size_t(kSamples * kSamples - 1)] = uint8_t(d);
    return map;
}

HeightMap Flipped(const HeightMap& map, bool rows, bool columns)
{
    HeightMap out{};
    for (int i = 0; i < kSamples; i++)
        for (int j = 0; j < kSamples; j++)
            out[size_t(i * kSamples + j)] =
                map[size_t((rows ? kSamples - 1 - i : i) * kSamples + (columns ? kSamples - 1 - j : j))];
    return out;
}

void BuildHeightMaps(const Design& design, Terrain& terrain)
{
    std::map<HeightMap, uint16_t> stored;
    terrain.heightMapLayer.assign(size_t(kSize) * kSize, 0);
    for (int row = 0; row < kSize; row++) {
        for (int col = 0; col < kSize; col++) {
            const HeightMap needed = SurfaceTile(
                Plan::CornerLevel(design, col, row) * kLevelBytes, Plan::CornerLevel(design, col + 1, row) * kLevelBytes,
                Plan::CornerLevel(design, col, row + 1) * kLevelBytes,
                Plan::CornerLevel(design, col + 1, row + 1) * kLevelBytes, design.path[size_t(Index(col, row))]);
            uint16_t value = 0;
            bool found = false;
            // Reading a map with flip bits set mirrors it, so a stored mirror image serves.
            for (int flips = 0; flips < 4 && !found; flips++) {
                const bool flipRows = flips & 1, flipColumns = flips & 2;
                auto it = stored.find(Flipped(needed, flipRows, flipColumns));
                if (it != stored.end()) {
                    value = uint16_t(it->second | (flipRows ? 0x4000 : 0) | (flipColumns ? 0x8000 : 0));
                    found = true;
                }
            }
            if (!found) {
                if (terrain.heightMaps.size() >= size_t(kHeightMapLimit))
                    throw std::runtime_error("island: more than 300 height-map tiles");
                value = uint16_t(terrain.heightMaps.size());
                stored.emplace(needed, value);
                terrain.heightMaps.push_back(needed);
            }
            terrain.heightMapLayer[size_t(Index(col, row))] = value;
        }
    }
}

}  // namespace

const Design& GetDesign()
{
    static const Design design = MakeDesign();
    return design;
}

Terrain BuildTerrain(bool extreme)
{
    const Design& design = GetDesign();
    Terrain terrain;
    BuildHeightMaps(design, terrain);
    terrain.pathLayer = design.path;
    Plan::BuildTileset(terrain);
    // Each tile picks one of its ground's textures and an orientation, so that repeats
    // do not line up.
    Random random(0x7E44A1);
    terrain.textureLayer.assign(size_t(kSize) * kSize, 0);
    for (size_t i = 0; i < terrain.textureLayer.size(); i++) {
        const uint32_t pick = random.Next();
        const uint16_t tile = Plan::TileForGround(design.ground[i], pick);
        terrain.textureLayer[i] = uint16_t(tile | ((pick >> 8) & 0xF) << 12);
    }
    terrain.items = Plan::PlaceItems(design, extreme);
    return terrain;
}

TerrainWriter::Terrain ToTerrainFile(const Terrain& terrain)
{
    TerrainWriter::Terrain file = TerrainWriter::Terrain::Blank(kSize, kSize);
    file.textureLayer = terrain.textureLayer;
    file.heightMapLayer = terrain.heightMapLayer;
    file.pathLayer = terrain.pathLayer;
    file.heightMaps = terrain.heightMaps;
    for (uint16_t flags : terrain.tileFlags) {
        TerrainWriter::TileAttribute attribute;
        attribute.flags = flags;
        file.attributes.push_back(attribute);
    }
    for (const Item& item : terrain.items) {
        TerrainWriter::Item record;
        record.x = item.x;
        record.z = item.z;
        record.type = item.type;
        record.parm = item.parm;
        file.items.push_back(record);
    }
    return file;
}

CardImage DrawMap()
{
    const Design& design = GetDesign();
    CardImage map{kSize, kSize, std::vector<uint8_t>(size_t(kSize) * kSize * 4)};
    for (int row = 0; row < kSize; row++) {
        for (int col = 0; col < kSize; col++) {
            const size_t i = size_t(Index(col, row));
            const TexelRGB base = UnpackRGB(Plan::GroundMapColour(design.ground[i]));
            // Eight shades of height: brighter uphill.
            const float shade = 0.7f + 0.6f * float(design.level[i] / 2) / float(kMaxLevel / 2);
            uint8_t* p = &map.argb[i * 4];
            p[0] = 255;
            p[1] = uint8_t(std::lround(std::min(1.0f, base.r * shade) * 255));
            p[2] = uint8_t(std::lround(std::min(1.0f, base.g * shade) * 255));
            p[3] = uint8_t(std::lround(std::min(1.0f, base.b * shade) * 255));
        }
    }
    return map;
}

}  // namespace Content::Island
