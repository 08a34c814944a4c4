// The infobar: the 2D frame around the 3D pane with its gauges, redrawn piecemeal from
// the dirty marks of the game state; the compass needle and the GPS map floating in
// front of the camera; the pause menu.
#pragma once

#include "objects/ObjNode.h"
#include "toolbox/QuickDraw.h"

#include <cstdint>

inline constexpr int kInfobarSpriteGroup = 0;
inline constexpr int kInfobarModelGroup = 3;
inline constexpr int16_t kHUDSlot = 3002;

// Infobar models.
enum : uint8_t {
    kInfobarModel_Quit = 0,
    kInfobarModel_Resume = 1,
    kInfobarModel_Compass = 2,
};

// The GPS map.
inline constexpr int kGPSSize = 64;               // pixels of the map square, border included
inline constexpr int32_t kGPSNoCell = -100000;    // no map cell drawn yet
extern GWorldPtr gGPSMapWorld;  // the island's map, one pixel per terrain tile
extern GWorldPtr gGPSWorld;     // the 64 x 64 square shown, uploaded as the GPS texture
extern ObjNode* gGPSObject;
extern int32_t gGPSLastCellX, gGPSLastCellZ;

extern ObjNode* gCompassObject;

// At the start of a game, after the level art: the frame picture, the GPS map, the
// compass and every gauge.
void InitInfobar();
// Every frame: draws the gauges marked in gInfobarDirty and clears the marks.
void UpdateInfobar();
// At the end of a game, after the objects are gone: the GPS surfaces go and the HUD
// object pointers are forgotten.
void DisposeInfobar();

// The gauges, each drawn into the screen port (InfobarGauges.cpp).
void DrawInfobarWeapon();
void DrawInfobarScore();
void DrawInfobarFuel();
void DrawInfobarTime();
void DrawInfobarHealth();
void DrawInfobarEggs();
void DrawInfobarLives();

void InitGPSMap();
void MoveGPS(ObjNode* theNode);
void DisposeGPSMap();
void MoveCompass(ObjNode* theNode);

// Called by the play area when Pause was pressed; returns when the player resumes or
// quits (then gGameOver is set).
void DoPauseMenu();

// BaseTransformMatrix from the node's Scale, Rot and Coord taken in camera space, so
// the object stays fixed in front of the camera.
void UpdateHUDObjectTransform(ObjNode* theNode);
// A model of the infobar group placed in camera space, never culled.
ObjNode* MakeHUDModel(uint8_t model, TQ3Point3D where, float scale, ObjNodeMoveCall moveCall);
