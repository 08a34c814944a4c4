// Scrolling frame by frame: the built area follows the player one strip per frame,
// the far side is released, and each item's object exists exactly while its area
// is in range.
#include "TerrainTestSupport.h"

#include "app/FrameClock.h"
#include "game/PlayerPosition.h"
#include "objects/ObjectServices.h"

#include <map>
#include <set>

namespace TerrainTest {
namespace {

std::map<const TerrainItemEntry*, int> gCreations;
std::map<const TerrainItemEntry*, ObjNode*> gLiveNodes;

bool IsLive(const TerrainItemEntry* item)
{
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (n->SourceItem == item)
            return true;
    return false;
}

// Makes a static scenery node for the item, as gameplay adders do; it must never
// be asked while the item's object lives.
bool SceneryAdder(TerrainItemEntry* item, int32_t x, int32_t z)
{
    EXPECT_FALSE(IsLive(item)) << "item offered while its object lives";
    gCreations[item]++;
    MakeItemNode(item, x, z);
    return true;
}

constexpr int kMapSupertiles = 20;  // 100 x 100 tiles

class TerrainScrollTest : public SuperTileFixture {
protected:
    void SetUp() override
    {
        SuperTileFixture::SetUp();
        if (IsSkipped())
            return;
        savedAdder_ = gTerrainItemAddRoutines[10];
        gTerrainItemAddRoutines[10] = SceneryAdder;
        gCreations.clear();
        gFramesPerSecondFrac = 1.0f / 60;
    }
    void TearDown() override
    {
        if (!IsSkipped())
            gTerrainItemAddRoutines[10] = savedAdder_;
        SuperTileFixture::TearDown();
    }

    // A flat 100 x 100 tile map; the start item at supertile (sr, sc)'s centre and
    // one scenery item (type 10) at the centre of every supertile.
    void StartMap(int startRow, int startCol)
    {
        TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(100, 100);
        for (int c = 0; c < kMapSupertiles; c++) {
            for (int r = 0; r < kMapSupertiles; r++) {
                terrain.items.push_back(MakeItem(uint16_t(c * 160 + 80), uint16_t(r * 160 + 80), 10));
                if (r == startRow && c == startCol)
                    terrain.items.push_back(MakeItem(uint16_t(c * 160 + 80), uint16_t(r * 160 + 80), 0));
            }
        }
        StartTerrain(terrain, {SolidTile(TerrainWriter::Texel(128, 128, 128))});
        gPlayerPosition = {float(gPlayerStartX), 0, float(gPlayerStartZ)};
        grid_ = Grid();
    }

    using GridCopy = std::vector<int32_t>;
    static GridCopy Grid()
    {
        GridCopy g;
        for (int r = 0; r < kMapSupertiles; r++)
            for (int c = 0; c < kMapSupertiles; c++)
                g.push_back(gSuperTileGrid[r][c]);
        return g;
    }

    // The built cells are exactly the active area clipped to the map, each in its
    // own slot, and the free count matches.
    static void ExpectActiveAreaBuilt()
    {
        const int r = SuperTileActiveRange();
        std::set<int32_t> slots;
        int built = 0;
        for (int row = 0; row < kMapSupertiles; row++) {
            for (int col = 0; col < kMapSupertiles; col++) {
                const bool active = row >= gCurrentSuperTileRow && row <= gCurrentSuperTileRow + 2 * r - 1 &&
                                    col >= gCurrentSuperTileCol && col <= gCurrentSuperTileCol + 2 * r;
                const int32_t slot = gSuperTileGrid[row][col];
                ASSERT_EQ(slot >= 0, active) << "supertile " << row << "," << col;
                if (slot >= 0) {
                    built++;
                    slots.insert(slot);
                    ASSERT_TRUE(gSuperTileMemoryList[slot].isUsed);
                    ASSERT_EQ(gSuperTileMemoryList[slot].row, row * 5);
                    ASSERT_EQ(gSuperTileMemoryList[slot].col, col * 5);
                }
            }
        }
        EXPECT_EQ(int(slots.size()), built);
        EXPECT_EQ(gNumFreeSupertiles, gMaxSuperTiles - built);
    }

    // Every item in the ring around the active area (clipped) has its object, and
    // every object lies in the tracked range.
    static void ExpectItemsOfTheRingLive()
    {
        const int r = SuperTileActiveRange();
        for (int i = 0; i < gNumTerrainItems; i++) {
            const TerrainItemEntry& item = gMasterItemList[i];
            if (item.type != 10)
                continue;
            const int col = item.x / 160, row = item.z / 160;
            const bool inRing = col >= gCurrentSuperTileCol - 1 && col <= gCurrentSuperTileCol + 2 * r + 1 &&
                                row >= gCurrentSuperTileRow - 1 && row <= gCurrentSuperTileRow + 2 * r;
            if (inRing) {
                EXPECT_TRUE(item.flags & 1) << "item in supertile " << row << "," << col;
                EXPECT_TRUE(IsLive(&item)) << "item in supertile " << row << "," << col;
            }
            EXPECT_EQ(bool(item.flags & 1), IsLive(&item));
        }
    }

