/*
 * Creates model objects by filling the shared gNewObjectDefinition, which each call overwrites,
 * and passing it to MakeNewDisplayGroupObject; the global variant only fixes the group.
 */
#include "game/GlobalObjects.h"

#include "objects/ModelGroups.h"

ObjNode* MakeModelObject(int group, uint8_t model, const TQ3Point3D& at, uint32_t flags, int16_t slot,
                         ObjNodeMoveCall moveCall, float rot, float scale)
{
    gNewObjectDefinition.group = uint8_t(group);
    gNewObjectDefinition.type = model;
    gNewObjectDefinition.coord = at;
    gNewObjectDefinition.flags = flags;
    gNewObjectDefinition.slot = slot;
    gNewObjectDefinition.moveCall = moveCall;
    gNewObjectDefinition.rot = rot;
    gNewObjectDefinition.scale = scale;
    return MakeNewDisplayGroupObject(&gNewObjectDefinition);
}

ObjNode* MakeGlobalObject(uint8_t model, const TQ3Point3D& at, uint32_t flags, int16_t slot,
                          ObjNodeMoveCall moveCall, float rot, float scale)
{
    return MakeModelObject(GLOBAL_MODEL_GROUP, model, at, flags, slot, moveCall, rot, scale);
}

// Adds to the scale rather than multiplying: 0.4 grown by 0.1 is 0.5. The transforms are not
// rebuilt here.
void GrowObjectScale(ObjNode* theNode, float amount)
{
    theNode->Scale.x += amount;
    theNode->Scale.y += amount;
    theNode->Scale.z += amount;
}
