// The island of the generated pack: heights the two height queries agree on, the walls,
// the items the game needs for a winnable round, and every egg and portal reachable.
#include "writers/ContentIsland.h"
#include "writers/ContentIslandPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <queue>
#include <set>

namespace {

using namespace Content::Island;

// Tests the terrain that BuildTerrain makes for both editions, and the design behind it. The
// fixture builds the two terrains once and the tests only read them, so the tests can run in any
// order. Heights works out the ground height in two ways from the terrain's layers, so that the
// two can be compared and pools measured against the ground. The item tests count items by type
// and parameter, and a search over tiles from the start item shows what can be walked to. World
// positions use 140 units per tile and items their own smaller unit, so the code converts between
// them.
constexpr int kW = kSize;

// The two height queries as the terrain code answers them for this island: from the
// triangles of the built supertiles, and from the height-map samples alone.
class Heights {
public:
    explicit Heights(const Terrain& t) : t_(t) {}

    // The low 12 bits of a tile's entry pick its height map; bit 14 mirrors the rows and bit 15
    // the columns. sr and sc must lie in 0..31, and the caller must keep col and row on the grid,
    // as nothing is checked here.
    int Sample(int col, int row, int sr, int sc) const
    {
        const uint16_t v = t_.heightMapLayer[size_t(row * kW + col)];
        // With both bits set, sample (0, 0) is read from row 31, column 31 of the stored map,
        // which is index 31 * 32 + 31 = 1023, its last byte.
        if (v & 0x4000)
            sr = 31 - sr;
        if (v & 0x8000)
            sc = 31 - sc;
        return t_.heightMaps[v & 0xFFF][size_t(sr * 32 + sc)];
    }
    // A corner is the first sample of the tile that starts there, so a tile's far corners come
    // from its neighbours. Past the edge of the grid the height is 0. A raw value of 8 gives 32
    // units.
    float Corner(int col, int row) const
    {
        if (col < 0 || row < 0 || col >= kW || row >= kW)
            return 0;
        return float(Sample(col, row, 0, 0)) * 4;
    }
    float FromMap(int x, int z) const
    {
        if (x < 0 || z < 0 || x >= kW * 140 || z >= kW * 140)
            return 0;
        // Integer arithmetic scales 0..139 inside the tile to samples 0..31: 139 * 32 / 140 gives
        // 31. The sample is taken as it is, without blending.
        const int col = x / 140, row = z / 140;
        // The byte is read as signed, so 127 gives 508 units but 128 would give -512. Corner reads
        // the same byte unsigned, and the two agree only up to 127.
        return float(int8_t(Sample(col, row, (z % 140) * 32 / 140, (x % 140) * 32 / 140))) * 4;
    }
    // Finds the tile, chooses the diagonal that cuts it in two, then interpolates in the triangle
    // that holds the point. The point must lie on the map, because the path layer is indexed
    // without a check.
    float FromTriangles(float x, float z) const
    {
        const int ix = int(x), iz = int(z);
        const int col = ix / 140, row = iz / 140;
        const float a = Corner(col, row), b = Corner(col + 1, row), c = Corner(col, row + 1), d = Corner(col + 1, row + 1);
        // Whole units decide which triangle holds the point; the fractions fx and fz on the next
        // line do the blending.
        const float u = float(ix - col * 140), w = float(iz - row * 140);
        const float fx = (x - float(col * 140)) / 140, fz = (z - float(row * 140)) / 140;
        const int A = int(a), B = int(b), C = int(c), D = int(d);
        int split = 0;
        if (!(A == B && B == C && C == D)) {
            const uint16_t path = t_.pathLayer[size_t(row * kW + col)];
            // Split 1 cuts from a to d, split 2 from b to c. Path values 41 and 42 force one;
            // otherwise the diagonal whose ends differ less wins, and a tie goes to b-c. With
            // corners 0, 32, 32, 64, A-D differs by 64 and B-C by 0, so the cut is b-c.
            split = path == 41 ? 2 : path == 42 ? 1 : std::abs(A - D) >= std::abs(B - C) ? 2 : 1;
        }
        if (split == 1) {
            // On this side of the a-d cut the triangle is a, b, d: the height runs along x from a
            // to b, then along z from b to d.
            if (u >= w)
                return a + (b - a) * fx + (d - b) * fz;
            return a + (c - a) * fz + (d - c) * fx;
        }
        // The far triangle b, c, d starts from corner d, so the fractions are measured back from
        // it.
        if (split == 2 && u >= 140 - w)
            return d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
        // Serves the near triangle of split 2 and also flat tiles, where the equal corners cancel
        // and leave a.
        return a + (b - a) * fx + (c - a) * fz;
    }

private:
    // A reference, not a copy: the terrain must outlive this object.
    const Terrain& t_;
};

class ContentIsland : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the two builds are not
    // repeated for each test.
    static void SetUpTestSuite()
    {
        easy = new Terrain(BuildTerrain(false));
        extreme = new Terrain(BuildTerrain(true));
    }
    static void TearDownTestSuite()
    {
        delete easy;
        delete extreme;
    }
    // Shared by the whole suite and valid only between set-up and tear-down. A test that changed a
    // terrain would affect the tests after it.
    static inline Terrain* easy = nullptr;
    static inline Terrain* extreme = nullptr;
};

