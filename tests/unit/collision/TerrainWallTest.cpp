// Terrain walls from the path layer of a terrain file written by the terrain writer:
// a walled tile stops a mover from each direction its codes name, and walking along a
// wall slides instead of sticking.
#include "CollisionTestSupport.h"

#include "../terrain/TerrainTestSupport.h"

namespace {

using CollisionTest::CollisionFixture;

constexpr int16_t kTiles = 8;  // an 8 x 8 tile map, 1120 units square
constexpr int kRow = 4, kCol = 4;  // the walled tile: x and z 560..699

class TerrainWalls : public CollisionFixture {
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        TerrainTest::DataFolder();
        SetDifficulty(false);
    }
    void TearDown() override
    {
        CollisionFixture::TearDown();
        DisposeTerrain();
    }

    // A map whose path layer has the given codes at (row, col), every other tile 0.
    static void LoadMap(std::initializer_list<std::tuple<int, int, uint16_t>> codes)
    {
        TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(kTiles, kTiles);
        for (const auto& [row, col, code] : codes)
            terrain.PathAt(row, col) = code;
        terrain.items.push_back(TerrainTest::MakeItem(0, 0, 0));  // start point
        TerrainTest::LoadTerrain(terrain);
        ASSERT_EQ(gTerrainUnitWidth, kTiles * TERRAIN_TILE_SIZE);
    }

    // 40 x 40 box around its position, 40 tall.
    static ObjNode* MakeWalker(TQ3Point3D at) { return MakeBoxNode(0, at, {20, 20, 0, 40}, CTYPE_PLAYER, SIDE_BITS_ALL); }
};

struct Approach {
    const char* name;
    TQ3Point3D from, to;
    uint16_t side;
    uint16_t wallBit;  // the tile's wall bit that stops this approach
    TQ3Point3D blockedAt;
};

// Each approach's leading face enters the walled tile in this frame.
const Approach kApproaches[] = {
    // Front 559 -> 561: pushed back by 561 mod 140 + 1 = 2.
    {"moving +z", {630, 0, 539}, {630, 0, 541}, SIDE_BITS_FRONT, 1, {630, 0, 539}},
    // Back 705 -> 695: pushed to the next row's start, 700.
    {"moving -z", {630, 0, 725}, {630, 0, 715}, SIDE_BITS_BACK, 2, {630, 0, 720}},
    // Right 555 -> 565: pushed back by 565 mod 140 + 1 = 6.
    {"moving +x", {535, 0, 630}, {545, 0, 630}, SIDE_BITS_RIGHT, 4, {539, 0, 630}},
    // Left 705 -> 690: pushed to 700.
    {"moving -x", {725, 0, 630}, {710, 0, 630}, SIDE_BITS_LEFT, 8, {720, 0, 630}},
};

// Path codes and the walls they give: 9 all four sides, then one side each.
struct WallCode {
    uint16_t code;
    uint16_t wallBits;
};
const WallCode kWallCodes[] = {{9, 15}, {10, 1}, {12, 2}, {13, 4}, {11, 8}, {0, 0}};

TEST_F(TerrainWalls, WalledTileStopsMoversFromTheDirectionsItsCodeNames)
{
    for (const WallCode& wall : kWallCodes) {
        LoadMap({{kRow, kCol, wall.code}});
        for (const Approach& a : kApproaches) {
            SCOPED_TRACE(testing::Message() << "code " << wall.code << ", " << a.name);
            DeleteAllObjects();
            ObjNode* walker = MakeWalker(a.from);
            const bool blocked = (wall.wallBits & a.wallBit) != 0;

            const uint8_t sides = MoveAndCollide(walker, a.to, CTYPE_TERRAIN);
            ASSERT_EQ(gNumCollisions, blocked ? 1 : 0);
            EXPECT_EQ(sides, blocked ? a.side : 0);
            const TQ3Point3D end = blocked ? a.blockedAt : a.to;
            EXPECT_FLOAT_EQ(gCoord.x, end.x);
            EXPECT_FLOAT_EQ(gCoord.z, end.z);
            if (blocked) {
                EXPECT_EQ(gCollisionList[0].type, COLLISION_TYPE_TERRAIN);
                EXPECT_EQ(gCollisionList[0].objectPtr, nullptr);
                const bool alongZ = a.side & (SIDE_BITS_FRONT | SIDE_BITS_BACK);
                EXPECT_FLOAT_EQ(alongZ ? gDelta.z : gDelta.x, 0.0f);
                EXPECT_FLOAT_EQ(alongZ ? gDelta.x : gDelta.z, 100.0f);
                // Written back, the box is outside the walled tile.
                UpdateObject(walker);
                const CollisionBox& box = walker->CollisionBoxes[0];
                const bool outside = box.front < kRow * 140 || box.back >= (kRow + 1) * 140 ||
                                     box.right < kCol * 140 || box.left >= (kCol + 1) * 140;
                EXPECT_TRUE(outside);
            }
        }
        DisposeTerrain();
    }
}

TEST_F(TerrainWalls, WallsNeedTheTerrainBitInTheMask)
{
    LoadMap({{kRow, kCol, 9}});
    ObjNode* walker = MakeWalker({630, 0, 539});
    EXPECT_EQ(MoveAndCollide(walker, {630, 0, 541}, CTYPE_SOLID), 0);
    EXPECT_FLOAT_EQ(gCoord.z, 541.0f);
}

