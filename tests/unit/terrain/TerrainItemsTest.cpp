// The item list: its column index, chain, start point, activation by area with the
// adder table, in-use marking and release, and the tracked range.
#include "TerrainTestSupport.h"

#include "app/FrameClock.h"
#include "objects/ObjectServices.h"
#include "objects/Objects.h"

#include <map>

namespace TerrainTest {
namespace {

// Adders that record what they were offered and answer as told.
std::vector<std::pair<TerrainItemEntry*, std::pair<int32_t, int32_t>>> gOffered;
bool gAdderAnswer = true;

bool RecordingAdder(TerrainItemEntry* item, int32_t x, int32_t z)
{
    gOffered.push_back({item, {x, z}});
    return gAdderAnswer;
}

// An adder that makes a scenery node tied to its item, as gameplay adders do.
bool NodeAdder(TerrainItemEntry* item, int32_t x, int32_t z)
{
    gOffered.push_back({item, {x, z}});
    MakeItemNode(item, x, z);
    return true;
}

class TerrainItemsTest : public TerrainFileTest {
protected:
    void SetUp() override
    {
        TerrainFileTest::SetUp();
        std::copy(std::begin(gTerrainItemAddRoutines), std::end(gTerrainItemAddRoutines), saved_);
        for (int t = 1; t < MAX_ITEM_TYPES; t++)
            gTerrainItemAddRoutines[t] = RecordingAdder;
        gOffered.clear();
        gAdderAnswer = true;
        InitObjectManager();
    }
    void TearDown() override
    {
        DeleteAllObjects();
        std::copy(std::begin(saved_), std::end(saved_), gTerrainItemAddRoutines);
        TerrainFileTest::TearDown();
    }

    // A 40 x 40 tile map (8 x 8 supertiles) with the given items.
    // Returns the file offset of the item list.
    static int32_t LoadItems(const std::vector<Item>& items)
    {
        TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(40, 40);
        terrain.items = items;
        TerrainWriter::Layout at{};
        TerrainWriter::TerrainBytes(terrain, &at);
        LoadTerrain(terrain);
        return at.itemList;
    }

    static std::vector<int> OfferedIndices()
    {
        std::vector<int> indices;
        for (const auto& offer : gOffered)
            indices.push_back(int(offer.first - gMasterItemList));
        return indices;
    }

    TerrainItemAddRoutine saved_[MAX_ITEM_TYPES] = {};
};

TEST_F(TerrainItemsTest, ColumnIndexChainAndStartPoint)
{
    // Columns 0, 0, 2, 2, 5: the start item (type 0) is the second.
    const int32_t itemListOffset = LoadItems({MakeItem(159, 10, 3), MakeItem(10, 20, 0, 6), MakeItem(320, 0, 1),
                                              MakeItem(479, 5, 1), MakeItem(800, 0, 2)});

    EXPECT_EQ(gNumTerrainItems, 5);
    EXPECT_EQ(reinterpret_cast<char*>(gMasterItemList), gTerrainPtr + itemListOffset + 4);
    const int expectedIndex[8] = {0, 2, 2, 4, 4, 4, 4, 4};
    for (int col = 0; col < 8; col++)
        EXPECT_EQ(gTerrainItemColumnIndex[col] - gMasterItemList, expectedIndex[col]) << "column " << col;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(gMasterItemList[i].prevItemIdx, i - 1);
        EXPECT_EQ(gMasterItemList[i].nextItemIdx, i < 4 ? i + 1 : -1);
    }
    EXPECT_EQ(gMasterItemList[3].x, 479);
    EXPECT_EQ(gMasterItemList[3].type, 1);

    EXPECT_EQ(gPlayerStartX, 43);  // trunc(10 x 4.375)
    EXPECT_EQ(gPlayerStartZ, 87);  // trunc(20 x 4.375)
    EXPECT_EQ(gPlayerStartRot, 6.0f);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(TerrainItemsTest, ListOddities)
{
    // A single item links to nothing either way; no start item means (0, 0).
    LoadItems({MakeItem(30, 30, 4)});
    EXPECT_EQ(gMasterItemList[0].prevItemIdx, -1);
    EXPECT_EQ(gMasterItemList[0].nextItemIdx, -1);
    EXPECT_EQ(gPlayerStartX, 0);
    EXPECT_EQ(gPlayerStartZ, 0);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"No Start Coord or Teleporter Item Found!"});
    DisposeTerrain();

