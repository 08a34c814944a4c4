/*
 * Answers what the ground is like at a point: its height, its slope, its tile attributes and its
 * walls. World coordinates are turned into a tile and a position inside it, then looked up in the
 * map layers or in the planes of a built supertile. SampleHeightMap is the common base of the
 * height-map queries, while RotateOnTerrain combines four smoothed heights into a node's matrix.
 * The terrain must be loaded first, and gLastTerrainNormal is shared state that the next plane or
 * map height query overwrites.
 */
#include "terrain/TerrainQueries.h"

#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"

#include <cmath>

TQ3Vector3D gLastTerrainNormal = {0, 1, 0};

namespace {

// Added to a length before dividing, so that a zero vector normalizes to zero instead of NaN. It
// is too small to alter ordinary lengths.
constexpr float kSmallestNormalFloat = 1.1754944e-38f;

TQ3Vector3D Normalized(TQ3Vector3D v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) + kSmallestNormalFloat;
    return TQ3Vector3D{v.x / length, v.y / length, v.z / length};
}

bool OnMap(int32_t x, int32_t z)
{
    return x >= 0 && z >= 0 && x < gTerrainUnitWidth && z < gTerrainUnitDepth;
}

}  // namespace

// Writes the sample only when it returns true, so callers must test the result or preset the
// value.
bool SampleHeightMap(int32_t x, int32_t z, int32_t* sample)
{
    if (!OnMap(x, z))
        return false;
    const int32_t row = z / TERRAIN_TILE_SIZE, col = x / TERRAIN_TILE_SIZE;
    const uint16_t v = gTerrainHeightMapLayer[row][col];
    // Multiplying before dividing matters, as the remainder alone divided by the tile size would
    // always give 0.
    int32_t subRow = (z % TERRAIN_TILE_SIZE) * TERRAIN_HMTILE_SIZE / TERRAIN_TILE_SIZE;
    int32_t subCol = (x % TERRAIN_TILE_SIZE) * TERRAIN_HMTILE_SIZE / TERRAIN_TILE_SIZE;
    // A flipped tile shares the stored samples of the unflipped one, so the index is mirrored
    // instead: 0 becomes the last row and the last row becomes 0.
    if (v & TILE_FLIPY_MASK)
        subRow = TERRAIN_HMTILE_SIZE - 1 - subRow;
    if (v & TILE_FLIPX_MASK)
        subCol = TERRAIN_HMTILE_SIZE - 1 - subCol;
    *sample = int8_t(gTerrainHeightMaps[v & TILENUM_MASK][subRow * TERRAIN_HMTILE_SIZE + subCol]);
    return true;
}

// Takes a tile position, not world units, and reads the sample at the tile's low row and column
// corner. On a flipped tile that corner is stored at the opposite end of the row or column.
float GetTerrainCornerHeight(int32_t row, int32_t col)
{
    if (row < 0 || col < 0 || row >= gTerrainTileDepth || col >= gTerrainTileWidth)
        return 0.0f;
    const uint16_t v = gTerrainHeightMapLayer[row][col];
    const int32_t subRow = (v & TILE_FLIPY_MASK) ? TERRAIN_HMTILE_SIZE - 1 : 0;
    const int32_t subCol = (v & TILE_FLIPX_MASK) ? TERRAIN_HMTILE_SIZE - 1 : 0;
    return float(gTerrainHeightMaps[v & TILENUM_MASK][subRow * TERRAIN_HMTILE_SIZE + subCol]) * TERRAIN_HEIGHT_SCALE;
}

float GetTerrainHeightAtCoord(float x, float z)
{
    const int32_t ix = int32_t(x), iz = int32_t(z);
    if (ix < 0 || iz < 0)
        return 0.0f;
    const int32_t superCol = ix / SUPERTILE_UNITS, superRow = iz / SUPERTILE_UNITS;
    if (superCol >= gNumSuperTilesWide || superRow >= gNumSuperTilesDeep)
        return 0.0f;

    // A negative slot means no supertile is built here, so the height comes from the map and the
    // normal is reset to straight up.
    const int32_t slot = gSuperTileGrid[superRow][superCol];
    if (slot < 0)
        return GetTerrainHeightFromMap(ix, iz);

    const SuperTileMemoryType& st = gSuperTileMemoryList[slot];
    // tx and ty pick the tile inside the supertile, and u and w are the offsets inside that tile,
    // from 0 to TERRAIN_TILE_SIZE - 1.
    const int32_t tx = (ix - st.left) / TERRAIN_TILE_SIZE, ty = (iz - st.back) / TERRAIN_TILE_SIZE;
    const int32_t u = ix - st.left - tx * TERRAIN_TILE_SIZE, w = iz - st.back - ty * TERRAIN_TILE_SIZE;
    const int32_t tile = ty * SUPERTILE_SIZE + tx;
    const uint8_t split = st.splitMode[tile];
    // Modes 1 and 2 cut the tile along one diagonal or the other. In mode 1, u = 5 and w = 3 falls
    // on the second plane, while u = 3 and w = 5 falls on the first. Other modes use the first
    // plane for the whole tile.
    const bool second = (split == 1 && u >= w) || (split == 2 && u >= TERRAIN_TILE_SIZE - w);
    const TQ3PlaneEquation& plane = second ? st.tilePlane2[tile] : st.tilePlane[tile];
    gLastTerrainNormal = plane.normal;
    // Solves the plane equation for y, which needs a normal with a nonzero y. A normal of (0, 1,
    // 0) simply returns the constant.
    return (plane.constant - (plane.normal.z * z + plane.normal.x * x)) / plane.normal.y;
}