    // One play-area frame as far as the terrain is concerned. Returns the supertile
    // cells built this frame.
    std::vector<std::pair<int, int>> Frame()
    {
        MoveObjects();
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            EXPECT_FALSE(TrackTerrainItem(n)) << "an object out of range survived its move";
        DoMyTerrainUpdate();
        const GridCopy now = Grid();
        std::vector<std::pair<int, int>> built;
        for (int i = 0; i < int(now.size()); i++)
            if (now[size_t(i)] >= 0 && grid_[size_t(i)] < 0)
                built.push_back({i / kMapSupertiles, i % kMapSupertiles});
        grid_ = now;
        return built;
    }

    // Moves the player by (dx, dz) per frame for n frames, checking every frame.
    void Drive(float dx, float dz, int frames)
    {
        for (int f = 0; f < frames; f++) {
            gPlayerPosition.x += dx;
            gPlayerPosition.z += dz;
            const auto built = Frame();
            std::set<int> rows, cols;
            for (auto [row, col] : built) {
                rows.insert(row);
                cols.insert(col);
            }
            // At most one strip: one row or one column of supertiles.
            EXPECT_TRUE(rows.size() <= 1 || cols.size() <= 1) << "frame " << f << " built several strips";
            ExpectActiveAreaBuilt();
            ExpectItemsOfTheRingLive();
            if (HasFailure())
                return;
        }
    }

    static int CreationsAt(int row, int col)
    {
        for (int i = 0; i < gNumTerrainItems; i++)
            if (gMasterItemList[i].type == 10 && gMasterItemList[i].x / 160 == col && gMasterItemList[i].z / 160 == row)
                return gCreations[&gMasterItemList[i]];
        return -1;
    }

