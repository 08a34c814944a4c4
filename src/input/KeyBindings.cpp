// The factory key bindings and the labels of the remappable needs.
#include "input/Input.h"

namespace {

// Zero cannot mean "none" here as it does for keys, because SDL numbers the A button 0.
constexpr int16_t NO_BUTTON = -1;
// Likewise, axis 0 is the left stick's horizontal axis.
constexpr int16_t NO_AXIS = -1;

// Rows: keys, mouse button, wheel, controller buttons, controller axis and sign.
constexpr KeyBinding Bind(int16_t key0, int16_t key1, int16_t mouseButton, int16_t wheel,
                          int16_t button0, int16_t button1, int16_t axis, int16_t axisSign)
{
    // Fills the struct by position, so the order here must follow the field order of KeyBinding.
    return KeyBinding{{key0, key1}, mouseButton, wheel, {button0, button1}, axis, axisSign};
}

}  // namespace

// Indexed by need, so the rows must stay in the order of the enum: row 4 is kNeed_Jump, with both
// Alt keys, the right mouse button and controller button A. A row left out at the end would still
// compile but be all zeros, which binds button A instead of none. Stick axes appear twice with
// opposite signs, -1 being up or left; triggers only push towards +1. The game and UI needs share
// inputs on purpose of the table's layout: Space is both Shoot and Confirm, and Escape is both
// Back and Pause.
const KeyBinding kDefaultKeyBindings[NUM_CONTROL_NEEDS] = {
    // kNeed_Forward .. kNeed_TurnRight
    Bind(SDL_SCANCODE_UP, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, -1),
    Bind(SDL_SCANCODE_DOWN, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, +1),
    Bind(SDL_SCANCODE_LEFT, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, -1),
    Bind(SDL_SCANCODE_RIGHT, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, +1),
    // kNeed_Jump, kNeed_Shoot
    Bind(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_BUTTON_RIGHT, 0, SDL_CONTROLLER_BUTTON_A, NO_BUTTON, NO_AXIS, 0),
    Bind(SDL_SCANCODE_SPACE, 0, SDL_BUTTON_LEFT, 0, SDL_CONTROLLER_BUTTON_X, NO_BUTTON, NO_AXIS, 0),
    // kNeed_PrevWeapon, kNeed_NextWeapon
    Bind(SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LEFTBRACKET, 0, +1,
         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, NO_BUTTON, NO_AXIS, 0),
    Bind(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RIGHTBRACKET, 0, -1,
         SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_Y, NO_AXIS, 0),
    // kNeed_PickUp
    Bind(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_BUTTON_MIDDLE, 0, SDL_CONTROLLER_BUTTON_B, NO_BUTTON, NO_AXIS, 0),
    // kNeed_JetUp, kNeed_JetDown
    Bind(SDL_SCANCODE_A, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_TRIGGERLEFT, +1),
    Bind(SDL_SCANCODE_Z, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, +1),
    // kNeed_CameraLeft .. kNeed_ZoomOut
    Bind(SDL_SCANCODE_COMMA, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTX, -1),
    Bind(SDL_SCANCODE_PERIOD, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTX, +1),
    Bind(SDL_SCANCODE_2, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTY, -1),
    Bind(SDL_SCANCODE_1, 0, 0, 0, NO_BUTTON, NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTY, +1),
    // kNeed_CameraMode, kNeed_ToggleGPS, kNeed_ToggleMusic, kNeed_ToggleAmbient
    Bind(SDL_SCANCODE_TAB, 0, 0, 0, SDL_CONTROLLER_BUTTON_RIGHTSTICK, NO_BUTTON, NO_AXIS, 0),
    Bind(SDL_SCANCODE_G, 0, 0, 0, SDL_CONTROLLER_BUTTON_BACK, NO_BUTTON, NO_AXIS, 0),
    Bind(SDL_SCANCODE_M, 0, 0, 0, NO_BUTTON, NO_BUTTON, NO_AXIS, 0),
    Bind(SDL_SCANCODE_B, 0, 0, 0, NO_BUTTON, NO_BUTTON, NO_AXIS, 0),
    // kNeed_UIUp .. kNeed_UIRight
    Bind(SDL_SCANCODE_UP, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, -1),
    Bind(SDL_SCANCODE_DOWN, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, +1),
    Bind(SDL_SCANCODE_LEFT, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, -1),
    Bind(SDL_SCANCODE_RIGHT, 0, 0, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, +1),
    // kNeed_UIConfirm, kNeed_UIBack, kNeed_UIPause
    Bind(SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, 0, 0, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_A, NO_AXIS, 0),
    Bind(SDL_SCANCODE_ESCAPE, 0, 0, 0, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B, NO_AXIS, 0),
    Bind(SDL_SCANCODE_ESCAPE, 0, 0, 0, SDL_CONTROLLER_BUTTON_START, NO_BUTTON, NO_AXIS, 0),
};

// Also indexed by need, so a change to the order of the remappable needs must be made here too.
// One label too many does not compile, but one too few leaves a null pointer at the end. The UI
// needs come after NUM_REMAPPABLE_NEEDS and have no label.
const char* const kNeedLabels[NUM_REMAPPABLE_NEEDS] = {
    "Go Forward",
    "Go Backwards",
    "Turn Left",
    "Turn Right",
    "Jump, Double-Jump",
    "Shoot",
    "Previous Weapon",
    "Next Weapon",
    "Pick Up, Throw",
    "Jetpack Up",
    "Jetpack Down",
    "Swivel Camera Left",
    "Swivel Camera Right",
    "Zoom In",
    "Zoom Out",
    "Camera Mode",
    "Toggle GPS",
    "Toggle Music",
    "Toggle Ambient Sounds",
};
