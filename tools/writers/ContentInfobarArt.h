// The play screen's 2D art: the infobar frame, its sprite frames and the shadow spot.
#pragma once

#include "writers/ContentPack.h"

#include <vector>

namespace Content {

// Sprite sizes, fitted to where the game draws them on the 640 x 480 frame.
constexpr int kWeaponIconWidth = 76, kWeaponIconHeight = 72;  // at (21, 133), above the ammo digits
constexpr int kDigitWidth = 16, kDigitHeight = 22;            // digits are drawn 16 pixels apart
constexpr int kFuelGaugeWidth = 40, kFuelGaugeHeight = 150;   // at (38, 274)
constexpr int kEggMarkWidth = 24, kEggMarkHeight = 32;        // at (463 + 29 i, 415)
constexpr int kShadowSize = 64;

constexpr int kInfobarSpriteCount = 50;

// Infobar.tga: the frame with its panels and labels; the 3D pane is left black.
CardImage DrawInfobarFrame();
// Frames 0-4 weapon icons, 5-14 digits, 15 unused, 16-44 fuel gauge (full to empty),
// 45-49 the egg marks.
std::vector<CardImage> DrawInfobarSprites();
// Shadow.tga: a soft round spot, white at its centre (grey-scale: blue = opacity).
CardImage DrawShadowSpot();

}  // namespace Content
