// Scenery and hazards the terrain places: lava and water pools, steam vents, plants,
// obstacles, the enclosure, boulders and spore pods.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

struct TerrainItemEntry;

// Live pools and vents: the bubbling and steam loops play while any are in range.
extern int16_t gNumLavaPools;
extern int16_t gNumWaterPools;
extern int16_t gNumSteamVents;

// At the start of each game: no pools or vents, no hazard loops playing.
void InitItemSounds();
// Every frame: the lava and water textures flow while any pool is live.
void ScrollLavaAndWater();

bool AddLavaPool(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddSteamVent(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddPlant(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddTriangleObstacle(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddObstacle(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddEnclosure(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddWaterPool(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddBoulder(TerrainItemEntry* item, int32_t x, int32_t z);
bool AddSporePod(TerrainItemEntry* item, int32_t x, int32_t z);

void MoveLavaPool(ObjNode* theNode);
void MoveLavaBlob(ObjNode* theNode);
void MoveWaterPool(ObjNode* theNode);
void MoveSteamVent(ObjNode* theNode);
void MovePlant(ObjNode* theNode);
void MoveBoulder(ObjNode* theNode);
void MoveSporePod(ObjNode* theNode);
void MovePodShard(ObjNode* theNode);

// Shatters the enclosure when its captive breaks out; a node that is no longer the
// enclosure model is left alone.
void BreakEnclosure(ObjNode* enclosure);

// Shared by the adders: a level model object, and the centre of an item's tile.
ObjNode* MakeLevelModelObject(uint8_t model, float x, float y, float z, float scale, int16_t slot, uint32_t status,
                              float heading, ObjNodeMoveCall move);
// Solid, still scenery at a random heading, kept while its item is in range.
ObjNode* MakeSolidScenery(TerrainItemEntry* item, uint8_t model, float x, float y, float z, float scale,
                          int16_t slot);
// The current object (gCoord, gDelta) falls and moves for one frame.
void FallAndMove(float gravity, float dt);
inline int32_t TileCentre(int32_t coord)
{
    return coord / 140 * 140 + 70;
}
