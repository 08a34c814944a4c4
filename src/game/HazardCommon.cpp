// What the scenery and hazards share: the live pool and vent counts behind the loop
// sounds, the flowing lava and water textures, and level model objects.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/GlobalObjects.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"

#include <numbers>

int16_t gNumLavaPools = 0;
int16_t gNumWaterPools = 0;
int16_t gNumSteamVents = 0;

namespace {

constexpr int kLevelModelGroup = 0;
constexpr int kLavaModel = 1;
constexpr int kWaterModel = 2;

void ScrollModelUVs(int model, float du, float dv)
{
    const TQ3MeshList& meshes = gObjectGroupList[kLevelModelGroup][model];
    QD3D_ScrollUVs(meshes.numMeshes, meshes.meshes, du, dv);
}

}  // namespace

void InitItemSounds()
{
    gNumLavaPools = 0;
    gNumWaterPools = 0;
    gNumSteamVents = 0;
    gBubblesChannel = -1;
    gSteamChannel = -1;
    // An ambience loop switched on with its key on the title or the menu plays on into
    // the game: forgetting its channel would leave it playing for good beside the loop
    // the game starts. It is stopped (which also sets the channel to -1).
    StopEffectChannel(&gAmbientChannel);
}

void ScrollLavaAndWater()
{
    const float dt = gFramesPerSecondFrac;
    if (gNumLavaPools != 0)
        ScrollModelUVs(kLavaModel, 0.07f * dt, 0.03f * dt);
    if (gNumWaterPools != 0)
        ScrollModelUVs(kWaterModel, -0.04f * dt, 0.08f * dt);
}

ObjNode* MakeLevelModelObject(uint8_t model, float x, float y, float z, float scale, int16_t slot, uint32_t status,
                              float heading, ObjNodeMoveCall move)
{
    return MakeModelObject(kLevelModelGroup, model, {x, y, z}, status, slot, move, heading, scale);
}

ObjNode* MakeSolidScenery(TerrainItemEntry* item, uint8_t model, float x, float y, float z, float scale,
                          int16_t slot)
{
    const float heading = RandomFloat() * 2.0f * std::numbers::pi_v<float>;
    ObjNode* node = MakeLevelModelObject(model, x, y, z, scale, slot, 0, heading, MoveStaticObject);
    if (!node)
        return nullptr;
    node->SourceItem = item;
    node->CType = CTYPE_SOLID;
    node->CBits = SIDE_BITS_ALL;
    return node;
}

void FallAndMove(float gravity, float dt)
{
    gDelta.y -= gravity * dt;
    gCoord.x += gDelta.x * dt;
    gCoord.y += gDelta.y * dt;
    gCoord.z += gDelta.z * dt;
}
