// LoadLevelArt: everything one game needs from the data folder, in load order.
#include "terrain/TerrainInternal.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "game/Difficulty.h"
#include "images/Sprites.h"
#include "objects/ModelGroups.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"

namespace {

// The path is resolved against the volume and directory of gDataSpec, which must be set up before
// the first call.
FSSpec DataFile(const char* path)
{
    FSSpec spec;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec);
    return spec;
}

}  // namespace

// The difficulty must be chosen before this call, because it decides which terrain file is read.
// The tileset is the same for both.
void LoadLevelArt(int levelNum)
{
    FSSpec spec = DataFile(":models:Global_Models.3dmf");
    LoadGrouped3DMF(&spec, 2);

    // Level 0 is the only one accepted, and the file names below are fixed to match.
    if (levelNum != 0)
        DoFatalAlert("LoadLevelArt: unsupported level #");

    spec = DataFile(":terrain:level1.trt");
    LoadTerrainTileset(&spec);

    spec = DataFile(gDifficulty.isExtreme ? ":terrain:level1pro.ter" : ":terrain:level1.ter");
    LoadTerrainFile(&spec);

    spec = DataFile(":models:Level1_Models.3dmf");
    LoadGrouped3DMF(&spec, 0);
    spec = DataFile(":models:Infobar_Models.3dmf");
    LoadGrouped3DMF(&spec, 3);

    // Every enemy skeleton is loaded up front, whichever of them the terrain's items use.
    for (int16_t type : {SKELETON_TYPE_REX, SKELETON_TYPE_PTERA, SKELETON_TYPE_STEGO, SKELETON_TYPE_DEINON,
                         SKELETON_TYPE_TRICER, SKELETON_TYPE_DILOPH})
        LoadSkeletonType(type);

    LoadSpriteGroup("Infobar", 0, 50);
}
