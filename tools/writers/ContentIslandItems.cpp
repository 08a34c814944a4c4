// What stands on the island: the start point, eggs and portals, enemies, power-ups,
// hazards and scenery. Positions are tile columns and rows (fractions place an item
// inside its tile); the list is sorted by supertile column as the game's loader needs.
#include "writers/ContentIslandPlan.h"
#include "writers/ContentMesh.h"

#include <algorithm>
#include <cmath>

namespace Content::Island::Plan {

namespace {

class ItemList {
public:
    explicit ItemList(const Design& design) : design_(design) {}

    void Add(ItemType type, float col, float row, uint8_t p0 = 0, uint8_t p3 = 0)
    {
        Item item;
        item.x = uint16_t(std::lround(col * kItemUnitsPerTile));
        item.z = uint16_t(std::lround(row * kItemUnitsPerTile));
        item.type = type;
        item.parm = {p0, 0, 0, p3};
        items_.push_back(item);
    }
    // At the middle of a tile.
    void AddAtTile(ItemType type, int col, int row, uint8_t p0 = 0, uint8_t p3 = 0)
    {
        Add(type, float(col) + 0.5f, float(row) + 0.5f, p0, p3);
    }

    // Walkable open ground: no wall, not hot, not under water.
    bool IsOpen(float col, float row) const
    {
        const int c = int(col), r = int(row);
        if (c < 2 || r < 2 || c >= kSize - 2 || r >= kSize - 2)
            return false;
        const size_t i = size_t(r * kSize + c);
        const Ground g = design_.ground[i];
        return design_.path[i] != kWallAllSides && g != kLavaRock && g != kSea && g != kShallows && g != kPondBed;
    }

    // Scatters count items of the given type over a disc, on open ground only.
    void Scatter(ItemType type, Point centre, float radius, int count, uint32_t seed, uint8_t (*p0)(int i))
    {
        Random random(seed);
        int placed = 0;
        for (int tries = 0; tries < count * 20 && placed < count; tries++) {
            const float angle = random.Range(0, 6.2831853f), r = radius * std::sqrt(random.Float01());
            const float col = centre.col + r * std::cos(angle), row = centre.row + r * std::sin(angle);
            if (!IsOpen(col, row) || TooClose(col, row))
                continue;
            Add(type, col, row, p0(placed));
            placed++;
        }
    }

    std::vector<Item> Finish()
    {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.x / 160 < b.x / 160; });
        return std::move(items_);
    }

private:
    // Keeps scattered scenery from piling onto earlier items.
    bool TooClose(float col, float row) const
    {
        for (const Item& item : items_) {
            const float dc = float(item.x) / kItemUnitsPerTile - col, dr = float(item.z) / kItemUnitsPerTile - row;
            if (dc * dc + dr * dr < 1.2f)
                return true;
        }
        return false;
    }

    const Design& design_;
    std::vector<Item> items_;
};

constexpr uint8_t kCarriesRock = 2;   // pterosaurs
constexpr uint8_t kCaged = 1;         // enclosures: a horned herbivore inside
constexpr uint8_t kFollowsGround = 1; // lava pools: ground height + 50 instead of a fixed 305
constexpr uint8_t kSpits = 2;         // lava pools: throw burning blobs
constexpr uint8_t kOneShot = 1;       // steam vents: gone after one refuelling
constexpr uint8_t kReusable = 1;      // sinking platforms: rise again

}  // namespace

