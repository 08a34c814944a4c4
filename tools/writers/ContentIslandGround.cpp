// The island's ground types: which ground each tile gets, the tile textures of every
// ground with their attribute bits, and the colours of the map picture.
#include "writers/ContentIslandPlan.h"
#include "writers/ContentMesh.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>

namespace Content::Island::Plan {

namespace {

constexpr float kPiF = 3.14159265f;

// One row of the look table. The texture loop blends base towards detail by a pattern weight from
// 0 to 1. flags goes unchanged into the tileset beside each of the ground's textures.
struct GroundLook {
    uint32_t base, detail;  // 0xRRGGBB
    // At least 1 for every ground, because TileForGround divides by it. Changing a count shifts
    // the tile numbers of all later grounds.
    int variants;
    uint16_t flags;
    enum Pattern { kGrain, kRipples, kBlades, kPebbles, kCracks, kStrata } pattern;
    uint32_t mapColour;
};

// Indexed by Ground.
constexpr GroundLook kLooks[kGroundCount] = {
    {0x1848A0, 0x3070C8, 2, 0, GroundLook::kRipples, 0x184898},                      // sea
    {0x4090C0, 0xC8B880, 2, kSlowGround, GroundLook::kRipples, 0x50A0C8},            // shallows
    {0xD8C488, 0xB8A470, 2, kDustyGround, GroundLook::kGrain, 0xE0CC90},             // sand
    {0x3C9838, 0x68C050, 3, 0, GroundLook::kBlades, 0x40A040},                       // grass
    {0xA8A050, 0x7C8038, 3, kDustyGround, GroundLook::kBlades, 0xB0A858},            // dry grass
    {0x9C7448, 0x6E5030, 2, kDustyGround, GroundLook::kPebbles, 0x9C7448},           // dirt
    {0x8C8680, 0x5C5854, 3, 0, GroundLook::kGrain, 0x908A84},                        // rock
    {0x3A2C28, 0xFF6A10, 2, kHotGround, GroundLook::kCracks, 0xE04810},              // lava rock
    {0x5C4630, 0x403020, 2, kSlowGround, GroundLook::kGrain, 0x604830},              // mud
    {0x3A5A22, 0x6A5030, 2, 0, GroundLook::kPebbles, 0x2E6A28},                      // forest floor
    {0x5A5658, 0x3A3638, 2, kDustyGround, GroundLook::kGrain, 0x605C60},             // ash
    {0x76706A, 0x4C4844, 2, 0, GroundLook::kStrata, 0x6C6660},                       // cliff
    {0x4A4028, 0x2A6080, 1, kSlowGround, GroundLook::kGrain, 0x3070B0},              // pond bed (shown as water)
};

// Sums the variant counts of the grounds before g, which matches the order BuildTileset appends
// them in. Sea, shallows and sand have 2 each, so grass starts at tile 6.
uint16_t FirstTile(Ground g)
{
    int first = 0;
    for (int i = 0; i < g; i++)
        first += kLooks[i].variants;
    return uint16_t(first);
}

// Smooth value noise on a 32-texel tile, wrapping so that a tile repeats seamlessly.
float TileNoise(const float (&lattice)[8][8], float x, float y)
{
    // Lattice points lie 4 texels apart, so 8 of them span the tile. The mask with 7 wraps the far
    // edge: x = 30 gives gx = 7.5, which blends column 7 with column 0.
    const float gx = x / 4, gy = y / 4;
    const int x0 = int(gx) & 7, y0 = int(gy) & 7, x1 = (x0 + 1) & 7, y1 = (y0 + 1) & 7;
    const float fx = gx - std::floor(gx), fy = gy - std::floor(gy);
    // Eased weights have zero slope at the lattice points, so no creases show along the cell
    // borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * sx;
    const float bottom = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * sx;
    return top + (bottom - top) * sy;
}

// The lattice, the spots and the per-texel speckle all draw from one seeded sequence. Adding,
// removing or reordering a draw changes every texel that depends on later ones.
TileTexture MakeGroundTile(const GroundLook& look, uint32_t seed)
{
    Random random(seed);
    float lattice[8][8];
    for (auto& row : lattice)
        for (float& v : row)
            v = random.Float01();
    std::vector<std::pair<float, float>> spots;
    for (int i = 0; i < 10; i++) {
        // One draw per statement (second coordinate first, as GCC always did): in one
        // argument list their order is the compiler's choice and the bytes would differ.
        const float second = random.Range(0, 32);
        const float first = random.Range(0, 32);
        spots.emplace_back(first, second);
    }
    const TexelRGB base = UnpackRGB(look.base), detail = UnpackRGB(look.detail);
    TileTexture tile{};
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            const float n = TileNoise(lattice, float(x), float(y));
            float t = 0.25f * n;
            // Distances to the nearest and second-nearest spot, wrapping round the tile.
            float d1 = 99, d2 = 99;
            for (auto [sx, sy] : spots) {
                float dx = std::fabs(float(x) - sx), dy = std::fabs(float(y) - sy);
                // The shorter way round the tile counts: x = 31 and a spot at 1 are 30 apart
                // directly, but 2 across the edge.
                dx = std::min(dx, 32 - dx);
                dy = std::min(dy, 32 - dy);
                const float d = std::sqrt(dx * dx + dy * dy);
                // The old nearest moves down to second place. Distances 5, 3, 4 in turn leave d1 =
                // 3 and d2 = 4.
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                } else {
                    d2 = std::min(d2, d);
                }
            }
            switch (look.pattern) {
            case GroundLook::kGrain: t = 0.6f * n + 0.2f * random.Float01(); break;
            case GroundLook::kRipples:
                // One wave takes 8 texels, so four fit in the 32 rows and the ripples meet at the
                // top and bottom edges. The noise bends them.
                t = 0.5f + 0.5f * std::sin((float(y) + 3 * n) * 2 * kPiF / 8);
                t *= 0.6f;
                break;
            case GroundLook::kBlades: t = 0.35f * n + (random.Float01() < 0.18f ? 0.6f : 0.0f); break;
            case GroundLook::kPebbles: t = 0.4f * n + (d1 < 1.6f ? 0.7f : 0.0f); break;
            // d2 - d1 is 0 halfway between two spots, so the detail colour is strongest on the
            // borders between spot cells and fades out where the difference reaches 2.2 texels.
            case GroundLook::kCracks: t = std::clamp(1 - (d2 - d1) / 2.2f, 0.0f, 1.0f) * (0.7f + 0.3f * n); break;
            case GroundLook::kStrata: t = 0.5f + 0.35f * std::sin(float(y) * 1.1f + 2 * n) + 0.15f * n; break;
            }
            // The clamp is needed because a pattern can overshoot: a pebble on high noise reaches
            // 0.4 + 0.7 = 1.1.
            const TexelRGB c = MixRGB(base, detail, std::clamp(t, 0.0f, 1.0f));
            tile[size_t(y * 32 + x)] = uint16_t(PackRGB555(c.r, c.g, c.b) & 0x7FFF);
        }
    }
    return tile;
}

