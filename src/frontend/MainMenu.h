// The main menu's carousel: five items on a circle around a spinning centre piece,
// turned with Left and Right; the item facing the camera is the selected one.
#pragma once

#include <cstdint>

struct ObjNode;

inline constexpr int kMenuCarouselItems = 5;
inline constexpr float kMenuCarouselStep = 1.2566371f;  // 2 pi / 5 between two items

// What the items lead to, by item number.
enum : uint8_t {
    kMenuItem_Play = 0,
    kMenuItem_Settings = 1,
    kMenuItem_Help = 2,
    kMenuItem_Quit = 3,
    kMenuItem_HighScores = 4,
};

// Kept from one visit of the menu to the next, so it reopens on the item last chosen.
extern uint8_t gMenuSelection;      // 0 to 4
extern float gMenuCarouselAngle;    // radians, never wrapped
extern float gMenuDropTimer;        // seconds since the last falling model
extern ObjNode* gMenuCarousel[kMenuCarouselItems];  // items of the current visit; null between visits

// Makes the items and the centre piece and puts the items in place.
void BuildMenuCarousel();
// Item i stands at angle i x 2 pi / 5 + gMenuCarouselAngle on a circle of radius 310.
void PositionMenuCarousel();
// Turns the carousel one step (+1 or -1) over about half a second, running frames
// meanwhile; presses made during the turn are not acted upon.
void SpinMenuCarousel(int direction);

void MoveMenuCentrePiece(ObjNode* theNode);
void MoveMenuFallingModel(ObjNode* theNode);
