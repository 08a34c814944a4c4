// Items the terrain places that react to touch (crystals, sinking platforms), the
// trigger mechanism they share, and the dust and smoke puffs.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

struct TerrainItemEntry;

// Handler indices (ObjNode::TriggerType).
enum : int8_t {
    TRIGGER_TYPE_POWERUP = 0,
    TRIGGER_TYPE_CRYSTAL = 1,
    TRIGGER_TYPE_SINKING_PLATFORM = 2,
    NUM_TRIGGER_TYPES = 3,
};

// A trigger's handler: true when the contact is solid.
using TriggerTouchFunc = bool (*)(ObjNode* trigger, ObjNode* mover, uint16_t triggerSide);
// Indexed by TriggerType: the power-up's, the crystal's and the sinking platform's.
extern TriggerTouchFunc gTriggerTouchHandlers[NUM_TRIGGER_TYPES];

// Trigger node field: the trigger's sides that react (low byte).
inline int32_t& TriggerSides(ObjNode* node) { return node->Special[5]; }

// Installs HandleTrigger into collision handling.
void InitTriggers();
bool HandleTrigger(ObjNode* trigger, ObjNode* mover, uint16_t sides);

bool AddCrystal(TerrainItemEntry* item, int32_t x, int32_t z);
void ShatterCrystal(ObjNode* crystal);
bool TouchCrystal(ObjNode* trigger, ObjNode* mover, uint16_t triggerSide);

bool AddSinkingPlatform(TerrainItemEntry* item, int32_t x, int32_t z);
bool TouchSinkingPlatform(ObjNode* trigger, ObjNode* mover, uint16_t triggerSide);
void MoveSinkingPlatform(ObjNode* theNode);

// Dust and smoke puffs: Health is their life, FadeRate how fast it runs out. Callers
// may overwrite the velocity, Health or FadeRate right after creation. Dust obeys the
// dust preference and may return none; both return none when no node can be made.
inline float& FadeRate(ObjNode* node) { return node->SpecialF[0]; }
ObjNode* MakeDust(float x, float y, float z, float scale);
ObjNode* MakeSmoke(float x, float y, float z, float scale);
void MoveDust(ObjNode* theNode);
void MoveSmoke(ObjNode* theNode);
