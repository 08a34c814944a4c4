// Crystals: touching one (player or enemy) or shooting it makes it burst.
#include "game/Items.h"

#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

constexpr int kLevelModelGroup = 0;
constexpr int kFirstCrystalModel = 12;
constexpr int kNumCrystalKinds = 3;
constexpr int16_t kItemSlot = 4;

// The shards are made from the crystal's geometry, so the explosion must come before the deletion.
void BurstCrystal(ObjNode* crystal)
{
    QD3D_ExplodeGeometry(crystal, 570.0f, 0, 1, 0.3f);
    DeleteObject(crystal);
}

// A null SourceItem is the signal to burst, so an intact crystal must always have its item set.
void MoveCrystal(ObjNode* theNode)
{
    // A touched crystal bursts on the frame after the touch.
    if (!theNode->SourceItem)
        BurstCrystal(theNode);
    else if (TrackTerrainItem(theNode))
        DeleteObject(theNode);
}

}  // namespace

bool AddCrystal(TerrainItemEntry* item, int32_t x, int32_t z)
{
    const uint8_t kind = item->parm[0];
    // Kinds 0 to 2 select models 12 to 14. Any other kind creates nothing but still returns true;
    // false is kept for a node that couldn't be made.
    if (kind >= kNumCrystalKinds)
        return true;

    gNewObjectDefinition.group = kLevelModelGroup;
    gNewObjectDefinition.type = uint8_t(kFirstCrystalModel + kind);
    gNewObjectDefinition.coord = {float(x), GetTerrainHeightFromMap(x, z), float(z)};
    gNewObjectDefinition.slot = kItemSlot;
    gNewObjectDefinition.flags = STATUS_TWO_PASS_BACKFACES;
    gNewObjectDefinition.moveCall = MoveCrystal;
    gNewObjectDefinition.rot = 0.0f;
    const float s = 1.5f + RandomFloat();
    gNewObjectDefinition.scale = s;
    ObjNode* crystal = MakeNewDisplayGroupObject(&gNewObjectDefinition);
    if (!crystal)
        return false;
    crystal->SourceItem = item;
    SetObjectTransparency(crystal, 0.7f);
    crystal->CType = CTYPE_TRIGGER | CTYPE_BREAKABLE;
    crystal->CBits = SIDE_BITS_ALL;
    TriggerSides(crystal) = SIDE_BITS_ALL;
    crystal->TriggerType = TRIGGER_TYPE_CRYSTAL;
    // The box grows with the random scale: at 2.0 it reaches 140 up and 68 to each side.
    SetObjectCollisionBounds(crystal, int16_t(70.0f * s), 0, int16_t(-34.0f * s), int16_t(34.0f * s),
                             int16_t(34.0f * s), int16_t(-34.0f * s));
    return true;
}

// Only marks the crystal and leaves the node alive for the collision code that called it;
// MoveCrystal does the bursting. Returning true makes the contact solid.
bool TouchCrystal(ObjNode* trigger, ObjNode* /*mover*/, uint16_t /*triggerSide*/)
{
    PlayEffect(kEffect_Crystal);
    trigger->SourceItem = nullptr;
    return true;
}

// Bursts at once instead of waiting for MoveCrystal, so the caller must not use the node
// afterwards.
void ShatterCrystal(ObjNode* crystal)
{
    PlayEffect(kEffect_Crystal);
    crystal->SourceItem = nullptr;
    BurstCrystal(crystal);
}
