// Stand-in level: an empty map with no items until the terrain loader exists.
#include "terrain/Terrain.h"

int32_t gTerrainTileWidth = 0, gTerrainTileDepth = 0;
int32_t gTerrainUnitWidth = 0, gTerrainUnitDepth = 0;
int32_t gPlayerStartX = 0, gPlayerStartZ = 0;
float gPlayerStartRot = 0.0f;

void LoadLevelArt(int /*levelNum*/) {}
void InitSuperTileManager() {}
void BuildInitialSuperTiles() {}
void DoMyTerrainUpdate() {}
void DrawTerrain(QD3DViewInfo* /*view*/) {}
void DisposeTerrain() {}

bool TrackTerrainItem(ObjNode* /*theNode*/)
{
    return false;
}
