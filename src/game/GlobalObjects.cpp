#include "game/GlobalObjects.h"

#include "objects/ModelGroups.h"

ObjNode* MakeGlobalObject(uint8_t model, const TQ3Point3D& at, uint32_t flags, int16_t slot,
                          ObjNodeMoveCall moveCall, float rot, float scale)
{
    gNewObjectDefinition.group = GLOBAL_MODEL_GROUP;
    gNewObjectDefinition.type = model;
    gNewObjectDefinition.coord = at;
    gNewObjectDefinition.flags = flags;
    gNewObjectDefinition.slot = slot;
    gNewObjectDefinition.moveCall = moveCall;
    gNewObjectDefinition.rot = rot;
    gNewObjectDefinition.scale = scale;
    return MakeNewDisplayGroupObject(&gNewObjectDefinition);
}

void GrowObjectScale(ObjNode* theNode, float amount)
{
    theNode->Scale.x += amount;
    theNode->Scale.y += amount;
    theNode->Scale.z += amount;
}