TEST_F(TerrainWalls, WalkingAlongAWallSlidesWithoutSticking)
{
    // Row 4 is walled against +z along its whole length.
    std::initializer_list<std::tuple<int, int, uint16_t>> wallRow = {
        {kRow, 0, 10}, {kRow, 1, 10}, {kRow, 2, 10}, {kRow, 3, 10}, {kRow, 4, 10}, {kRow, 5, 10}, {kRow, 6, 10},
        {kRow, 7, 10}};
    LoadMap(wallRow);
    ObjNode* walker = MakeWalker({100, 0, 539});  // front at 559, just short of the wall

    // Heading diagonally into the wall: z is held, x keeps going and keeps its speed,
    // across several tile columns.
    for (int frame = 0; frame < 40; frame++) {
        const TQ3Point3D to{walker->Coord.x + 20, 0, walker->Coord.z + 6};
        MoveAndCollide(walker, to, CTYPE_TERRAIN, {1200, 0, 360});
        EXPECT_FLOAT_EQ(gCoord.x, to.x) << "frame " << frame;
        EXPECT_FLOAT_EQ(gDelta.x, 1200.0f) << "frame " << frame;
        UpdateObject(walker);
        EXPECT_EQ(walker->CollisionBoxes[0].front, 559) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(walker->Coord.x, 900.0f);

    // Straight along it and back: nothing ever stops the mover.
    for (float step : {10.0f, -10.0f}) {
        for (int frame = 0; frame < 30; frame++) {
            const TQ3Point3D to{walker->Coord.x + step, 0, walker->Coord.z};
            EXPECT_EQ(MoveAndCollide(walker, to, CTYPE_TERRAIN), 0);
            EXPECT_FLOAT_EQ(gCoord.x, to.x);
            UpdateObject(walker);
        }
    }
}

TEST_F(TerrainWalls, WallDoesNotCancelADeeperBoxPushOnTheSameAxis)
{
    LoadMap({{kRow, 3, 10}, {kRow, 4, 10}, {kRow, 5, 10}});  // wall at z = 560 against +z
    MakeBoxNode(50, {630, 0, 600}, {50, 50, 0, 100}, CTYPE_SOLID, SIDE_BITS_ALL);  // back face at 550
    ObjNode* walker = MakeWalker({630, 0, 525});                                  // front at 545

    // Front 545 -> 565 crosses the box's back face and the wall; the box needs the
    // larger push (front to 549), the wall alone would leave it at 559, in the box.
    EXPECT_EQ(MoveAndCollide(walker, {630, 0, 545}, CTYPE_SOLID | CTYPE_TERRAIN), SIDE_BITS_FRONT);
    ASSERT_EQ(gNumCollisions, 2);
    EXPECT_EQ(gCollisionList[0].type, COLLISION_TYPE_OBJ);
    EXPECT_EQ(gCollisionList[1].type, COLLISION_TYPE_TERRAIN);
    EXPECT_FLOAT_EQ(gCoord.z, 529.0f);

    // Where the wall needs more than the box, the wall's push wins.
    DeleteAllObjects();
    MakeBoxNode(50, {630, 0, 612}, {50, 50, 0, 100}, CTYPE_SOLID, SIDE_BITS_ALL);  // back face at 562
    walker = MakeWalker({630, 0, 525});
    MoveAndCollide(walker, {630, 0, 545}, CTYPE_SOLID | CTYPE_TERRAIN);
    EXPECT_FLOAT_EQ(gCoord.z, 539.0f);  // front 559
}

TEST_F(TerrainWalls, BoxNotWhollyOnTheMapMeetsNoWalls)
{
    LoadMap({{0, 0, 9}, {kRow, 0, 9}, {kTiles - 1, kTiles - 1, 9}});

    // Left edge at -1 while the front enters the walled row 4 in column 0.
    ObjNode* walker = MakeWalker({19, 0, 539});
    EXPECT_EQ(MoveAndCollide(walker, {19, 0, 541}, CTYPE_TERRAIN), 0);
    EXPECT_FLOAT_EQ(gCoord.z, 541.0f);

    // The same with the left edge at 0 is stopped.
    DeleteAllObjects();
    walker = MakeWalker({20, 0, 539});
    EXPECT_EQ(MoveAndCollide(walker, {20, 0, 541}, CTYPE_TERRAIN), SIDE_BITS_FRONT);

    // Front at the far edge of the map (1120): off the map, no walls looked up.
    DeleteAllObjects();
    walker = MakeWalker({1080, 0, 1080});
    EXPECT_EQ(MoveAndCollide(walker, {1100, 0, 1100}, CTYPE_TERRAIN), 0);
}

TEST_F(TerrainWalls, WallIsOnlyMetWhenTheEdgeEntersTheTile)
{
    LoadMap({{kRow, kCol, 9}});
    // Front already in row 4 at the start of the frame (565 -> 575): not stopped.
    ObjNode* walker = MakeWalker({630, 0, 545});
    EXPECT_EQ(MoveAndCollide(walker, {630, 0, 555}, CTYPE_TERRAIN), 0);
    EXPECT_FLOAT_EQ(gCoord.z, 555.0f);
}

}  // namespace
