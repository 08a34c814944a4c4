// Terrain items: the item list inside the terrain file, its per-column index, the
// adder table and the activation of items as their area comes within range.
#include "terrain/TerrainInternal.h"

#include "app/Alerts.h"
#include "game/Eggs.h"
#include "game/Enemy.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "game/PowerUp.h"
#include "game/Scenery.h"
#include "game/Portals.h"
#include "objects/ObjNode.h"
#include "objects/ObjectServices.h"
#include "toolbox/Memory.h"
#include "toolbox/StructPack.h"

#include <cmath>

// Points into the records handed to BuildTerrainItemList. This code never frees them, so they must
// outlive the list.
TerrainItemEntry* gMasterItemList = nullptr;
int16_t gNumTerrainItems = 0;
// One entry per supertile column, each pointing at the item where a scan from that column begins.
// It is null until a list is built.
TerrainItemEntry** gTerrainItemColumnIndex = nullptr;
int32_t gPlayerStartX = 0, gPlayerStartZ = 0;
float gPlayerStartRot = 0.0f;

namespace {

// The start point is found when the terrain loads; as an item it creates nothing.
bool AddStartPoint(TerrainItemEntry* /*item*/, int32_t /*x*/, int32_t /*z*/)
{
    return false;
}

int32_t ItemToWorld(uint16_t itemUnits)
{
    return int32_t(float(itemUnits) * ITEM_UNIT_SIZE);
}

// Clearing the flag makes the item free again, so the next AddTerrainItemsInArea over its position
// offers it to its adder once more.
void ReleaseTerrainItem(TerrainItemEntry* item)
{
    GAME_ASSERT_MESSAGE(gMasterItemList && item >= gMasterItemList && item < gMasterItemList + gNumTerrainItems,
                        "the item belongs to the loaded terrain");
    item->flags &= uint16_t(~ITEM_FLAGS_INUSE);
}

}  // namespace

// Slots of item types whose adders arrive with the gameplay code are empty: such
// items are left alone and stay free.
TerrainItemAddRoutine gTerrainItemAddRoutines[MAX_ITEM_TYPES] = {
    AddStartPoint,  // 0 start point
    AddPowerUp,     // 1
    AddTricer,      // 2
    AddRex,         // 3
    AddLavaPool,    // 4
    AddEgg,         // 5
    AddSteamVent,   // 6
    AddPtera,       // 7
    AddStego,       // 8
    AddTimePortal,  // 9
    AddPlant,       // 10
    AddTriangleObstacle,  // 11
    AddObstacle,    // 12
    AddEnclosure,   // 13
    AddWaterPool,   // 14
    AddCrystal,     // 15
    AddDiloph,      // 16
    AddSinkingPlatform,  // 17
    AddBoulder,     // 18
    AddSporePod,    // 19
};

// Object code reaches these two functions through gObjectServices, so this has to run before an
// object uses either hook.
void InstallTerrainObjectServices()
{
    gObjectServices.releaseTerrainItem = ReleaseTerrainItem;
    gObjectServices.trackTerrainItem = TrackTerrainItem;
}

// Takes over records still in file byte order and sorted by x. gNumSuperTilesWide must already be
// set, since it sizes the column index. With a count of zero or less, the index exists but holds
// only nulls.
void BuildTerrainItemList(int32_t count, TerrainItemEntry* records)
{
    DisposeTerrainItemList();
    gTerrainItemColumnIndex = reinterpret_cast<TerrainItemEntry**>(
        NewPtrClear(Size(gNumSuperTilesWide) * Size(sizeof(TerrainItemEntry*))));
    GAME_ASSERT(gTerrainItemColumnIndex || gNumSuperTilesWide == 0);
    gNumTerrainItems = int16_t(count);
    if (gNumTerrainItems <= 0)
        return;

    // The swap is done in place and must come before the first read of x. Running it twice on the
    // same records would scramble them again.
    ByteswapStructs(">hhh4bHll", sizeof(TerrainItemEntry), gNumTerrainItems, records);
    gMasterItemList = records;

    // Empty columns take the first item of the next occupied one. With four columns and items in
    // columns 0, 2 and 2, entry 0 gets record 0 and entries 1 and 2 get record 1.
    int32_t prevCol = -1, nextToFill = 0;
    TerrainItemEntry* columnStart = &records[0];
    for (int32_t i = 0; i < gNumTerrainItems; i++) {
        const int32_t col = records[i].x / ITEM_UNITS_PER_SUPERTILE;
        if (col >= gNumSuperTilesWide) {
            DoAlert("Warning! Item off right side of universe!");
            break;
        }
        if (col < prevCol) {
            DoAlert("Error! ObjectList not sorted right!");
            continue;
        }
        if (col > prevCol) {
            for (; nextToFill <= col; nextToFill++)
                gTerrainItemColumnIndex[nextToFill] = &records[i];
            prevCol = col;
            columnStart = &records[i];
        }
    }
    // Columns after the last occupied one get that column's first item. Its x lies left of such a
    // column, so a scan starting there ends at once.
    for (; nextToFill < gNumSuperTilesWide; nextToFill++)
        gTerrainItemColumnIndex[nextToFill] = columnStart;

    // The links are list positions, not pointers, and -1 marks either end.
    for (int32_t i = 0; i < gNumTerrainItems; i++) {
        records[i].prevItemIdx = i - 1;
        records[i].nextItemIdx = i + 1 < gNumTerrainItems ? i + 1 : -1;
    }
}

