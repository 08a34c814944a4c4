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

// The mover's box along one axis, now and at the start of the frame, and the tiles it
// spans across that axis.
struct WallAxis {
    float move;
    int32_t lo, hi, oldLo, oldHi;
    int32_t firstAcross, lastAcross;
    bool alongZ;  // the axis is z: its tile lines are rows
};

bool LineHasWall(const WallAxis& axis, int32_t line, uint16_t wallBit)
{
    for (int32_t i = axis.firstAcross; i <= axis.lastAcross; i++) {
        const uint16_t bits = axis.alongZ ? GetTileWallBits(line, i) : GetTileWallBits(i, line);
        if (bits & wallBit)
            return true;
    }
    return false;
}

void TestWallAxis(const WallAxis& axis, uint16_t plusWall, uint16_t hiSide, uint16_t minusWall, uint16_t loSide)
{
    if (axis.move > 0.0f && TileOf(axis.hi) != TileOf(axis.oldHi)) {
        if (LineHasWall(axis, TileOf(axis.hi), plusWall))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, hiSide, nullptr);
    } else if (axis.move < 0.0f && TileOf(axis.lo) != TileOf(axis.oldLo)) {
        if (LineHasWall(axis, TileOf(axis.lo), minusWall))
            AddCollisionRecord(COLLISION_TYPE_TERRAIN, loSide, nullptr);
    }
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

    const WallAxis z{dz, box.back, box.front, box.oldBack, box.oldFront, TileOf(box.left), TileOf(box.right), true};
    TestWallAxis(z, kWallPlusZ, SIDE_BITS_FRONT, kWallMinusZ, SIDE_BITS_BACK);
    const WallAxis x{dx, box.left, box.right, box.oldLeft, box.oldRight, TileOf(box.back), TileOf(box.front), false};
    TestWallAxis(x, kWallPlusX, SIDE_BITS_RIGHT, kWallMinusX, SIDE_BITS_LEFT);
}
