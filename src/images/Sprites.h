// Sprite groups: frames of ARGB pixels with 1-bit transparency masks, blitted straight
// into the screen port.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>

constexpr int MAX_SPRITE_GROUPS = 1;
constexpr int MAX_SPRITE_FRAMES = 50;

struct SpriteFrame {
    int32_t width;
    int32_t height;
    Ptr pixels;  // width x height ARGB pixels
    Ptr mask;    // one 32-bit word per pixel: all ones where transparent; null if opaque
};

extern int32_t gNumFrames[MAX_SPRITE_GROUPS];
extern SpriteFrame gSpriteGroupList[MAX_SPRITE_GROUPS][MAX_SPRITE_FRAMES];

void InitSpriteManager();

// Loads frames ":sprites:<baseName><1000 + i>.tga" for i below count from the data folder.
void LoadSpriteGroup(const char* baseName, int groupNum, int count);

// Appends a frame made from decoded ARGB pixels (a NewPtr block, taken over): pixels
// with alpha 0 become transparent and are cleared, all others opaque.
void AddSpriteFrame(int groupNum, int32_t width, int32_t height, Ptr argbPixels);

void DisposeSpriteGroup(int groupNum);

// Draws a frame into the screen port with its top-left corner at (x, y). Frames are
// never clipped: one that does not fit the screen is refused.
void DrawSpriteFrameToScreen(int groupNum, int frame, int x, int y);
