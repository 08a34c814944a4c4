// Input: the keyboard state table, the needs (abstract actions bound to keys, mouse
// buttons, the wheel and a game controller), the per-frame event pump, controller
// hot-plugging and the text typed this frame. Game code asks only for needs and,
// for debug keys and text editing, for raw key states.
#pragma once

#include <SDL.h>

#include <cstdint>

// ---------------------------------------------------------------------------
// Key states, shared by every keyboard scancode and every need.

enum : uint8_t {
    KEYSTATE_OFF = 0,         // not active
    KEYSTATE_HELD = 1,        // active now and last frame
    KEYSTATE_UP = 2,          // became inactive this frame
    KEYSTATE_DOWN = 3,        // became active this frame
    KEYSTATE_IGNOREHELD = 4,  // physically active, ignored until released
};

constexpr int NUM_KEY_STATES = 512;  // the keyboard table, indexed by SDL scancode

// Active states have their low bit set (HELD and DOWN); IGNOREHELD is inactive.
constexpr bool IsKeyStateActive(uint8_t state) { return (state & 1) != 0; }

// The per-frame transition of one key or need, given whether its input is active now.
uint8_t GetNextKeyState(uint8_t previousState, bool activeNow);

// ---------------------------------------------------------------------------
// Needs.

enum {
    kNeed_Forward,
    kNeed_Backward,
    kNeed_TurnLeft,
    kNeed_TurnRight,
    kNeed_Jump,
    kNeed_Shoot,
    kNeed_PrevWeapon,
    kNeed_NextWeapon,
    kNeed_PickUp,
    kNeed_JetUp,
    kNeed_JetDown,
    kNeed_CameraLeft,
    kNeed_CameraRight,
    kNeed_ZoomIn,
    kNeed_ZoomOut,
    kNeed_CameraMode,
    kNeed_ToggleGPS,
    kNeed_ToggleMusic,
    kNeed_ToggleAmbient,
    NUM_REMAPPABLE_NEEDS,  // the needs shown in Configure Controls come first

    kNeed_UIUp = NUM_REMAPPABLE_NEEDS,
    kNeed_UIDown,
    kNeed_UILeft,
    kNeed_UIRight,
    kNeed_UIConfirm,
    kNeed_UIBack,
    kNeed_UIPause,
    NUM_CONTROL_NEEDS
};

static_assert(NUM_REMAPPABLE_NEEDS == 19 && NUM_CONTROL_NEEDS == 26);

// Labels of the remappable needs in the Configure Controls screen.
extern const char* const kNeedLabels[NUM_REMAPPABLE_NEEDS];

// ---------------------------------------------------------------------------
// Key bindings. The table of NUM_CONTROL_NEEDS records is stored verbatim in the
// preferences file, so field order and widths are part of that format.

constexpr int KEYBINDING_MAX_KEYS = 2;
constexpr int KEYBINDING_MAX_GAMEPAD_BUTTONS = 2;

struct KeyBinding {
    int16_t key[KEYBINDING_MAX_KEYS];                       // SDL scancodes; 0 = none
    int16_t mouseButton;                                    // 1 left, 2 middle, 3 right; 0 = none
    int16_t mouseWheelDelta;                                // +1 / -1 wheel direction; 0 = none
    int16_t gamepadButton[KEYBINDING_MAX_GAMEPAD_BUTTONS];  // SDL controller buttons; -1 = none
    int16_t gamepadAxis;                                    // SDL controller axis; -1 = none
    int16_t gamepadAxisSign;                                // +1 / -1 push direction; 0 = never
};

static_assert(sizeof(KeyBinding) == 16);

extern const KeyBinding kDefaultKeyBindings[NUM_CONTROL_NEEDS];

// An axis fires past 66 % of its range (21626 of 32767); axes are never analog here.
constexpr int16_t kGamepadAxisThreshold = 21626;

// ---------------------------------------------------------------------------
// One frame's device state, as read from SDL by UpdateInput or made up by a test.

struct InputSnapshot {
    const uint8_t* keyboard = nullptr;  // 1 = key down, indexed by scancode
    int numKeys = 0;                    // entries in keyboard
    uint32_t mouseButtons = 0;          // SDL button mask: bit (button - 1)
    int32_t wheelDelta = 0;             // sum of the x and y wheel motion this frame
    bool controllerPresent = false;
    bool gamepadButtons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int16_t gamepadAxes[SDL_CONTROLLER_AXIS_MAX] = {};
};

// The steps of one frame's evaluation, in the order UpdateInput runs them.
void UpdateKeyboardStates(const InputSnapshot& snapshot);
// Alt+Return: when Return was just pressed with an Alt key held, Return is set to
// KEYSTATE_IGNOREHELD (so the press does not also confirm a menu item) and true is
// returned; the caller then switches the window mode.
bool TakeFullscreenToggle();
void UpdateNeedStates(const InputSnapshot& snapshot, const KeyBinding bindings[NUM_CONTROL_NEEDS]);

// All of the above with the bindings of gGamePrefs; Alt+Return inverts its
// fullscreen setting and applies it.
void ApplyInputSnapshot(const InputSnapshot& snapshot);

// Back to the start-up state: every key and need KEYSTATE_OFF.
void ResetInputStates();
// The states of every key and need, as the next UpdateInput takes them over (replays
// start a game from the states it started with: what is new depends on them).
void GetInputStates(uint8_t keys[NUM_KEY_STATES], uint8_t needs[NUM_CONTROL_NEEDS]);
void SetInputStates(const uint8_t keys[NUM_KEY_STATES], const uint8_t needs[NUM_CONTROL_NEEDS]);

// ---------------------------------------------------------------------------
// Queries and the per-frame pump.

// Drains the SDL event queue, samples the devices and updates keys and needs. Called
// once at the top of every frame. Throws Mirel::QuitRequest on a quit or window-close.
void UpdateInput();

// Lets a test stand in for the devices: UpdateInput calls the hook with what SDL
// reported, before applying it; the hook may replace any field and fill gTextInput.
// Null (the default) leaves the devices in charge.
using InputSnapshotHook = void (*)(InputSnapshot& snapshot);
void SetInputSnapshotHook(InputSnapshotHook hook);

bool GetNeedState(int needID);     // active (held or new)
bool GetNewNeedState(int needID);  // became active this frame
bool GetKeyState(int sdlScancode);
bool GetNewKeyState(int sdlScancode);
// Confirm or Back became active this frame: skip ahead.
bool UserWantsOut();

// The UTF-8 text typed this frame (empty when none).
constexpr int TEXT_INPUT_SIZE = 32;
extern char gTextInput[TEXT_INPUT_SIZE];

// ---------------------------------------------------------------------------
// Game controllers: at most one is open.

// Opens the first joystick that SDL recognises as a game controller, unless one is
// open already. With showMessage, an unsupported joystick gets a warning box.
SDL_GameController* TryOpenController(bool showMessage);
// The removal of a device: closes the open controller if it is that one and looks
// for another.
void HandleControllerRemoved(SDL_JoystickID instanceID);
// Copies the open controller's buttons and axes into the snapshot.
void ReadControllerState(InputSnapshot& snapshot);
