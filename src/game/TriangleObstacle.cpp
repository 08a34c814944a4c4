// The obstacle whose shape is solid triangle by triangle, not as one box.
#include "game/Scenery.h"

#include "app/Random.h"
#include "collision/Collision.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

constexpr uint8_t kTriangleObstacleModel = 8;
constexpr int16_t kObstacleSlot = 50;
// The origin goes this far below the terrain height at its centre, which hides gaps where the
// ground falls away under the edges.
constexpr float kSunk = 10.0f;

}  // namespace

bool AddTriangleObstacle(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    ObjNode* obstacle = MakeSolidScenery(item, kTriangleObstacleModel, x, GetTerrainHeightAtCoord(x, z) - kSunk, z,
                                         1.0f + RandomFloat(), kObstacleSlot);
    if (!obstacle)
        return false;
    // Adds the triangle data to an object that MakeSolidScenery has already made solid, so it must
    // follow the null check.
    AllocateCollisionTriangleMemory(obstacle);
    return true;
}