    // Unsorted: the offending item is not indexed; off the right side: the walk stops.
    TestSupport::ClearMessageBoxes();
    LoadItems({MakeItem(0, 0, 0), MakeItem(400, 0, 1), MakeItem(100, 0, 1), MakeItem(500, 0, 1),
               MakeItem(1280, 0, 1), MakeItem(600, 0, 1)});
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"Error! ObjectList not sorted right!",
                                                      "Warning! Item off right side of universe!"}));
    const int expectedIndex[8] = {0, 1, 1, 3, 3, 3, 3, 3};
    for (int col = 0; col < 8; col++)
        EXPECT_EQ(gTerrainItemColumnIndex[col] - gMasterItemList, expectedIndex[col]) << "column " << col;
    DisposeTerrain();

    // No items at all.
    TestSupport::ClearMessageBoxes();
    LoadItems({});
    EXPECT_EQ(gNumTerrainItems, 0);
    AddTerrainItemsInArea(0, 7, 0, 7);
    EXPECT_TRUE(gOffered.empty());
}

TEST_F(TerrainItemsTest, ActivationWalksFromTheColumnAndHonoursTheArea)
{
    // Columns 0, 0, 2; the second item lies in supertile row 1.
    LoadItems({MakeItem(0, 0, 0), MakeItem(159, 160, 1), MakeItem(320, 0, 1)});

    // Column 1 alone starts at the first item of column 2 and stops at once.
    AddTerrainItemsInArea(0, 7, 1, 1);
    EXPECT_TRUE(gOffered.empty());

    // Row 0 of column 0: only the start item, which answers false every time.
    AddTerrainItemsInArea(0, 0, 0, 0);
    AddTerrainItemsInArea(0, 0, 0, 0);
    EXPECT_TRUE(gOffered.empty());
    EXPECT_EQ(gMasterItemList[0].flags & 1, 0);

    AddTerrainItemsInArea(1, 1, 0, 2);
    ASSERT_EQ(OfferedIndices(), std::vector<int>{1});
    EXPECT_EQ(gOffered[0].second, (std::pair<int32_t, int32_t>{695, 700}));
    EXPECT_EQ(gMasterItemList[1].flags & 1, 1);

    // In use: never offered again; a column after the last non-empty one is empty.
    gOffered.clear();
    AddTerrainItemsInArea(0, 7, 0, 7);
    EXPECT_EQ(OfferedIndices(), std::vector<int>{2});
    gOffered.clear();
    AddTerrainItemsInArea(0, 7, 5, 7);
    EXPECT_TRUE(gOffered.empty());
}

TEST_F(TerrainItemsTest, AdderAnsweringFalseLeavesTheItemFree)
{
    LoadItems({MakeItem(0, 0, 0), MakeItem(10, 10, 2), MakeItem(20, 10, 5, 0, 1)});
    gAdderAnswer = false;
    AddTerrainItemsInArea(0, 0, 0, 0);
    AddTerrainItemsInArea(0, 0, 0, 0);
    // Offered twice; the item stored in use is never offered.
    EXPECT_EQ(OfferedIndices(), (std::vector<int>{1, 1}));
    EXPECT_EQ(gMasterItemList[1].flags & 1, 0);

    // An empty adder slot leaves the item alone and free.
    gOffered.clear();
    gTerrainItemAddRoutines[2] = nullptr;
    AddTerrainItemsInArea(0, 0, 0, 0);
    EXPECT_TRUE(gOffered.empty());
    EXPECT_EQ(gMasterItemList[1].flags & 1, 0);
}