float GetTerrainHeightFromMap(int32_t x, int32_t z)
{
    gLastTerrainNormal = TQ3Vector3D{0, 1, 0};
    int32_t sample = 0;
    if (!SampleHeightMap(x, z, &sample))
        return 0.0f;
    return float(sample) * TERRAIN_HEIGHT_SCALE;
}

// Blends along one axis only: z if the sample 4 units ahead differs, otherwise x. With samples 10
// and 20 along z and z = 6, fz is 0.5 and the result is 15 times the scale. If any of the three
// samples is off the map the height is 0, even when the point itself is on it. The shared normal
// is left alone.
float GetTerrainHeightSmooth(float x, float z)
{
    const int32_t ix = int32_t(x), iz = int32_t(z);
    int32_t h0 = 0, hx = 0, hz = 0;
    if (!SampleHeightMap(ix, iz, &h0) || !SampleHeightMap(ix + 4, iz, &hx) || !SampleHeightMap(ix, iz + 4, &hz))
        return 0.0f;
    const float qx = x * 0.25f, qz = z * 0.25f;
    const float fx = qx - std::trunc(qx), fz = qz - std::trunc(qz);
    if (h0 != hz)
        return ((1.0f - fz) * float(h0) + fz * float(hz)) * TERRAIN_HEIGHT_SCALE;
    if (h0 != hx)
        return ((1.0f - fx) * float(h0) + fx * float(hx)) * TERRAIN_HEIGHT_SCALE;
    return float(h0) * TERRAIN_HEIGHT_SCALE;
}

// The slope is sampled around gCoord, but the translation comes from the node's Coord, so the two
// should agree when this is called.
void RotateOnTerrain(ObjNode* theNode, float sideDist, float frontDist)
{
    const float theta = theNode->Rot.y;
    const float s = std::sin(theta), c = std::cos(theta);
    const float s2 = std::sin(theta + 1.5707964f), c2 = std::cos(theta + 1.5707964f);

    TQ3Point3D back{gCoord.x - s * frontDist, 0, gCoord.z - c * frontDist};
    TQ3Point3D front{gCoord.x + s * frontDist, 0, gCoord.z + c * frontDist};
    TQ3Point3D right{gCoord.x + s2 * sideDist, 0, gCoord.z + c2 * sideDist};
    TQ3Point3D left{gCoord.x - s2 * sideDist, 0, gCoord.z - c2 * sideDist};
    back.y = GetTerrainHeightSmooth(back.x, back.z);
    front.y = GetTerrainHeightSmooth(front.x, front.z);
    right.y = GetTerrainHeightSmooth(right.x, right.z);
    left.y = GetTerrainHeightSmooth(left.x, left.z);

    TQ3Vector3D row2 = Normalized(TQ3Vector3D{front.x - back.x, front.y - back.y, front.z - back.z});
    TQ3Vector3D row0 = Normalized(TQ3Vector3D{right.x - left.x, right.y - left.y, right.z - left.z});
    TQ3Vector3D row1{row0.y * row2.z - row0.z * row2.y, row0.z * row2.x - row0.x * row2.z,
                     row0.x * row2.y - row0.y * row2.x};

    TQ3Matrix4x4& m = theNode->BaseTransformMatrix;
    m = TQ3Matrix4x4{{{row0.x, row0.y, row0.z, 0},
                      {row1.x, row1.y, row1.z, 0},
                      {row2.x, row2.y, row2.z, 0},
                      {theNode->Coord.x, theNode->Coord.y, theNode->Coord.z, 1}}};

    // Each axis row is multiplied by its own factor, so the scale acts along the node's axes
    // rather than the world's. The translation row stays unscaled.
    const TQ3Vector3D& sc = theNode->Scale;
    if (sc.x != 1.0f || sc.y != 1.0f || sc.z != 1.0f) {
        for (int j = 0; j < 3; j++) {
            m.value[0][j] *= sc.x;
            m.value[1][j] *= sc.y;
            m.value[2][j] *= sc.z;
        }
    }
}

uint16_t GetTileAttribs(int32_t x, int32_t z)
{
    if (!OnMap(x, z))
        return 0;
    // The mask drops the flip bits, leaving the tile number that indexes the attribute records.
    const int32_t tile = gTerrainTextureLayer[z / TERRAIN_TILE_SIZE][x / TERRAIN_TILE_SIZE] & TILENUM_MASK;
    // A tile number past the file's attribute records has no attributes.
    if (tile >= gNumTileAttributes)
        return 0;
    return gTileAttributes[tile].flags;
}

uint16_t GetPathTileNum(int32_t x, int32_t z)
{
    if (!OnMap(x, z))
        return 0;
    return gTerrainPathLayer[z / TERRAIN_TILE_SIZE][x / TERRAIN_TILE_SIZE] & TILENUM_MASK;
}

uint16_t GetTileWallBits(int32_t row, int32_t col)
{
    // Indexed by path code minus 9, for codes 9 to 23. Code 9 gives 15, walls on all four sides,
    // and code 14 gives 3, which blocks both z directions.
    static constexpr uint16_t kWallMasks[15] = {15, 1, 8, 2, 4, 3, 12, 9, 10, 6, 5, 13, 11, 14, 7};

    // Tiles off the map have no walls.
    if (row < 0 || col < 0 || row >= gTerrainTileDepth || col >= gTerrainTileWidth)
        return 0;
    const uint16_t code = gTerrainPathLayer[row][col] & TILENUM_MASK;
    if (code < 9 || code > 23)
        return 0;
    return kWallMasks[code - 9];
}