TEST_F(ContentIsland, HeightMapsFitTheFileAndStayBelow128)
{
    EXPECT_LE(easy->heightMaps.size(), 300u);
    for (const HeightMap& map : easy->heightMaps)
        for (uint8_t b : map)
            ASSERT_LE(b, 127);
    for (uint16_t v : easy->heightMapLayer)
        ASSERT_LT(v & 0xFFF, easy->heightMaps.size());
    EXPECT_EQ(easy->heightMapLayer, extreme->heightMapLayer);
}

TEST_F(ContentIsland, TheTwoHeightQueriesAgreeEverywhere)
{
    const Heights h(*easy);
    float worst = 0;
    float worstX = 0, worstZ = 0;
    // A dense grid whose step (13 units) does not divide the tile size, so that points
    // fall at every position inside the tiles.
    for (int z = 0; z < kW * 140; z += 13) {
        // 13 and 140 share no factor, so the offsets inside a tile repeat only after 140 steps,
        // which is 13 tiles. Both loops stop before the map's far edge, as FromTriangles requires.
        for (int x = 0; x < kW * 140; x += 13) {
            const float diff = std::fabs(h.FromTriangles(float(x), float(z)) - h.FromMap(x, z));
            if (diff > worst) {
                worst = diff;
                worstX = float(x);
                worstZ = float(z);
            }
        }
    }
    // Half of one 32-unit level. Only the worst point is reported, so a bad map gives one message
    // with a place to look at.
    EXPECT_LE(worst, 16) << "at " << worstX << ", " << worstZ;
}

TEST_F(ContentIsland, SeaAndWallsCloseTheIsland)
{
    const Design& d = GetDesign();
    for (int i = 0; i < kW; i++) {
        for (int edge : {0, kW - 1}) {
            EXPECT_EQ(d.path[size_t(edge * kW + i)], kWallAllSides);
            EXPECT_EQ(d.path[size_t(i * kW + edge)], kWallAllSides);
        }
    }
    // A tile whose corners differ by two levels or more is too steep to walk: walled.
    for (int row = 0; row < kW; row++)
        for (int col = 0; col < kW; col++)
            if (Plan::CornerSpread(d, col, row) >= 2) {
                ASSERT_EQ(d.path[size_t(row * kW + col)], kWallAllSides) << col << "," << row;
            }
}

TEST_F(ContentIsland, TilesetHasEnoughGroundsAndUsesTheOrientationBits)
{
    EXPECT_GE(easy->tiles.size(), 24u);
    std::set<uint16_t> orientations, tiles;
    std::map<uint16_t, int> flags;
    for (uint16_t v : easy->textureLayer) {
        // The top four bits hold the orientation, giving 16 possible values, and the low 12 the
        // tile number. The test wants all 16 to occur.
        orientations.insert(v >> 12);
        tiles.insert(v & 0xFFF);
        ASSERT_LT(v & 0xFFF, easy->tiles.size());
        flags[easy->tileFlags[v & 0xFFF]]++;
    }
    EXPECT_EQ(orientations.size(), 16u);
    EXPECT_GE(tiles.size(), 24u);
    // The keys are whole flag words, so each bit must occur on some tile as its only flag.
    for (uint16_t bit : {kDustyGround, kHotGround, kSlowGround}) {
        EXPECT_TRUE(flags.count(bit)) << bit;
    }
}

}  // namespace

