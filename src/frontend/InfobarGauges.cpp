// The infobar gauges: sprite frames of the "Infobar" group drawn into the screen port
// (which marks them damaged for the backdrop upload), and the health bar painted.
#include "frontend/Infobar.h"

#include "game/GameState.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "images/Sprites.h"

#include <algorithm>

namespace {

// Digit d is frame 5 + d, so the digits 0 to 9 take frames 5 to 14.
constexpr int kFirstDigitFrame = 5;
constexpr int kDigitSpacing = 16;
constexpr int kFirstFuelFrame = 16;  // full
constexpr int kFirstEggFrame = 45;

constexpr int kWeaponX = 21, kWeaponY = 133;
constexpr int kAmmoX = 64, kAmmoY = 213;
constexpr int kScoreX = 263, kScoreY = 413;
constexpr int kFuelX = 38, kFuelY = 274;
constexpr int kSecondsX = 69, kMinutesX = 31, kTimeY = 52;
constexpr int kEggX = 463, kEggSpacing = 29, kEggY = 415;
constexpr int kLivesX = 44, kLivesY = 452;

constexpr int16_t kHealthLeft = 189, kHealthRight = 402, kHealthTop = 457, kHealthBottom = 466;
constexpr RGBColor kHealthColor = {0x9000, 0x0000, 0x0800};

void DrawFrame(int frame, int x, int y)
{
    DrawSpriteFrameToScreen(kInfobarSpriteGroup, frame, x, y);
}

// Least significant digit at x, each further one 16 pixels to its left; leading zeros show.
void DrawNumber(uint32_t value, int numDigits, int x, int y)
{
    // Exactly numDigits digits are drawn and higher ones are dropped: 1234 with three digits shows
    // 234.
    for (int i = 0; i < numDigits; i++) {
        DrawFrame(kFirstDigitFrame + int(value % 10), x, y);
        value /= 10;
        x -= kDigitSpacing;
    }
}

}  // namespace

void DrawInfobarWeapon()
{
    // The weapon number is itself the frame number, so the icons start at frame 0 and follow the
    // weapon numbering.
    DrawFrame(gCurrentWeapon, kWeaponX, kWeaponY);
    DrawNumber(uint32_t(gWeaponAmmo[gCurrentWeapon]), 3, kAmmoX, kAmmoY);
}

void DrawInfobarScore()
{
    DrawNumber(gScore, 8, kScoreX, kScoreY);
}

void DrawInfobarFuel()
{
    // The frame number rises as fuel falls: a full tank gives 16, and with 2.5 units used 18.5 is
    // cut to frame 18.
    DrawFrame(int(MAX_FUEL - gFuel + float(kFirstFuelFrame)), kFuelX, kFuelY);
}

void DrawInfobarTime()
{
    // Clamped before the cast, because converting a negative float to an unsigned type is
    // undefined. 125.7 seconds becomes 125 and shows as 02 and 05.
    const uint32_t t = uint32_t(std::max(gTimeRemaining, 0.0f));
    DrawNumber(t % 60, 2, kSecondsX, kTimeY);
    DrawNumber(t / 60, 2, kMinutesX, kTimeY);
}

void DrawInfobarHealth()
{
    GrafPtr savedPort = nullptr;
    GetPort(&savedPort);
    SetPort(GetScreenPort());

    // 213 is the full width, 402 - 189. Health 0.5 puts the split at 189 + 106 = 295, and negative
    // health leaves it at the left edge.
    const int16_t split = int16_t(kHealthLeft + int(213.0f * std::max(0.0f, gPlayerHealth)));
    Rect r;
    SetRect(&r, kHealthLeft, kHealthTop, split, kHealthBottom);
    RGBForeColor(&kHealthColor);
    PaintRect(&r);
    // The rest is painted black so that a shrinking bar covers its earlier, longer self.
    SetRect(&r, split, kHealthTop, kHealthRight, kHealthBottom);
    ForeColor(blackColor);
    PaintRect(&r);

    SetPort(savedPort);
}

void DrawInfobarEggs()
{
    // Each species has its own fixed place, so gaps stay open: species 2 is drawn at 463 + 58 =
    // 521 whether or not 0 and 1 have been saved.
    for (int i = 0; i < NUM_EGG_SPECIES; i++)
        if (gEggsSaved[i] != 0)
            DrawFrame(kFirstEggFrame + i, kEggX + kEggSpacing * i, kEggY);
}

void DrawInfobarLives()
{
    DrawFrame(gLives % 10 + kFirstDigitFrame, kLivesX, kLivesY);
}
