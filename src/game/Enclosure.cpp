// The enclosure: a solid pen that may hold a horned herbivore, shattered when the
// captive breaks out.
#include "game/Enemy.h"
#include "game/Scenery.h"

#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

constexpr uint8_t kEnclosureModel = 11;
constexpr int16_t kEnclosureSlot = 50;
constexpr float kEnclosureScale = 4.2f;

}  // namespace

bool AddEnclosure(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    ObjNode* enclosure = MakeSolidScenery(item, kEnclosureModel, x, GetTerrainHeightAtCoord(x, z), z, kEnclosureScale,
                                          kEnclosureSlot);
    if (!enclosure)
        return false;
    // Its base stands on the ground.
    enclosure->Coord.y -= kEnclosureScale * gObjectGroupBBoxList[0][kEnclosureModel].min.y;
    SetObjectCollisionBounds(enclosure, 120, -100, -100, 100, 100, -100);
    UpdateObjectTransforms(enclosure);
    if (item->parm[3] & 1)
        MakeCagedTricer(enclosure, x, z);
    return true;
}

void BreakEnclosure(ObjNode* enclosure)
{
    // The captive may outlive its pen's node (out of range, reused for another object).
    if (IsObjectDeleted(enclosure) || enclosure->Group != 0 || enclosure->Type != kEnclosureModel)
        return;
    QD3D_ExplodeGeometry(enclosure, 500.0f, 5, 2, 1.0f);
    DeleteObject(enclosure);
}