namespace {

// A type or pair with no items has no key at all, so at() throws for it. Tests that allow for a
// missing kind ask count() first.
struct ItemCounts {
    std::map<int, int> byType;
    std::map<std::pair<int, int>, int> byTypeAndP0;
    int WithP3Bit(const Terrain& t, int type, int bit) const
    {
        int n = 0;
        for (const Item& item : t.items)
            n += item.type == type && (item.parm[3] & bit);
        return n;
    }
};

ItemCounts Count(const Terrain& t)
{
    ItemCounts c;
    for (const Item& item : t.items) {
        c.byType[item.type]++;
        c.byTypeAndP0[{item.type, item.parm[0]}]++;
    }
    return c;
}

// Integer division drops the place inside the tile: at 32 item units per tile, x = 100 lies in
// column 3.
int TileCol(const Item& item) { return item.x / kItemUnitsPerTile; }
int TileRow(const Item& item) { return item.z / kItemUnitsPerTile; }

TEST_F(ContentIsland, ItemsAreSortedAndOnTheMap)
{
    for (const Terrain* t : {easy, extreme}) {
        for (size_t i = 0; i < t->items.size(); i++) {
            ASSERT_LT(t->items[i].x, kW * kItemUnitsPerTile);
            ASSERT_LT(t->items[i].z, kW * kItemUnitsPerTile);
            ASSERT_LE(t->items[i].type, 19);
            if (i > 0) {
                // Only the 160-unit column must not go down. An x of 159 followed by 3 passes, as
                // both lie in column 0, but 160 followed by 159 fails.
                ASSERT_LE(t->items[i - 1].x / 160, t->items[i].x / 160) << i;
            }
        }
    }
}

TEST_F(ContentIsland, EveryItemTheGameNeedsIsThere)
{
    const ItemCounts c = Count(*easy);
    EXPECT_EQ(c.byType.at(kStart), 1);
    for (int species = 0; species < 5; species++)
        EXPECT_GE((c.byTypeAndP0.count({kEgg, species}) ? c.byTypeAndP0.at({kEgg, species}) : 0), 2) << species;
    EXPECT_GE(c.WithP3Bit(*easy, kEgg, 1), 3);  // some in nests
    EXPECT_GE(c.byType.at(kTimePortal), 5);
    // Portals are numbered 0 .. n-1, each number once.
    std::set<int> numbers;
    for (const Item& item : easy->items)
        if (item.type == kTimePortal)
            numbers.insert(item.parm[0]);
    // As many different numbers as portals rules out repeats, and the next line fixes the highest.
    // Five portals numbered 0, 1, 2, 2, 4 give only four different numbers and fail here.
    EXPECT_EQ(int(numbers.size()), c.byType.at(kTimePortal));
    EXPECT_EQ(*numbers.rbegin(), c.byType.at(kTimePortal) - 1);

    const struct {
        int type, atLeast;
    } minimums[] = {{kRex, 4},       {kPtera, 4},     {kStego, 3},          {kTricer, 4},       {kDiloph, 6},
                    {kEnclosure, 1}, {kCrystal, 6},   {kPlant, 80},         {kObstacle, 10},    {kRockFormation, 5},
                    {kBoulder, 4},   {kSporePod, 6},  {kLavaPool, 3},       {kWaterPool, 3},    {kSteamVent, 4},
                    {kSinkingPlatform, 3}};
    for (const auto& m : minimums)
        EXPECT_GE(c.byType.count(m.type) ? c.byType.at(m.type) : 0, m.atLeast) << "type " << m.type;
    // Doubling avoids a fraction in "at least half": 3 of 5 gives 6 and passes, 2 of 5 gives 4 and
    // fails.
    EXPECT_GE(c.WithP3Bit(*easy, kPtera, 2) * 2, c.byType.at(kPtera));
    EXPECT_GE(c.WithP3Bit(*easy, kEnclosure, 1), 1);
    for (int kind = 0; kind <= 6; kind++)
        EXPECT_GE(c.byTypeAndP0.count({kPowerUp, kind}) ? c.byTypeAndP0.at({kPowerUp, kind}) : 0, 2) << kind;
    for (int kind = 0; kind <= 2; kind++)
        EXPECT_TRUE(c.byTypeAndP0.count({kCrystal, kind})) << kind;
    for (int kind = 0; kind <= 5; kind++)
        EXPECT_TRUE(c.byTypeAndP0.count({kPlant, kind})) << kind;
    const int pools = c.byType.at(kLavaPool);
    // With the next line this demands a mix: some lava pools with bit 2 and some without.
    EXPECT_GT(c.WithP3Bit(*easy, kLavaPool, 2), 0);
    EXPECT_LT(c.WithP3Bit(*easy, kLavaPool, 2), pools);
    EXPECT_GT(c.WithP3Bit(*easy, kLavaPool, 1), 0);
    EXPECT_EQ(c.WithP3Bit(*easy, kSteamVent, 1), 1);
    EXPECT_GT(c.WithP3Bit(*easy, kSinkingPlatform, 1), 0);
}

// The game makes a nest (rim 40 units out, its inside 20) under an egg item with p3 bit 0
// and lets the other eggs lie where their items are: eggs that share a nest must lie
// within its inside and be of its species, and no two nests may overlap.
TEST_F(ContentIsland, NestsHoldTheirEggsInsideTheRimAndOneHoldsAClutch)
{
    // Item units become world units: 140 / 32 = 4.375.
    const auto units = [](const Item& a, const Item& b) {
        return std::hypot(float(a.x) - float(b.x), float(a.z) - float(b.z)) * 4.375f;
    };
    int largestClutch = 0;
    for (const Item& nest : easy->items) {
        if (nest.type != kEgg || !(nest.parm[3] & kEggInNest))
            continue;
        int clutch = 0;
        for (const Item& egg : easy->items) {
            if (egg.type != kEgg || &egg == &nest)
                continue;
            const float d = units(nest, egg);
            const bool otherNest = egg.parm[3] & kEggInNest;
            // Two rims of 40 units touch at 80. The outer loop visits each nest, so an overlapping
            // pair is reported from both sides.
            EXPECT_FALSE(otherNest && d < 80) << "nests overlap at tile " << TileCol(nest) << "," << TileRow(nest);
            if (d >= 40 || otherNest)
                continue;
            EXPECT_LE(d, 20) << "an egg lies in the rim of the nest at tile " << TileCol(nest) << "," << TileRow(nest);
            EXPECT_EQ(egg.parm[0], nest.parm[0]) << "a nest of mixed species";
            clutch++;
        }
        // The nest's own egg is skipped in the inner loop, hence the added one.
        largestClutch = std::max(largestClutch, clutch + 1);
    }
    EXPECT_GE(largestClutch, 3);
}

TEST_F(ContentIsland, ExtremeEditionAddsEnemiesOnly)
{
    const ItemCounts e = Count(*easy), x = Count(*extreme);
    int moreEnemies = 0;
    for (auto [type, n] : x.byType) {
        const bool enemy = type == kRex || type == kPtera || type == kStego || type == kTricer || type == kDiloph;
        // The difference is summed over the five enemy types, so the minimum below applies to
        // their total and not to each type.
        if (enemy)
            moreEnemies += n - e.byType.at(type);
        else
            EXPECT_EQ(n, e.byType.at(type)) << type;
    }
    EXPECT_GE(moreEnemies, 5);
    EXPECT_EQ(easy->pathLayer, extreme->pathLayer);
    EXPECT_EQ(easy->textureLayer, extreme->textureLayer);
}

TEST_F(ContentIsland, FixedHeightPoolsSitJustAboveTheirGround)
{
    const Heights h(*easy);
    for (const Item& item : easy->items) {
        // The game snaps pools to their tile's centre.
        const int x = TileCol(item) * 140 + 70, z = TileRow(item) * 140 + 70;
        if (item.type == kWaterPool && !(item.parm[3] & 1)) {
            // Heights here are multiples of 4, so the two strict limits admit 172 to 208.
            const float ground = h.FromMap(x, z);
            EXPECT_LT(ground, 210) << x << "," << z;
            EXPECT_GT(ground, 210 - 40) << x << "," << z;
        }
        if (item.type == kLavaPool && !(item.parm[3] & 1)) {
            const float ground = h.FromMap(x, z);
            EXPECT_LT(ground, 305) << x << "," << z;
            EXPECT_GT(ground, 305 - 40) << x << "," << z;
        }
    }
}

// Breadth-first search over the tile grid from the start: a step goes to one of the four
// neighbouring tiles unless a wall closes it or the ground there is hot; a sinking
// platform carries the player over hot ground.
std::vector<bool> ReachableTiles(const Terrain& t)
{
    const Design& d = GetDesign();
    std::set<std::pair<int, int>> platforms;
    // Without a start item these stay -1, passable rejects them and no tile counts as reached.
    int startCol = -1, startRow = -1;
    for (const Item& item : t.items) {
        if (item.type == kSinkingPlatform)
            platforms.insert({TileCol(item), TileRow(item)});
        if (item.type == kStart) {
            startCol = TileCol(item);
            startRow = TileRow(item);
        }
    }
    // The bounds test must come first, since the later ones index the layers with col and row.
    auto passable = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= kW || row >= kW)
            return false;
        const size_t i = size_t(row * kW + col);
        if (t.pathLayer[i] >= 9 && t.pathLayer[i] <= 23)
            return false;
        if ((t.tileFlags[t.textureLayer[i] & 0xFFF] & kHotGround) && !platforms.count({col, row}))
            return false;
        return d.ground[i] != kSea;
    };
    std::vector<bool> reached(size_t(kW) * kW, false);
    if (!passable(startCol, startRow))
        return reached;
    std::queue<std::pair<int, int>> open;
    open.push({startCol, startRow});
    // Tiles are marked when they are queued, not when they are taken out, so none enters the queue
    // twice.
    reached[size_t(startRow * kW + startCol)] = true;
    while (!open.empty()) {
        const auto [col, row] = open.front();
        open.pop();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int c = col + s[0], r = row + s[1];
            // The order matters: passable turns down tiles off the grid before reached is indexed.
            if (!passable(c, r) || reached[size_t(r * kW + c)])
                continue;
            // One level (32 units) per tile is a walkable slope; walls close steeper tiles.
            if (std::abs(Plan::CornerLevel(d, c, r) - Plan::CornerLevel(d, col, row)) > 1)
                continue;
            reached[size_t(r * kW + c)] = true;
            open.push({c, r});
        }
    }
    return reached;
}

