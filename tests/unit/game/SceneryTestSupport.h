// Fixture islands for the scenery and hazard tests: items placed relative to the
// player's start, ground raised row by row, and lookups of the objects the items made.
#pragma once

#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "game/GameState.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace GameTest {

inline constexpr float kItemUnit = 4.375f;     // world units per item unit
inline constexpr uint16_t kStartItem = 320;    // the player's start, in item units
inline constexpr float kStartWorld = 1400.0f;  // the same in world units

inline TerrainWriter::Item MakeItem(uint16_t type, uint16_t x, uint16_t z, std::array<uint8_t, 4> parm = {})
{
    TerrainWriter::Item item;
    item.type = type;
    item.x = x;
    item.z = z;
    item.parm = parm;
    return item;
}

// An item `ahead` world units in front of the start (the player faces -z) and `right`
// units to his right.
inline TerrainWriter::Item ItemAhead(uint16_t type, float ahead, std::array<uint8_t, 4> parm = {}, float right = 0.0f)
{
    return MakeItem(type, uint16_t((kStartWorld + right) / kItemUnit), uint16_t((kStartWorld - ahead) / kItemUnit),
                    parm);
}

// The flat island with these items added, the list sorted by supertile column.
inline TerrainWriter::Terrain IslandWith(std::vector<TerrainWriter::Item> items,
                                         TerrainWriter::Terrain t = FlatTerrain())
{
    for (const TerrainWriter::Item& item : items)
        t.items.push_back(item);
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const TerrainWriter::Item& a, const TerrainWriter::Item& b) { return a.x / 160 < b.x / 160; });
    return t;
}

inline std::vector<ObjNode*> NodesMovedBy(ObjNodeMoveCall move)
{
    std::vector<ObjNode*> nodes;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->MoveCall == move)
            nodes.push_back(n);
    return nodes;
}

inline ObjNode* NodeMovedBy(ObjNodeMoveCall move)
{
    const std::vector<ObjNode*> nodes = NodesMovedBy(move);
    return nodes.empty() ? nullptr : nodes.front();
}

inline TerrainItemEntry* ItemOfType(uint16_t type)
{
    for (int i = 0; i < gNumTerrainItems; i++)
        if (gMasterItemList[i].type == type)
            return &gMasterItemList[i];
    return nullptr;
}

}  // namespace GameTest
