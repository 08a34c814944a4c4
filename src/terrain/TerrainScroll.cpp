// Scrolling: the active area of supertiles follows the player by whole rows and
// columns, and the items of the ring just outside it are brought into play.
#include "terrain/TerrainInternal.h"

#include "app/Alerts.h"
#include "game/PlayerPosition.h"

#include <algorithm>

int32_t gCurrentSuperTileRow = 0, gCurrentSuperTileCol = 0;
int32_t gItemRangeLeft = 0, gItemRangeRight = 0, gItemRangeBack = 0, gItemRangeFront = 0;

namespace {

// Frames each axis has been due for a scroll step without getting it.
int32_t gRowStepWaited = 0, gColStepWaited = 0;

bool SuperTileOnMap(int32_t row, int32_t col)
{
    return row >= 0 && col >= 0 && row < gNumSuperTilesDeep && col < gNumSuperTilesWide;
}

void BuildSuperTileAt(int32_t row, int32_t col)
{
    if (!SuperTileOnMap(row, col) || gSuperTileGrid[row][col] >= 0)
        return;
    gSuperTileGrid[row][col] = BuildTerrainSuperTile(col * SUPERTILE_SIZE, row * SUPERTILE_SIZE);
}

void ReleaseSuperTileAt(int32_t row, int32_t col)
{
    if (SuperTileOnMap(row, col))
        ReleaseSuperTile(row, col);
}

// Builds or releases the supertiles of rows row0..row1, columns col0..col1.
void BuildStrip(int32_t row0, int32_t row1, int32_t col0, int32_t col1)
{
    for (int32_t row = row0; row <= row1; row++)
        for (int32_t col = col0; col <= col1; col++)
            BuildSuperTileAt(row, col);
}

void ReleaseStrip(int32_t row0, int32_t row1, int32_t col0, int32_t col1)
{
    for (int32_t row = row0; row <= row1; row++)
        for (int32_t col = col0; col <= col1; col++)
            ReleaseSuperTileAt(row, col);
}

// Item activation over supertile rows and columns, clipped to the map.
void ActivateItems(int32_t row0, int32_t row1, int32_t col0, int32_t col1)
{
    row0 = std::max(row0, 0);
    col0 = std::max(col0, 0);
    row1 = std::min(row1, gNumSuperTilesDeep - 1);
    col1 = std::min(col1, gNumSuperTilesWide - 1);
    if (row0 > row1 || col0 > col1)
        return;
    AddTerrainItemsInArea(row0, row1, col0, col1);
}

void ScrollColumnUp(int32_t r)
{
    const int32_t col = gCurrentSuperTileCol, row = gCurrentSuperTileRow;
    gHiccupCounter = 0;
    ReleaseStrip(row, row + 2 * r - 1, col, col);
    BuildStrip(row, row + 2 * r - 1, col + 2 * r + 1, col + 2 * r + 1);
    ActivateItems(row - 1, row + 2 * r, col + 2 * r + 2, col + 2 * r + 2);
    gCurrentSuperTileCol = col + 1;
}

void ScrollColumnDown(int32_t r, int32_t newCol)
{
    const int32_t col = gCurrentSuperTileCol, row = gCurrentSuperTileRow;
    gHiccupCounter = 0;
    ReleaseStrip(row, row + 2 * r - 1, col + 2 * r, col + 2 * r);
    BuildStrip(row, row + 2 * r - 1, newCol, newCol);
    ActivateItems(row - 1, row + 2 * r, newCol - 1, newCol - 1);
    gCurrentSuperTileCol = newCol;
}

void ScrollRow(int32_t r, int32_t newRow)
{
    const int32_t col = gCurrentSuperTileCol, row = gCurrentSuperTileRow;
    gHiccupCounter = 0;
    if (newRow > row) {
        ReleaseStrip(row, row, col, col + 2 * r);
        BuildStrip(newRow + 2 * r - 1, newRow + 2 * r - 1, col, col + 2 * r);
        ActivateItems(newRow + 2 * r, newRow + 2 * r, col - 1, col + 2 * r + 1);
    } else {
        ReleaseStrip(row + 2 * r - 1, row + 2 * r - 1, col, col + 2 * r);
        BuildStrip(newRow, newRow, col, col + 2 * r);
        ActivateItems(newRow - 1, newRow - 1, col - 1, col + 2 * r + 1);
    }
    gCurrentSuperTileRow = newRow;
}

void UpdateItemRange(int32_t r)
{
    gItemRangeLeft = gCurrentSuperTileCol * SUPERTILE_UNITS - SUPERTILE_UNITS;
    gItemRangeRight = gCurrentSuperTileCol * SUPERTILE_UNITS + r * 2 * SUPERTILE_UNITS + 2 * SUPERTILE_UNITS;
    gItemRangeBack = gCurrentSuperTileRow * SUPERTILE_UNITS - SUPERTILE_UNITS;
    gItemRangeFront = gCurrentSuperTileRow * SUPERTILE_UNITS + r * 2 * SUPERTILE_UNITS + SUPERTILE_UNITS;
}

}  // namespace