bool NearLand(const Design& d, int col, int row)
{
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++)
            if (CornerLevel(d, col + dc, row + dr) > 0)
                return true;
    return false;
}

}  // namespace

// The first matching rule wins, so the order of the tests sets which landmark takes an overlapping
// tile. It reads corner levels, so MakeDesign calls it only after the slope limiting has settled
// them.
Ground ChooseGround(const Design& d, int col, int row)
{
    const int level = CornerLevel(d, col, row);
    const float coast = CoastRadius(col, row);
    const float dist = Distance(col, row, kCentre);
    // Flat tiles at level 0 are shallows only beside land and less than 2 tiles beyond the coast
    // radius. The choice matters for movement too, since MakeDesign walls off every sea tile.
    if (level == 0 && CornerSpread(d, col, row) == 0)
        return NearLand(d, col, row) && dist < coast + 2 ? kShallows : kSea;
    if (level == 0)
        return kShallows;
    if (InLavaRing(col, row))
        return kLavaRock;
    const float lava = Distance(col, row, kLavaField);
    if (lava <= kLavaIslandRadius)
        return kDirt;
    if (lava <= kLavaFieldRadius)
        return CornerSpread(d, col, row) ? kRock : kAsh;
    // The same spread of 2 makes MakeDesign put walls on the tile, so cliff texture marks
    // impassable slopes. Steep lava field tiles have already returned as rock or another ground.
    if (CornerSpread(d, col, row) >= 2)
        return kCliff;
    const float volcano = Distance(col, row, kVolcano);
    if (volcano < 7)
        return kAsh;
    if (volcano < 16 && level >= 8)
        return Wobble(col * 4, row * 4, 0.1f) > -0.2f ? kRock : kAsh;
    // Rings from the centre outwards: pond bed, a mud rim 1.3 tiles wide, then grass to the
    // meadow's edge. Tiles outside every meadow fall through to the rules below.
    for (const Point& pond : kPonds) {
        const float dp = Distance(col, row, pond);
        if (dp < kPondRadius)
            return kPondBed;
        if (dp < kPondRadius + 1.3f)
            return kMud;
        if (dp < kMeadowRadius)
            return kGrass;
    }
    if (dist > coast - 3 && level <= 2)
        return kSand;
    // The wobble moves the 17-tile radius so that the forest edge is not a plain circle; a value
    // of 0.5 pushes it out to 19.
    if (Distance(col, row, kForest) < 17 + 4 * Wobble(col, row, 0.7f))
        return kForestFloor;
    if (Distance(col, row, kRockyHills) < 19 && level >= 6)
        return kRock;
    if (Distance(col, row, kMesa) < kMesaTopRadius + 2)
        return kDirt;
    // Plains: dry grass with patches of dirt and greener hollows.
    const float patch = Wobble(col, row, 1.9f) + 0.25f * Wobble(row * 3, col * 3, 0.3f);
    if (patch > 0.45f)
        return kDirt;
    // Ground at level 3 or lower turns green whatever the patch value, unless the dirt test above
    // has taken it.
    if (patch < -0.3f || level <= 3)
        return kGrass;
    return kDryGrass;
}

// Tiles and flags are appended in step, so one index serves both, and in Ground order, as
// FirstTile expects.
void BuildTileset(Terrain& terrain)
{
    terrain.tiles.clear();
    terrain.tileFlags.clear();
    for (int g = 0; g < kGroundCount; g++) {
        for (int v = 0; v < kLooks[g].variants; v++) {
            // The step of 16 per ground keeps the seeds distinct as long as no ground has more
            // than 16 variants.
            terrain.tiles.push_back(MakeGroundTile(kLooks[g], 0x71E0u + uint32_t(g * 16 + v)));
            terrain.tileFlags.push_back(kLooks[g].flags);
        }
    }
}

// For grass, pick 7 gives 6 + 7 % 3 = tile 7. The result must stay below 4096, because
// BuildTerrain puts the orientation in bits 12 to 15.
uint16_t TileForGround(Ground ground, uint32_t pick)
{
    return uint16_t(FirstTile(ground) + pick % uint32_t(kLooks[ground].variants));
}

// Separate from the texture's base colour: lava rock is nearly black in its tiles but orange on
// the map.
uint32_t GroundMapColour(Ground ground) { return kLooks[ground].mapColour; }

}  // namespace Content::Island::Plan
