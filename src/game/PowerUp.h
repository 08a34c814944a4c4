// Power-ups: terrain-item pick-ups that feed the weapons, health and the shield.
#pragma once

#include <cstdint>

struct ObjNode;
struct TerrainItemEntry;


bool AddPowerUp(TerrainItemEntry* item, int32_t x, int32_t z);
// The trigger handler of a power-up touched by the player: applies it and retires
// its item. Never solid.
bool TouchPowerUp(ObjNode* powerUp, ObjNode* player, uint16_t sides);
