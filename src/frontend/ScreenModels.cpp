#include "frontend/ScreenModels.h"

#include "app/Shell.h"
#include "objects/ModelGroups.h"
#include "toolbox/Files.h"

void LoadScreenModels(const char* partialPath)
{
    // A missing file fails in the model loader with its own message.
    FSSpec spec{};
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, partialPath, &spec);
    LoadGrouped3DMF(&spec, kScreenModelGroup);
}
