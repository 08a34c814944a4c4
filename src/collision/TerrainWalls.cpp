// Walls of the terrain's path layer. A wall is looked up only when a box edge enters
// a new tile row or column, so a mover gets at most one wall record per axis.
#include "collision/CollisionInternal.h"

#include "terrain/Terrain.h"
#include "terrain/TerrainQueries.h"

namespace {

// Wall bits of a tile: entering it is blocked while moving in that direction.
constexpr uint16_t kWallPlusZ = 1;
constexpr uint16_t kWallMinusZ = 2;
constexpr uint16_t kWallPlusX = 4;
constexpr uint16_t kWallMinusX = 8;

int32_t TileOf(int32_t coord)
{
    return coord / TERRAIN_TILE_SIZE;
}

bool RowHasWall(int32_t row, int32_t firstCol, int32_t lastCol, uint16_t wallBit)
{
    for (int32_t col = firstCol; col <= lastCol; col++) {
        if (GetTileWallBits(row, col) & wallBit)
            return true;
    }
    return false;
}

bool ColumnHasWall(int32_t col, int32_t firstRow, int32_t lastRow, uint16_t wallBit)
{
    for (int32_t row = firstRow; row <= lastRow; row++) {
        if (GetTileWallBits(row, col) & wallBit)
            return true;
    }
    return false;
}

}  // namespace

void DoTerrainWallCollision(ObjNode* theNode, float dx, float dz)
{
    if (theNode->NumCollisionBoxes == 0)
        return;
    const CollisionBox& box = theNode->CollisionBoxes[0];

    // Only a box wholly on the map, so every tile looked at exists.
    if (box.front >= gTerrainUnitDepth || box.back < 0 || box.right >= gTerrainUnitWidth || box.left < 0)
        return;

    const int32_t firstCol = TileOf(box.left), lastCol = TileOf(box.right);
    if (dz > 0.0f && TileOf(box.front) != TileOf(box.oldFront)) {
        if (RowHasWall(TileOf(box.front), firstCol, lastCol, kWallPlusZ))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, SIDE_BITS_FRONT, nullptr);
    } else if (dz < 0.0f && TileOf(box.back) != TileOf(box.oldBack)) {
        if (RowHasWall(TileOf(box.back), firstCol, lastCol, kWallMinusZ))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, SIDE_BITS_BACK, nullptr);
    }

    const int32_t firstRow = TileOf(box.back), lastRow = TileOf(box.front);
    if (dx > 0.0f && TileOf(box.right) != TileOf(box.oldRight)) {
        if (ColumnHasWall(TileOf(box.right), firstRow, lastRow, kWallPlusX))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, SIDE_BITS_RIGHT, nullptr);
    } else if (dx < 0.0f && TileOf(box.left) != TileOf(box.oldLeft)) {
        if (ColumnHasWall(TileOf(box.left), firstRow, lastRow, kWallMinusX))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, SIDE_BITS_LEFT, nullptr);
    }
}