void CalcInitialScrollPosition()
{
    const int32_t r = SuperTileActiveRange();
    gCurrentSuperTileCol = (gPlayerStartX - r * SUPERTILE_UNITS) / SUPERTILE_UNITS;
    gCurrentSuperTileRow = (gPlayerStartZ - r * SUPERTILE_UNITS) / SUPERTILE_UNITS;
}

void BuildInitialSuperTiles()
{
    const int32_t r = SuperTileActiveRange();
    gBuildingInitialTerrain = true;
    // A new game owes neither axis a step.
    gRowStepWaited = gColStepWaited = 0;
    gCurrentSuperTileCol -= 2 * r + 3;
    for (int32_t i = 0; i < 2 * r + 3; i++) {
        ScrollColumnUp(r);
        UpdateItemRange(r);
    }
    gBuildingInitialTerrain = false;
}

void DoMyTerrainUpdate()
{
    const int32_t r = SuperTileActiveRange();
    const int32_t newRow = int32_t(gPlayerPosition.z - float(r * SUPERTILE_UNITS)) / SUPERTILE_UNITS;
    const int32_t newCol = int32_t(gPlayerPosition.x - float(r * SUPERTILE_UNITS)) / SUPERTILE_UNITS;
    const int32_t row = gCurrentSuperTileRow, col = gCurrentSuperTileCol;

    if (newRow - row > 1)
        DoFatalAlert("DoMyTerrainUpdate: scrolled up > 1 tile!");
    if (newRow - row < -1)
        DoFatalAlert("DoMyTerrainUpdate: scrolled down < -1 tile!");
    if (newCol - col > 1)
        DoFatalAlert("DoMyTerrainUpdate: scrolled left > 1 tile!");
    if (newCol - col < -1)
        DoFatalAlert("DoMyTerrainUpdate: scrolled right < -1 tile!");

    // One strip per frame keeps the build cost of a frame to one row or one column.
    // When both axes are due, the one that has waited longer goes first (rows on a
    // tie): serving rows first always starved the columns of a player jittering
    // across a row boundary, until he was two columns away and the game died. This
    // departs from scrolling both axes in the same frame, which builds two strips.
    const bool rowDue = newRow != row, colDue = newCol != col;
    gRowStepWaited = rowDue ? gRowStepWaited + 1 : 0;
    gColStepWaited = colDue ? gColStepWaited + 1 : 0;
    if (rowDue && (!colDue || gRowStepWaited >= gColStepWaited)) {
        ScrollRow(r, newRow);
        gRowStepWaited = 0;
    } else if (colDue) {
        if (newCol > col)
            ScrollColumnUp(r);
        else
            ScrollColumnDown(r, newCol);
        gColStepWaited = 0;
    }

    UpdateItemRange(r);
}
