// Plants: solid scenery sunk into the ground by their model's base, kept on it as the
// ground changes under them.
#include "game/Scenery.h"

#include "app/Random.h"
#include "collision/Collision.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <numbers>

namespace {

// Places plants on the terrain and keeps them there. AddPlant stores how far the scaled model's
// base lies from its origin, and MovePlant uses that same offset whenever the ground height
// changes.
constexpr uint8_t kFirstPlantModel = 16;
constexpr uint8_t kNumPlantKinds = 6;
constexpr int16_t kPlantSlot = 100;
constexpr float kBaseScale[kNumPlantKinds] = {1.0f, 1.1f, 1.0f, 4.0f, 1.2f, 1.3f};

float& SinkDepth(ObjNode* node) { return node->SpecialF[0]; }

}  // namespace

bool AddPlant(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const uint8_t kind = item->parm[0];
    // An unknown kind counts as handled, and must stop here before it indexes past kBaseScale.
    if (kind >= kNumPlantKinds)
        return true;
    const float x = float(itemX), z = float(itemZ);
    const float heading = RandomFloat() * 2.0f * std::numbers::pi_v<float>;
    const float s = 0.5f * RandomFloat() + kBaseScale[kind];
    const uint8_t model = uint8_t(kFirstPlantModel + kind);
    ObjNode* plant = MakeLevelModelObject(model, x, GetTerrainHeightAtCoord(x, z), z, s, kPlantSlot, 0, heading,
                                          MovePlant);
    if (!plant)
        return false;
    plant->SourceItem = item;
    plant->CType = CTYPE_SOLID;
    plant->CBits = SIDE_BITS_ALL;
    const TQ3BoundingBox& box = gObjectGroupBBoxList[0][model];
    // Negative when the model reaches below its origin: scale 1.5 and a lowest point of -10 give
    // -15, so subtracting it raises the plant by 15 and its base meets the ground.
    SinkDepth(plant) = s * box.min.y;
    plant->Coord.y -= SinkDepth(plant);
    SetObjectCollisionBounds(plant, int16_t(s * box.max.y), int16_t(s * box.min.y), -30, 30, 30, -30);
    UpdateObjectTransforms(plant);
    return true;
}

void MovePlant(ObjNode* theNode)
{
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    const float y = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z) - SinkDepth(theNode);
    // The same sum gives the same height on unchanged ground, so the box and transforms are
    // rebuilt only after a change.
    if (y != theNode->Coord.y) {
        theNode->Coord.y = y;
        CalcObjectBoxFromNode(theNode);
        UpdateObjectTransforms(theNode);
    }
}
