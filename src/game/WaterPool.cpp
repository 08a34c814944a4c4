// Water pools: translucent, gently bobbing surfaces. Wading is slowed by the tiles
// under the water, not by the pool.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>

namespace {

constexpr uint8_t kWaterModel = 2;
constexpr int16_t kPoolSlot = 3000;
constexpr float kWaterLevel = 210.0f;
constexpr float kAboveGround = 50.0f;
constexpr int32_t kDrawnAfterOpaque = 5000;

float& WavePhase(ObjNode* node) { return node->SpecialF[0]; }

}  // namespace

bool AddWaterPool(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(TileCentre(itemX));
    const float z = float(TileCentre(itemZ));
    // Only placed on the ground: unlike lava, water does not follow it afterwards.
    const float y = (item->parm[3] & 1) ? GetTerrainHeightAtCoord(x, z) + kAboveGround : kWaterLevel;
    ObjNode* pool =
        MakeLevelModelObject(kWaterModel, x, y, z, 2.0f, kPoolSlot, STATUS_TWO_PASS_BACKFACES, 0.0f, MoveWaterPool);
    if (!pool)
        return false;
    pool->RenderModifiers.sortPriority = kDrawnAfterOpaque;
    pool->SourceItem = item;
    SetObjectTransparency(pool, 0.8f);
    gNumWaterPools++;
    WavePhase(pool) = 1.0f;
    return true;
}

void MoveWaterPool(ObjNode* theNode)
{
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        gNumWaterPools--;
        return;
    }
    WavePhase(theNode) += 3.0f * gFramesPerSecondFrac;
    theNode->Scale.y = 0.5f * std::sin(WavePhase(theNode)) + 0.501f;
    UpdateObjectTransforms(theNode);
}