TEST_F(TerrainItemsTest, IllegalItemTypeEndsTheProgram)
{
    LoadItems({MakeItem(0, 0, 0), MakeItem(10, 10, 20)});
    const std::string box = FatalTextOf([] { AddTerrainItemsInArea(0, 0, 0, 0); });
    EXPECT_EQ(box, "20");
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, "Illegal Map Item Type!");
}

TEST_F(TerrainItemsTest, DeletingTheNodeReleasesItsItemUnlessRetired)
{
    for (int t = 1; t < MAX_ITEM_TYPES; t++)
        gTerrainItemAddRoutines[t] = NodeAdder;
    LoadItems({MakeItem(0, 0, 0), MakeItem(10, 10, 2), MakeItem(20, 10, 2)});
    AddTerrainItemsInArea(0, 0, 0, 0);
    ASSERT_EQ(OfferedIndices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(gMasterItemList[1].flags & 1, 1);
    EXPECT_EQ(gMasterItemList[2].flags & 1, 1);

    ObjNode* first = gFirstNodePtr;
    ObjNode* second = first->NextNode;
    ASSERT_EQ(first->SourceItem, &gMasterItemList[1]);
    second->SourceItem = nullptr;  // retired for good
    DeleteObject(first);
    DeleteObject(second);
    EXPECT_EQ(gMasterItemList[1].flags & 1, 0);
    EXPECT_EQ(gMasterItemList[2].flags & 1, 1);

    gOffered.clear();
    AddTerrainItemsInArea(0, 0, 0, 0);
    EXPECT_EQ(OfferedIndices(), std::vector<int>{1});
}

TEST_F(TerrainItemsTest, TrackedRangeIsInclusive)
{
    LoadItems({MakeItem(0, 0, 0)});
    gItemRangeLeft = -700;
    gItemRangeRight = 4900;
    gItemRangeBack = 100;
    gItemRangeFront = 3000;
    struct Case {
        float x, z;
        bool out;
    };
    const Case cases[] = {
        {4900, 200, false}, {4901, 200, true},    {4900.9f, 200, false}, {-700, 100, false}, {-701, 100, true},
        {0, 99, true},      {0, 3000.5f, false}, {0, 3001, true},
    };
    ObjNode node{};
    for (const Case& c : cases) {
        node.Coord = {c.x, 0, c.z};
        EXPECT_EQ(TrackTerrainItem(&node), c.out) << c.x << "," << c.z;
    }
}

// The object manager reaches the terrain through its service entries: once the
// terrain is loaded a static node out of range deletes itself; an entry nobody
// installed is an assertion rather than a silent skip.
TEST_F(TerrainItemsTest, ObjectServicesAreInstalledByTheTerrain)
{
    LoadItems({MakeItem(0, 0, 0)});
    EXPECT_EQ(gObjectServices.trackTerrainItem, TrackTerrainItem);
    EXPECT_NE(gObjectServices.releaseTerrainItem, nullptr);

    gItemRangeLeft = gItemRangeBack = 0;
    gItemRangeRight = gItemRangeFront = 1000;
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 100;
    def.scale = 1;
    def.moveCall = MoveStaticObject;
    def.coord = {500, 0, 500};
    ObjNode* inside = MakeNewObject(&def);
    def.coord = {1001, 0, 500};
    MakeNewObject(&def);
    gFramesPerSecondFrac = 0.01f;
    MoveObjects();
    ASSERT_NE(gFirstNodePtr, nullptr);
    EXPECT_EQ(gFirstNodePtr, inside);
    EXPECT_EQ(gFirstNodePtr->NextNode, nullptr);

    const ObjectServices saved = gObjectServices;
    gObjectServices.trackTerrainItem = nullptr;
    const std::string box = FatalTextOf([] { MoveObjects(); });
    EXPECT_EQ(FirstLine(box), "gObjectServices.trackTerrainItem is not installed");
    gObjectServices.releaseTerrainItem = nullptr;
    inside->SourceItem = &gMasterItemList[0];
    EXPECT_EQ(FirstLine(FatalTextOf([&] { DeleteObject(inside); })),
              "gObjectServices.releaseTerrainItem is not installed");
    gObjectServices = saved;
}

}  // namespace
}  // namespace TerrainTest
