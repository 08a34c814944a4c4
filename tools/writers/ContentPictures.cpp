// The 640 x 480 title cards and the help card, drawn with the QuickDraw layer and the
// game's own built-in font into an offscreen port.
#include "writers/ContentCanvas.h"
#include "writers/ContentPack.h"

#include "input/Input.h"
#include "toolbox/Font.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Content {

namespace {

using namespace Canvas;

// Draws the shadow first, offset by one scale unit right and down, so that the face covers it
// where they overlap. Only the face is centred: the shadow isn't counted in the width.
void DrawCentredBigText(int baseline, const std::string& text, int scale, uint32_t rgb, uint32_t shadow)
{
    const int left = (kWidth - BigTextWidth(text, scale)) / 2;
    DrawBigText(left + scale, baseline + scale, text, scale, shadow);
    DrawBigText(left, baseline, text, scale, rgb);
}

// Callers pass as background the colour already filled beneath the text; change a panel's colour
// and its text lines must follow.
void DrawCentredText(int baseline, const std::string& text, uint32_t rgb, uint32_t background)
{
    DrawText((kWidth - TextWidthC(text.c_str())) / 2, baseline, text, rgb, background);
}


// Paints from back to front, so each call may cover the ones before it. The callers vary only the
// palette; the geometry is the same for both boot cards.
void DrawIslandScene(uint32_t skyTop, uint32_t skyBottom, uint32_t sea, uint32_t land, uint32_t glow)
{
    // Sky and sea meet at y = 300. The glowing disc reaches down to 250 + 46 = 296 and so stays
    // just above that horizon.
    FillGradient(0, 300, skyTop, skyBottom, 12);
    FillEllipse(500, 250, 46, 46, glow);
    FillGradient(300, kHeight, sea, 0x081830, 6);
    // The island: overlapping hills and a volcano cone with a glowing crater.
    FillEllipse(320, 330, 300, 70, land);
    FillEllipse(180, 310, 120, 60, Lerp(land, 0x000000, 0.2f));
    // Builds the cone from one-pixel rows that widen by a pixel on each side: 410 to 450 at the
    // top row, 301 to 559 at the last. The colour runs from brown to the land colour, so the foot
    // blends into the hills.
    for (int y = 0; y < 110; y++) {
        const int half = 20 + y;
        _FillRect(430 - half, 210 + y, 430 + half, 211 + y, Opaque(Lerp(0x604030, land, float(y) / 110)));
    }
    FillEllipse(430, 212, 22, 5, 0xFF6020);
    // The main hill ends at 330 + 70 = 400, where this flat band starts. Its colour is also the
    // background given to the version line.
    _FillRect(0, 400, kWidth, kHeight, Opaque(0x081830));
}

}  // namespace

// The drawing calls name no target, so the canvas must exist before the first of them and be taken
// after the last.
CardImage DrawBootCard(bool extreme)
{
    OffscreenCanvas canvas;
    if (extreme)
        DrawIslandScene(0x300810, 0xC04020, 0x401018, 0x302018, 0xFFA040);
    else
        DrawIslandScene(0x1040A0, 0x80C0F0, 0x1860A0, 0x3C8C3C, 0xFFF0A0);
    DrawCentredBigText(120, "GORVALIX", 8, 0xFFD040, 0x402000);
    DrawCentredBigText(160, "JET-PACKED EGG RESCUE", 2, 0xFFFFFF, 0x000000);
    if (extreme)
        DrawCentredBigText(212, "EXTREME", 4, 0xFF3020, 0x200000);
    // Centres run from 200 to 440, which is symmetric about x = 320. The eggs span y = 421 to 459,
    // inside the dark band and above the version line.
    for (int i = 0; i < 5; i++)
        FillEllipse(200 + 60 * i, 440, 14, 19, kEggColors[i]);
    DrawCentredText(472, "Version 1.4.4", 0xC0C0C0, 0x081830);
    return canvas.Take();
}

CardImage DrawSecondBootCard()
{
    OffscreenCanvas canvas;
    FillGradient(0, kHeight, 0x102040, 0x402060, 16);
    DrawCentredBigText(90, "FIVE SPECIES", 4, 0xFFFFFF, 0x000000);
    DrawCentredBigText(150, "FIVE EGGS", 4, 0xFFD040, 0x000000);
    DrawCentredBigText(210, "TWENTY MINUTES", 4, 0xFF6040, 0x000000);
    // Shadow, egg, then highlight: the egg's lowest point, 290 + 30, lands on the shadow's centre
    // line, so it seems to stand on it.
    for (int i = 0; i < 5; i++) {
        const int cx = 160 + 80 * i;
        FillEllipse(cx, 320, 34, 6, 0x201030);  // shadow
        FillEllipse(cx, 290, 22, 30, kEggColors[i]);
        FillEllipse(cx - 7, 278, 5, 8, Lerp(kEggColors[i], 0xFFFFFF, 0.6f));
    }
    _FillRect(100, 380, 540, 440, Opaque(0x180C28));
    DrawCentredText(404, "Find the eggs, carry them through the time portals.", 0xFFFFFF, 0x180C28);
    DrawCentredText(424, "Mind the locals: they want their eggs back.", 0xC0C0FF, 0x180C28);
    return canvas.Take();
}

