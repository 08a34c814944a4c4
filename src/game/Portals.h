// Time portals: the map portals eggs are saved in, the start portal of a beam-in and
// the exit portal of a won game, their rising rings, and the list of map portal
// positions the compass reads.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

struct TerrainItemEntry;

enum : uint8_t {
    PORTAL_KIND_MAP = 0,
    PORTAL_KIND_START = 1,
    PORTAL_KIND_EXIT = 2,
};

inline constexpr int MAX_PORTALS = 256;  // indexed by an 8-bit item parameter

extern XZFloat gPortalList[MAX_PORTALS];
extern int16_t gNumPortals;

// Null when no node could be made.
ObjNode* MakeTimePortal(uint8_t kind, float x, float z);
bool AddTimePortal(TerrainItemEntry* item, int32_t x, int32_t z);
void BuildPortalList();
// Index of the map portal nearest the player, or -1 when the map has none.
int FindClosestPortal();

void MovePortal(ObjNode* theNode);
void MovePortalRing(ObjNode* theNode);