std::vector<Item> PlaceItems(const Design& design, bool extreme)
{
    ItemList list(design);
    // Start on the central plain facing the volcano (heading 7 eighths: toward +x, -z).
    list.Add(kStart, kStartPoint.col + 0.5f, kStartPoint.row + 0.5f, 7);

    // Eggs: two to four of each species, some in nests, on ledges and near hazards.
    const struct {
        uint8_t species;
        float col, row;
        bool nest;
    } eggs[] = {
        {0, 40.5f, 104.5f, true},   // forest clearing
        {0, 45.5f, 37.5f, false},   // top of the rocky hills
        {1, 92.5f, 60.5f, true},    // the island in the lava ring
        {1, 31.5f, 71.5f, false},   // west pond shore
        {2, 104.5f, 98.5f, true},   // on the mesa
        {2, 104.5f, 46.5f, false},  // high on the volcano's flank
        {3, 81.5f, 117.5f, false},  // south pond shore
        {3, 124.5f, 66.5f, true},   // east coast nest
        {4, 30.5f, 50.5f, true},    // valley in the rocky hills
        {4, 58.5f, 122.5f, false},  // south beach
        {0, 119.5f, 89.5f, false},  // east pond
        {2, 68.5f, 32.5f, true},    // north plain nest
    };
    for (const auto& e : eggs)
        list.Add(kEgg, e.col, e.row, e.species, e.nest ? kEggInNest : 0);
    // The valley nest holds a clutch, as nests are found: two more eggs of its species
    // 14 and 16 units from the first (one item step is 4.375 units), so that the three
    // lie side by side within the rim (an egg is 12 wide in the game, the rim's inside
    // 20 units from the middle). Only the first egg makes the nest.
    constexpr float kItemStep = 1.0f / kItemUnitsPerTile;
    list.Add(kEgg, 30.5f + 3 * kItemStep, 50.5f + 1 * kItemStep, 4);
    list.Add(kEgg, 30.5f - 2 * kItemStep, 50.5f + 3 * kItemStep, 4);

    // Time portals, numbered in p0, each within a few tiles of the eggs near it.
    const Point portals[] = {{72, 66}, {47, 45},  {84, 60},  {36, 100}, {98, 98},  {108, 50}, {78, 113},
                             {29, 64}, {120, 72}, {62, 118}, {66, 38},  {36, 53},  {115, 91}};
    for (size_t i = 0; i < std::size(portals); i++)
        list.AddAtTile(kTimePortal, int(portals[i].col), int(portals[i].row), uint8_t(i));

    // Sinking platforms bridge the lava ring from the west; a fourth one to the east.
    list.AddAtTile(kSinkingPlatform, 85, 60, 0, kReusable);
    list.AddAtTile(kSinkingPlatform, 86, 60, 0, 0);
    list.AddAtTile(kSinkingPlatform, 87, 60, 0, kReusable);
    list.AddAtTile(kSinkingPlatform, 97, 60, 0, kReusable);
    list.AddAtTile(kSinkingPlatform, 98, 60, 0, 0);
    list.AddAtTile(kSinkingPlatform, 99, 60, 0, 0);

    // Lava pools on the ring and in the crater, water pools in the ponds.
    list.AddAtTile(kLavaPool, 92, 54, 0, kSpits);
    list.AddAtTile(kLavaPool, 92, 66, 0, 0);
    list.AddAtTile(kLavaPool, 87, 64, 0, kFollowsGround | kSpits);
    list.AddAtTile(kLavaPool, 106, 38, 0, kFollowsGround | kSpits);
    for (const Point& pond : kPonds)
        list.AddAtTile(kWaterPool, int(pond.col), int(pond.row));

    // Steam vents refuel the jetpack: near the start, by the volcano and the hills.
    list.AddAtTile(kSteamVent, 80, 72, 0, kOneShot);
    list.AddAtTile(kSteamVent, 104, 50, 0, 0);
    list.AddAtTile(kSteamVent, 52, 48, 0, 0);
    list.AddAtTile(kSteamVent, 90, 104, 0, 0);
    list.AddAtTile(kSteamVent, 50, 96, 0, 0);

    // Enemies guard the eggs.
    list.AddAtTile(kRex, 50, 104);
    list.AddAtTile(kRex, 99, 88);
    list.AddAtTile(kRex, 70, 40);
    list.AddAtTile(kRex, 118, 64);
    list.AddAtTile(kPtera, 90, 48, 0, kCarriesRock);
    list.AddAtTile(kPtera, 46, 52, 0, 0);
    list.AddAtTile(kPtera, 76, 104, 0, kCarriesRock);
    list.AddAtTile(kPtera, 112, 80, 0, 0);
    list.AddAtTile(kStego, 60, 80);
    list.AddAtTile(kStego, 34, 82);
    list.AddAtTile(kStego, 86, 118);
    list.AddAtTile(kTricer, 64, 92);
    list.AddAtTile(kTricer, 100, 76);
    list.AddAtTile(kTricer, 56, 60);
    list.AddAtTile(kTricer, 122, 92);
    list.AddAtTile(kDiloph, 36, 42);
    list.AddAtTile(kDiloph, 42, 110);
    list.AddAtTile(kDiloph, 83, 56);
    list.AddAtTile(kDiloph, 108, 94);
    list.AddAtTile(kDiloph, 26, 70);
    list.AddAtTile(kDiloph, 120, 68);
    list.AddAtTile(kEnclosure, 84, 86, 0, kCaged);
    if (extreme) {
        list.AddAtTile(kRex, 40, 60);
        list.AddAtTile(kRex, 86, 34);
        list.AddAtTile(kRex, 110, 104);
        list.AddAtTile(kPtera, 30, 100, 0, kCarriesRock);
        list.AddAtTile(kPtera, 66, 124, 0, kCarriesRock);
        list.AddAtTile(kDiloph, 98, 70);
        list.AddAtTile(kDiloph, 74, 118);
        list.AddAtTile(kDiloph, 60, 34);
        list.AddAtTile(kTricer, 44, 86);
        list.AddAtTile(kStego, 104, 112);
    }

    // Power-ups of all seven kinds along the ways between the landmarks.
    const struct {
        uint8_t kind;
        int col, row;
    } powerUps[] = {
        {1, 78, 78},  {6, 72, 72},  {0, 62, 56},  {3, 50, 70},  {2, 88, 82},  {4, 66, 100}, {5, 90, 70},
        {1, 44, 92},  {6, 106, 60}, {0, 38, 56},  {3, 96, 110}, {2, 122, 78}, {4, 56, 42},  {5, 72, 110},
        {3, 104, 88}, {1, 112, 70},
    };
    for (const auto& p : powerUps)
        list.AddAtTile(kPowerUp, p.col, p.row, p.kind);

    // Crystals in the rocky hills and on the volcano's foot.
    const struct {
        uint8_t kind;
        int col, row;
    } crystals[] = {{0, 40, 36}, {1, 48, 34}, {2, 36, 46}, {0, 100, 44}, {1, 112, 46}, {2, 106, 104}, {1, 54, 40}};
    for (const auto& c : crystals)
        list.AddAtTile(kCrystal, c.col, c.row, c.kind);

    // Boulders wait on the slopes above the ways through the hills and up the volcano.
    list.AddAtTile(kBoulder, 44, 42);
    list.AddAtTile(kBoulder, 50, 38);
    list.AddAtTile(kBoulder, 102, 42);
    list.AddAtTile(kBoulder, 110, 42);
    list.AddAtTile(kBoulder, 38, 40);

    // Rock arches, big obstacles and spore pods.
    const Point arches[] = {{60, 66}, {88, 92}, {52, 84}, {116, 58}, {70, 126}, {36, 60}};
    for (const Point& p : arches)
        list.AddAtTile(kRockFormation, int(p.col), int(p.row));
    const Point stumps[] = {{66, 82}, {82, 64}, {46, 76}, {58, 108}, {94, 92}, {110, 74},
                            {76, 46}, {32, 92}, {126, 80}, {62, 46}, {96, 118}};
    for (const Point& p : stumps)
        list.AddAtTile(kObstacle, int(p.col), int(p.row));
    const Point pods[] = {{38, 112}, {46, 100}, {34, 104}, {84, 112}, {118, 94}, {24, 78}, {102, 66}};
    for (const Point& p : pods)
        list.AddAtTile(kSporePod, int(p.col), int(p.row));

    // Plants: a forest of tall trees, reeds at the ponds, ferns, cycads and bushes on
    // the plains.
    list.Scatter(kPlant, kForest, 17, 40, 0xF0E5, [](int i) { return uint8_t(i % 4 == 3 ? 0 : 2); });
    for (int p = 0; p < 3; p++)
        list.Scatter(kPlant, kPonds[p], kMeadowRadius, 6, 0x7EED + uint32_t(p),
                     [](int i) { return uint8_t(i % 2 ? 5 : 4); });
    list.Scatter(kPlant, kCentre, 48, 50, 0x9A1A, [](int i) { return uint8_t((i * 7) % 6); });
    list.Scatter(kPlant, kRockyHills, 16, 10, 0x4111, [](int i) { return uint8_t(i % 2 ? 1 : 3); });
    return list.Finish();
}

}  // namespace Content::Island::Plan