    GridCopy grid_;
    TerrainItemAddRoutine savedAdder_ = nullptr;
};



TEST_F(TerrainScrollTest, InitialAreaAndItsRing)
{
    StartMap(8, 8);  // start at (5950, 5950)
    EXPECT_EQ(gMaxSuperTiles, 42);
    EXPECT_EQ(gCurrentSuperTileCol, 5);
    EXPECT_EQ(gCurrentSuperTileRow, 5);
    ExpectActiveAreaBuilt();
    ExpectItemsOfTheRingLive();
    // The ring is 9 x 8 supertiles; nothing beyond it was created.
    int created = 0;
    for (auto& [item, count] : gCreations) {
        EXPECT_EQ(count, 1);
        created += count;
    }
    EXPECT_EQ(created, 9 * 8);
    EXPECT_EQ(gItemRangeLeft, 4 * 700);
    EXPECT_EQ(gItemRangeRight, 5 * 700 + 3 * 1400 + 1400);
    EXPECT_EQ(gItemRangeBack, 4 * 700);
    EXPECT_EQ(gItemRangeFront, 5 * 700 + 3 * 1400 + 700);
    for (int i = 0; i < gMaxSuperTiles; i++)
        EXPECT_EQ(gSuperTileMemoryList[i].hiccupTimer, 0);
}

TEST_F(TerrainScrollTest, DrivingAcrossAndBackRecreatesItemsOnce)
{
    StartMap(8, 1);  // start at x 1050: the active area is clipped on the left
    EXPECT_EQ(gCurrentSuperTileCol, -1);
    ExpectActiveAreaBuilt();

    Drive(100, 0, 7 * 14);   // fourteen supertiles to the right, to the map's edge
    EXPECT_EQ(gCurrentSuperTileCol, 12);
    EXPECT_EQ(CreationsAt(8, 0), 1);
    EXPECT_EQ(CreationsAt(8, 19), 1);  // reached at the map's edge
    Drive(-100, 0, 7 * 14);  // and back
    EXPECT_EQ(gCurrentSuperTileCol, -1);
    EXPECT_EQ(CreationsAt(8, 0), 2);   // created again after it scrolled out and back
    EXPECT_EQ(CreationsAt(8, 10), 2);
    EXPECT_EQ(CreationsAt(8, 19), 1);
    EXPECT_EQ(CreationsAt(2, 0), 0);   // outside the ring's rows
}

TEST_F(TerrainScrollTest, RowsDiagonalsAndStaggeredFirstDraws)
{
    StartMap(3, 3);
    Drive(0, 100, 7 * 6);   // down six rows
    EXPECT_EQ(gCurrentSuperTileRow, 6);
    Drive(71, 71, 70);      // diagonally: row and column steps on separate frames
    Drive(-50, -120, 40);

    // A strip built after the initial area is staggered over 0 to 7 frames.
    const int r = SuperTileActiveRange();
    gPlayerPosition.x += 700;
    Frame();
    std::vector<int> timers;
    for (int row = gCurrentSuperTileRow; row < gCurrentSuperTileRow + 2 * r; row++)
        timers.push_back(gSuperTileMemoryList[gSuperTileGrid[row][gCurrentSuperTileCol + 2 * r]].hiccupTimer);
    EXPECT_EQ(timers, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Drawing counts them down; a waiting supertile is not drawn.
    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    const float cx = float(gCurrentSuperTileCol * 700 + 2450), cz = float(gCurrentSuperTileRow * 700 + 2100);
    def.cameraFrom = {cx, 6000, cz + 1};
    def.cameraTo = {cx, 0, cz};
    def.yon = 10000;
    QD3D_SetupWindow(&def, &view);
    gGameViewInfoPtr = view;
    view->aspectRatio = float(GLTest::kWindowWidth) / float(GLTest::kWindowHeight);
    CalcCameraMatrixInfo(view);

    std::vector<int> waiting(static_cast<size_t>(gMaxSuperTiles));
    for (int i = 0; i < gMaxSuperTiles; i++)
        waiting[size_t(i)] = gSuperTileMemoryList[i].hiccupTimer;
    int submitted = 0;
    DrawFrame([&] {
        DrawTerrain(view);
        Render_SortMeshQueue();
        for (int q = 0; const MeshQueueEntry* e = Render_GetSortedMeshQueueEntry(q); q++) {
            for (int i = 0; i < gMaxSuperTiles; i++) {
                if (e->mesh == gSuperTileMemoryList[i].triMesh) {
                    submitted++;
                    EXPECT_EQ(waiting[size_t(i)], 0) << "slot " << i << " drawn while waiting";
                }
            }
        }
    });
    EXPECT_EQ(submitted, int(std::count(waiting.begin(), waiting.end(), 0)));
    for (int i = 0; i < gMaxSuperTiles; i++)
        EXPECT_EQ(gSuperTileMemoryList[i].hiccupTimer, std::max(waiting[size_t(i)] - 1, 0));
}

TEST_F(TerrainScrollTest, JitterAcrossARowBoundaryStillScrollsTheColumns)
{
    // The player's z flips across a supertile row boundary every frame (a row step is
    // due on every frame) while he drifts along x, then the jitter stops. The columns
    // must keep up: at most one frame behind, the area and ring built every frame.
    StartMap(8, 3);
    const int r = SuperTileActiveRange();
    const float boundaryZ = float((gCurrentSuperTileRow + r + 1) * SUPERTILE_UNITS);
    gPlayerPosition.z = boundaryZ + 5;
    for (int f = 0; f < 300; f++) {
        gPlayerPosition.z = boundaryZ + ((f % 2) ? 5.0f : -5.0f);
        gPlayerPosition.x += 25;
        const std::string fatal = FatalTextOf([&] { Frame(); });
        if (fatal != "(no fatal alert)") {
            RestoreGLContext();  // the clean quit took the context with it
            FAIL() << "frame " << f << ": " << fatal;
        }
        const int32_t wantCol = int32_t(gPlayerPosition.x - float(r * SUPERTILE_UNITS)) / SUPERTILE_UNITS;
        ASSERT_LE(std::abs(wantCol - gCurrentSuperTileCol), 1) << "frame " << f << ": the columns fell behind";
        ExpectActiveAreaBuilt();
        ExpectItemsOfTheRingLive();
        if (HasFailure())
            return;
    }
    EXPECT_EQ(gCurrentSuperTileCol, 11);  // 7500 units along x, past eleven column boundaries
    Drive(25, 0, 30);                     // and once the jitter stops, all stays in place
    EXPECT_EQ(gCurrentSuperTileCol, 12);
}

TEST_F(TerrainScrollTest, TheExtremeRangeKeepsMoreSupertiles)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(100, 100);
    terrain.items = {MakeItem(1600, 1600, 0)};
    SetDifficulty(true);
    LoadTerrain(terrain);
    InitSuperTileManager();
    BuildInitialSuperTiles();
    EXPECT_EQ(gMaxSuperTiles, 72);
    EXPECT_EQ(gNumFreeSupertiles, 0);
    SetDifficulty(false);
}

TEST_F(TerrainScrollTest, ScrollingMoreThanOneSupertileInAFrameIsFatal)
{
    struct Case {
        float dx, dz;
        const char* text;
    };
    const Case cases[] = {
        {0, 1400, "DoMyTerrainUpdate: scrolled up > 1 tile!"},
        {0, -1400, "DoMyTerrainUpdate: scrolled down < -1 tile!"},
        {1400, 0, "DoMyTerrainUpdate: scrolled left > 1 tile!"},
        {-1400, 0, "DoMyTerrainUpdate: scrolled right < -1 tile!"},
    };
    for (const Case& c : cases) {
        StartMap(10, 10);
        gPlayerPosition.x += c.dx;
        gPlayerPosition.z += c.dz;
        EXPECT_EQ(FatalTextOf([] { DoMyTerrainUpdate(); }), c.text);
        RestoreGLContext();  // the clean quit took the context with it
        DeleteAllObjects();
        DisposeTerrain();
    }
}

}  // namespace
}  // namespace TerrainTest
