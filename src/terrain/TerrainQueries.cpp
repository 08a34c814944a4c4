#include "terrain/TerrainQueries.h"

#include "objects/Objects.h"

#include <cmath>

TQ3Vector3D gLastTerrainNormal = {0, 1, 0};

namespace {

constexpr float kSmallestNormalFloat = 1.1754944e-38f;

TQ3Vector3D Normalized(TQ3Vector3D v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) + kSmallestNormalFloat;
    return TQ3Vector3D{v.x / length, v.y / length, v.z / length};
}

}  // namespace

float GetTerrainHeightAtCoord(float /*x*/, float /*z*/)
{
    // Outside the map: 0, and the last normal is left as it was.
    return 0.0f;
}

float GetTerrainHeightFromMap(int32_t /*x*/, int32_t /*z*/)
{
    gLastTerrainNormal = TQ3Vector3D{0, 1, 0};
    return 0.0f;
}

float GetTerrainHeightSmooth(float /*x*/, float /*z*/)
{
    return 0.0f;
}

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

    const TQ3Vector3D& sc = theNode->Scale;
    if (sc.x != 1.0f || sc.y != 1.0f || sc.z != 1.0f) {
        for (int j = 0; j < 3; j++) {
            m.value[0][j] *= sc.x;
            m.value[1][j] *= sc.y;
            m.value[2][j] *= sc.z;
        }
    }
}

uint16_t GetTileAttribs(int32_t /*x*/, int32_t /*z*/)
{
    return 0;
}

uint16_t GetPathTileNum(int32_t /*x*/, int32_t /*z*/)
{
    return 0;
}

uint16_t GetTileWallBits(int32_t /*row*/, int32_t /*col*/)
{
    return 0;
}