namespace {

// The table is indexed by SDL's button value, so its order must match the SDL enumeration. Later
// buttons take SDL's own name; a null result becomes an empty string, because a std::string must
// not be built from null.
std::string GamepadButtonName(int button)
{
    static const char* const kNames[SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1] = {
        "A", "B", "X", "Y", "Back", "Guide", "Start", "Left Stick Click", "Right Stick Click",
        "Left Shoulder", "Right Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    if (button >= 0 && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return kNames[button];
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    return name ? name : "";
}

// SDL's stick axes are negative to the left and upwards. Triggers move one way only, so their sign
// is ignored. An unknown axis gives an empty name, which AppendChoice drops.
std::string GamepadAxisName(int axis, int sign)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return sign < 0 ? "Left Stick Left" : "Left Stick Right";
    case SDL_CONTROLLER_AXIS_LEFTY: return sign < 0 ? "Left Stick Up" : "Left Stick Down";
    case SDL_CONTROLLER_AXIS_RIGHTX: return sign < 0 ? "Right Stick Left" : "Right Stick Right";
    case SDL_CONTROLLER_AXIS_RIGHTY: return sign < 0 ? "Right Stick Up" : "Right Stick Down";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "Left Trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "Right Trigger";
    default: return "";
    }
}

// Skipping empty names here spares the callers a check and prevents stray commas: "Space", "" and
// "Left Click" give "Space, Left Click".
void AppendChoice(std::string& list, const std::string& name)
{
    if (name.empty())
        return;
    if (!list.empty())
        list += ", ";
    list += name;
}

std::string KeyboardMouseText(const KeyBinding& binding)
{
    std::string text;
    // Scancode 0 is SDL's "unknown", so zero and negative entries both count as unused slots.
    for (int16_t key : binding.key)
        if (key > 0)
            AppendChoice(text, SDL_GetScancodeName(SDL_Scancode(key)));
    // SDL numbers the mouse buttons from 1, so slot 0 is only padding and the range check below
    // keeps the index inside the table.
    static const char* const kMouse[4] = {"", "Left Click", "Middle Click", "Right Click"};
    if (binding.mouseButton >= 1 && binding.mouseButton <= 3)
        AppendChoice(text, kMouse[binding.mouseButton]);
    if (binding.mouseWheelDelta)
        AppendChoice(text, binding.mouseWheelDelta > 0 ? "Wheel Up" : "Wheel Down");
    return text;
}

std::string GamepadText(const KeyBinding& binding)
{
    std::string text;
    // Unlike scancodes, button 0 is a real one (A), so only negative values mean unused.
    for (int16_t button : binding.gamepadButton)
        if (button >= 0)
            AppendChoice(text, GamepadButtonName(button));
    // Axis 0 is the left stick's X axis and therefore valid. A sign of 0 names no direction, so
    // such a binding is left out.
    if (binding.gamepadAxis >= 0 && binding.gamepadAxisSign != 0)
        AppendChoice(text, GamepadAxisName(binding.gamepadAxis, binding.gamepadAxisSign));
    return text;
}

}  // namespace

CardImage DrawHelpCard()
{
    // Greys only: the card is stored as a grey-scale image.
    constexpr uint32_t kBackground = 0x202020, kPanel = 0x383838;
    OffscreenCanvas canvas;
    _FillRect(0, 0, kWidth, kHeight, Opaque(kBackground));
    DrawCentredBigText(40, "HOW TO PLAY", 3, 0xFFFFFF, 0x000000);

    _FillRect(16, 52, kWidth - 16, 118, Opaque(kPanel));
    DrawCentredText(68, "Rescue one egg of each of the five dinosaur species and carry it", 0xFFFFFF, kPanel);
    DrawCentredText(84, "into a time portal before the 20-minute clock runs out.", 0xFFFFFF, kPanel);
    DrawCentredText(104, "Jetpack fuel is limited: land to refill it. Pick up power-ups for ammunition.", 0xC8C8C8,
                    kPanel);

    constexpr int kActionX = 24, kKeysX = 210, kPadX = 440;
    int y = 140;
    DrawText(kActionX, y, "ACTION", 0xFFFFFF, kBackground);
    DrawText(kKeysX, y, "KEYBOARD / MOUSE", 0xFFFFFF, kBackground);
    DrawText(kPadX, y, "GAMEPAD", 0xFFFFFF, kBackground);
    _FillRect(kActionX, y + 4, kWidth - 24, y + 5, Opaque(0xA0A0A0));
    y += 18;
    // Stripes run from y - 12 to y + 3, exactly the 15-pixel row step, so they tile without gaps.
    // The first baseline is 158; twenty needs put the closing line at 466, while a twenty-first
    // would push it to 481, below the card.
    for (int need = 0; need < NUM_REMAPPABLE_NEEDS; need++, y += 15) {
        const KeyBinding& binding = kDefaultKeyBindings[need];
        const uint32_t row = need % 2 ? kBackground : 0x2C2C2C;
        _FillRect(kActionX - 4, y - 12, kWidth - 20, y + 3, Opaque(row));
        DrawText(kActionX, y, kNeedLabels[need], 0xE0E0E0, row);
        DrawText(kKeysX, y, KeyboardMouseText(binding), 0xFFFFFF, row);
        DrawText(kPadX, y, GamepadText(binding), 0xD0D0D0, row);
    }
    DrawCentredText(y + 8, "Esc or Start pauses the game.", 0xB0B0B0, kBackground);
    return canvas.Take();
}

}  // namespace Content
