// The player: a skeleton object whose behaviour is a state machine keyed by its
// active animation, the control bits it reads each frame, and the shared values the
// rest of the game reads it through.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

inline constexpr int16_t PLAYER_SKELETON_TYPE = 3;  // SKELETON_TYPE_DEINON
inline constexpr int16_t PLAYER_SLOT = 500;

enum : uint8_t {
    kPlayerAnim_Stand = 0,
    kPlayerAnim_Walk = 1,
    kPlayerAnim_Flip = 2,
    kPlayerAnim_Land = 3,
    kPlayerAnim_TurnLeft = 5,
    kPlayerAnim_TurnRight = 6,
    kPlayerAnim_PickUp = 7,
    kPlayerAnim_Throw = 8,
    kPlayerAnim_Ouch = 9,
    kPlayerAnim_Jetpack = 10,
    kPlayerAnim_Jump = 11,
    kPlayerAnim_Fall = 12,
    kPlayerAnim_Death = 13,
    kPlayerAnim_Exit = 14,
};

// gControlBits.
enum : uint16_t {
    kCtrl_Forward = 0x0001,
    kCtrl_Right = 0x0002,
    kCtrl_Left = 0x0004,
    kCtrl_Backward = 0x0008,
    kCtrl_Jump = 0x0010,
    kCtrl_Shoot = 0x0020,
    kCtrl_PrevWeapon = 0x0040,
    kCtrl_NextWeapon = 0x0080,
    kCtrl_PickUp = 0x0100,
    kCtrl_JetUp = 0x0200,
    kCtrl_JetDown = 0x0400,
};

// Tile attribute and path bits the player reacts to.
inline constexpr uint16_t TILE_ATTRIB_DUSTY = 0x10;
inline constexpr uint16_t TILE_ATTRIB_HOT = 0x20;
inline constexpr uint16_t TILE_ATTRIB_SLOW = 0x80;
inline constexpr uint16_t PATH_SLIPPERY_BITS = 0x2B;  // path codes that make slopes slide ten times faster

inline constexpr float PLAYER_FOOT_OFFSET = 54.0f;  // from the node's y down to its feet
inline constexpr int PLAYER_MOUTH_JOINT = 7;  // carries objects; the first-person eye while carrying
inline constexpr float MAX_JET_LEVEL = 2.5f;
inline constexpr float SHIELD_TIME = 20.0f;

// Player node general-purpose fields.
inline float& PlayerOuchTimer(ObjNode* node) { return node->SpecialF[0]; }
inline float& PlayerJetLevel(ObjNode* node) { return node->SpecialF[3]; }
inline float& PlayerInvulnerableTimer(ObjNode* node) { return node->SpecialF[4]; }
inline void*& PlayerJetFlame(ObjNode* node) { return node->SpecialPtr[4]; }

extern ObjNode* gPlayerNode;
extern uint16_t gControlBits;
extern ObjNode* gStartPortal;
extern float gBeamInTimer;
extern ObjNode* gShieldNode;
extern float gShieldTimer;
extern float gGroundHeight;
extern float gHeightAboveGround;
extern uint16_t gTileAttribs;
extern uint16_t gPathValue;

void InitPlayer();
void MovePlayer(ObjNode* theNode);
void ReadPlayerControls();
void PlayerGotHurt(ObjNode* theNode, float damage, bool playOuch, bool ignoreShield);
void ResetPlayer();
void StopJetpack(ObjNode* theNode);
void DropHeldObject(ObjNode* theNode);
void StartShield();
