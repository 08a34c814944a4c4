/*
 * Builds a flat island with chosen enemy items, starts a play area on it and lets a test advance
 * it frame by frame. Start comes first, since the queries read the global node and item lists as
 * they stand at the moment of the call. The node queries walk the list from gFirstNodePtr and pass
 * over deleted nodes still linked in it.
 */
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "app/Random.h"
#include "collision/Collision.h"
#include "game/PlayerPosition.h"
#include "game/Score.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <cmath>

namespace GameTest {

TerrainWriter::Item EnemyItem(uint16_t type, float ahead, float right, uint8_t parm3)
{
    TerrainWriter::Item item;
    item.type = type;
    item.x = uint16_t(std::lround((kStartX + right) / kItemUnit));
    // Rounding moves an item by up to half a unit: 1000 ahead gives 400 / 4.375 = 91.43, stored as
    // 91, so it stands at z 398.1. An ahead well past 1400 would go negative and wrap in uint16_t.
    item.z = uint16_t(std::lround((kStartZ - ahead) / kItemUnit));
    item.parm = {0, 0, 0, parm3};
    return item;
}

TerrainWriter::Terrain IslandWith(const std::vector<TerrainWriter::Item>& items, int tilesWide)
{
    TerrainWriter::Terrain t = FlatTerrain();
    if (tilesWide != kTerrainTiles) {
        // The same island, wider along x; the start stays where it is.
        TerrainWriter::Terrain wide = TerrainWriter::Terrain::Blank(int16_t(tilesWide), kTerrainTiles);
        wide.heightMaps = t.heightMaps;
        wide.attributes = t.attributes;
        wide.items = t.items;
        t = wide;
    }
    for (const TerrainWriter::Item& item : items)
        t.items.push_back(item);
    // The item list is sorted by supertile column.
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const TerrainWriter::Item& a, const TerrainWriter::Item& b) { return a.x / 160 < b.x / 160; });
    return t;
}

void EnemyGameTest::Start(const std::vector<TerrainWriter::Item>& items, int tilesWide)
{
    if (inPlayArea) {
        CleanupPlayArea();
        inPlayArea = false;
    }
    // The same random sequence whatever ran before: offsets, headings and choices repeat.
    SetMyRandomSeed(1);
    StartPlayArea(IslandWith(items, tilesWide));
    SettlePlayer();
    Hold({});
    // Cleared after the landing frames, so nothing scored during them counts.
    gScore = 0;
}

std::vector<ObjNode*> EnemyGameTest::Enemies(int kind)
{
    std::vector<ObjNode*> found;
    // A negative kind matches enemies of every kind.
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && (n->CType & CTYPE_ENEMY) && (kind < 0 || n->Kind == kind))
            found.push_back(n);
    return found;
}

ObjNode* EnemyGameTest::FindEnemy(int kind)
{
    const std::vector<ObjNode*> found = Enemies(kind);
    return found.empty() ? nullptr : found.front();
}

bool EnemyGameTest::Alive(const ObjNode* node)
{
    // Only the address is compared until it is found in the list, so a pointer to a node already
    // gone may be passed.
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (n == node)
            return !IsObjectDeleted(n);
    return false;
}

TerrainItemEntry* EnemyGameTest::ItemOfType(uint16_t type)
{
    for (int i = 0; i < gNumTerrainItems; i++)
        if (gMasterItemList[i].type == type)
            return &gMasterItemList[i];
    return nullptr;
}

bool EnemyGameTest::ItemInUse(uint16_t type)
{
    const TerrainItemEntry* item = ItemOfType(type);
    return item && (item->flags & ITEM_FLAGS_INUSE);
}

float EnemyGameTest::PlanarDistanceToPlayer(const ObjNode* node)
{
    return std::hypot(node->Coord.x - gPlayerPosition.x, node->Coord.z - gPlayerPosition.z);
}

std::vector<ObjNode*> EnemyGameTest::NodesOfType(uint32_t cType)
{
    std::vector<ObjNode*> found;
    // The whole type must be equal: a node with further bits set is not found, so combined types
    // are passed complete.
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->CType == cType)
            found.push_back(n);
    return found;
}

std::vector<ObjNode*> EnemyGameTest::NodesMovedBy(ObjNodeMoveCall move)
{
    std::vector<ObjNode*> found;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->MoveCall == move)
            found.push_back(n);
    return found;
}

bool EnemyGameTest::RunUntil(const std::function<bool()>& done, int limit)
{
    // The condition is tested before each frame and once after the last, so a limit of 0 still
    // tests it once.
    for (int i = 0; i < limit; i++) {
        if (done())
            return true;
        Frame();
    }
    return done();
}

void EnemyGameTest::WalkPlayerTo(float x)
{
    for (int i = 0; i < 100 && std::fabs(gPlayerNode->Coord.x - x) > 1.0f; i++) {
        // A column is 160 * 4.375 = 700 units wide, so steps of at most 600 cannot skip one; 1500
        // units take 600, 600 and 300.
        const float step = std::clamp(x - gPlayerNode->Coord.x, -600.0f, 600.0f);
        gPlayerNode->Coord.x += step;
        UpdateObjectTransforms(gPlayerNode);
        Frame();
    }
    Frame();
}

}  // namespace GameTest
