// Obstacles: solid boulders and rock piles that stand where they were placed.
#include "game/Scenery.h"

#include "app/Random.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

// Stands a boulder on the ground at a terrain item's position, with a random scale and a collision
// box.
constexpr uint8_t kObstacleModel = 10;
constexpr int16_t kObstacleSlot = 50;

}  // namespace

bool AddObstacle(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    ObjNode* obstacle = MakeSolidScenery(item, kObstacleModel, x, GetTerrainHeightAtCoord(x, z), z,
                                         1.0f + RandomFloat(), kObstacleSlot);
    if (!obstacle)
        return false;
    // Only the top depends on the node, through its bounding radius. The sides stay 100 out
    // whatever the scale.
    SetObjectCollisionBounds(obstacle, int16_t(obstacle->BoundingSphereRadius), 0, -100, 100, 100, -100);
    return true;
}
