// Display-group objects showing one model of the global model group: projectiles,
// effects and pick-ups.
#pragma once

#include "objects/ObjNode.h"

inline constexpr int GLOBAL_MODEL_GROUP = 2;

// A display-group object of any model group; null when no node could be made.
ObjNode* MakeModelObject(int group, uint8_t model, const TQ3Point3D& at, uint32_t flags, int16_t slot,
                         ObjNodeMoveCall moveCall, float rot, float scale);

// Null when no node could be made.
ObjNode* MakeGlobalObject(uint8_t model, const TQ3Point3D& at, uint32_t flags, int16_t slot,
                          ObjNodeMoveCall moveCall, float rot, float scale);

// Grows the node's scale on every axis.
void GrowObjectScale(ObjNode* theNode, float amount);