// Takes the first item of type 0 and ignores later ones. Only x and z of the player position are
// set here. CalcInitialScrollPosition works from the start point, so this must run before it.
void FindPlayerStartCoord()
{
    for (int32_t i = 0; i < gNumTerrainItems; i++) {
        const TerrainItemEntry& item = gMasterItemList[i];
        if (item.type == 0) {
            gPlayerStartX = ItemToWorld(item.x);
            gPlayerStartZ = ItemToWorld(item.z);
            gPlayerPosition.x = float(gPlayerStartX);
            gPlayerPosition.z = float(gPlayerStartZ);
            gPlayerStartRot = float(item.parm[0]);
            return;
        }
    }
    DoAlert("No Start Coord or Teleporter Item Found!");
    gPlayerStartX = gPlayerStartZ = 0;
}

// Rows and columns are both inclusive. ActivateItems clips them to the map before calling.
void AddTerrainItemsInArea(int32_t row0, int32_t row1, int32_t col0, int32_t col1)
{
    if (gNumTerrainItems <= 0 || col0 < 0 || col0 >= gNumSuperTilesWide)
        return;

    const int32_t left = col0 * ITEM_UNITS_PER_SUPERTILE, right = col1 * ITEM_UNITS_PER_SUPERTILE + 159;
    const int32_t back = row0 * ITEM_UNITS_PER_SUPERTILE, front = row1 * ITEM_UNITS_PER_SUPERTILE + 159;

    // The walk ends at the first item outside the x range, which is enough only because the list
    // is sorted by x. Within a column z has no order, so it is tested item by item.
    TerrainItemEntry* item = gTerrainItemColumnIndex[col0];
    while (item && item->x >= left && item->x <= right) {
        if (item->z >= back && item->z <= front && !(item->flags & ITEM_FLAGS_INUSE)) {
            if (item->type >= MAX_ITEM_TYPES) {
                DoAlert("Illegal Map Item Type!");
                ShowSystemErr(item->type);
            }
            // An item is marked in use only when its adder returns true. One that was refused is
            // tried again the next time its area is scanned.
            TerrainItemAddRoutine add = gTerrainItemAddRoutines[item->type];
            if (add && add(item, ItemToWorld(item->x), ItemToWorld(item->z)))
                item->flags |= ITEM_FLAGS_INUSE;
        }
        item = item->nextItemIdx >= 0 ? &gMasterItemList[item->nextItemIdx] : nullptr;
    }
}

// Returns true once the node has left the item range. It deletes nothing, and a node exactly on a
// bound still counts as inside.
bool TrackTerrainItem(ObjNode* theNode)
{
    const int32_t x = int32_t(theNode->Coord.x), z = int32_t(theNode->Coord.z);
    return x < gItemRangeLeft || x > gItemRangeRight || z < gItemRangeBack || z > gItemRangeFront;
}

// Frees the column index alone and merely forgets the records. BuildTerrainItemList calls this
// first, so it also runs when nothing has been built yet.
void DisposeTerrainItemList()
{
    DisposePtr(reinterpret_cast<Ptr>(gTerrainItemColumnIndex));
    gTerrainItemColumnIndex = nullptr;
    gMasterItemList = nullptr;
    gNumTerrainItems = 0;
}