TEST_F(ContentIsland, EveryEggAndPortalCanBeReachedOnFootFromTheStart)
{
    const std::vector<bool> reached = ReachableTiles(*easy);
    int reachable = 0;
    for (bool r : reached)
        reachable += r;
    // Asked before the items are checked, so that a closed-in start shows up as such and not just
    // as a list of unreachable items.
    EXPECT_GT(reachable, kW * kW / 4) << "the start lies on open country";
    std::vector<const Item*> portals;
    for (const Item& item : easy->items)
        if (item.type == kTimePortal)
            portals.push_back(&item);
    for (const Item& item : easy->items) {
        if (item.type != kEgg && item.type != kTimePortal && item.type != kPowerUp)
            continue;
        EXPECT_TRUE(reached[size_t(TileRow(item) * kW + TileCol(item))])
            << "type " << item.type << " at tile " << TileCol(item) << "," << TileRow(item);
        if (item.type == kEgg) {
            float nearest = 1e9f;
            for (const Item* p : portals)
                nearest = std::min(nearest, std::hypot(float(p->x) - float(item.x), float(p->z) - float(item.z)) * 4.375f);
            // A straight line of about eight and a half tiles, not the length of the walk. With no
            // portals the distance stays at 1e9 and fails.
            EXPECT_LE(nearest, 1200) << "egg at tile " << TileCol(item) << "," << TileRow(item);
        }
    }
}

TEST_F(ContentIsland, StartIsNearTheMiddleOnSafeGround)
{
    // With no start item this loop would check nothing; the test of needed items is what demands
    // exactly one.
    for (const Item& item : easy->items) {
        if (item.type != kStart)
            continue;
        EXPECT_LT(std::abs(TileCol(item) - kW / 2), kW / 8);
        EXPECT_LT(std::abs(TileRow(item) - kW / 2), kW / 8);
        const size_t i = size_t(TileRow(item) * kW + TileCol(item));
        EXPECT_EQ(easy->pathLayer[i] == kWallAllSides, false);
        EXPECT_EQ(easy->tileFlags[easy->textureLayer[i] & 0xFFF] & kHotGround, 0);
        EXPECT_LE(item.parm[0], 7);
    }
}

}  // namespace
