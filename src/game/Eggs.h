// Eggs: where they lie (some in nests), how they move while carried or loose, and
// saving one in a time portal. Saving one egg of every species wins the game.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

struct TerrainItemEntry;

// Fields of any object that can be carried.
inline void*& Holder(ObjNode* obj) { return obj->SpecialPtr[0]; }
inline int32_t& HeldJoint(ObjNode* obj) { return obj->Special[1]; }  // low 8 bits
inline int32_t& SavedCType(ObjNode* obj) { return obj->Special[2]; }
inline int32_t& SavedCBits(ObjNode* obj) { return obj->Special[3]; }
inline float& PickUpRadius(ObjNode* obj) { return obj->SpecialF[5]; }

inline constexpr int32_t POINTS_FIRST_EGG_OF_SPECIES = 20000;
inline constexpr int32_t POINTS_ANOTHER_EGG = 5000;
inline constexpr int32_t POINTS_ALL_EGGS_SAVED = 150000;

bool AddEgg(TerrainItemEntry* item, int32_t x, int32_t z);
void MoveEgg(ObjNode* theNode);
void MoveSavedEgg(ObjNode* theNode);
void MoveNest(ObjNode* theNode);
// The physics of a carried or thrown object.
void MoveHeldOrLooseObject(ObjNode* theNode);

// True when every species has a saved egg; then opens the exit portal.
bool CheckAllEggsSaved();
// The debug action: every species counted as saved and the exit portal opened, no points.
void SaveAllEggsCheat();
