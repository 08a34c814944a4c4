// Key and need states: the per-frame transition rule, the evaluation of the needs
// from a device snapshot, and the queries game code uses.
#include "input/Input.h"

#include "app/Alerts.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t gKeyStates[NUM_KEY_STATES];
uint8_t gNeedStates[NUM_CONTROL_NEEDS];

// Keys beyond what the snapshot's keyboard reports (or the table holds) never count.
int UsableKeyCount(const InputSnapshot& snapshot)
{
    if (!snapshot.keyboard)
        return 0;
    return std::clamp(snapshot.numKeys, 0, NUM_KEY_STATES);
}

// Binding values come from the preferences file, so every one is range-checked
// before it indexes a table or shifts a mask.
bool IsBoundKeyActive(int16_t key, int usableKeys)
{
    // Index 0 counts as unbound. The state comes from gKeyStates, not the snapshot, so
    // UpdateKeyboardStates has to run first or the need lags behind the key.
    return key > 0 && key < usableKeys && IsKeyStateActive(gKeyStates[key]);
}

bool IsBoundMouseButtonDown(int16_t button, uint32_t mask)
{
    // Buttons are numbered from 1: button 3 tests 1 << 2, which is mask 4. The range check keeps
    // the shift within 0 to 31.
    return button >= 1 && button <= 32 && (mask & (uint32_t(1) << (button - 1))) != 0;
}

bool IsBoundGamepadButtonDown(int16_t button, const InputSnapshot& snapshot)
{
    return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX && snapshot.gamepadButtons[button];
}

bool IsBoundAxisPushed(const KeyBinding& b, const InputSnapshot& snapshot)
{
    if (b.gamepadAxis < 0 || b.gamepadAxis >= SDL_CONTROLLER_AXIS_MAX)
        return false;
    int16_t value = snapshot.gamepadAxes[b.gamepadAxis];
    // Both comparisons are strict, so a value exactly on the threshold is not a push, and a sign
    // of 0 matches neither direction.
    return (b.gamepadAxisSign > 0 && value > kGamepadAxisThreshold) ||
           (b.gamepadAxisSign < 0 && value < -kGamepadAxisThreshold);
}

bool IsNeedInputActive(const KeyBinding& b, const InputSnapshot& snapshot, int usableKeys)
{
    // One active source is enough: with two keys bound, pressing the second while the first is
    // held gives no new press.
    for (int16_t key : b.key)
        if (IsBoundKeyActive(key, usableKeys))
            return true;

    if (b.mouseButton != 0 && IsBoundMouseButtonDown(b.mouseButton, snapshot.mouseButtons))
        return true;

    // Only the signs are compared. Movement seen in one snapshot gives KEYSTATE_DOWN, then
    // KEYSTATE_UP when the next one has none.
    if ((b.mouseWheelDelta > 0 && snapshot.wheelDelta > 0) || (b.mouseWheelDelta < 0 && snapshot.wheelDelta < 0))
        return true;

    if (snapshot.controllerPresent) {
        for (int16_t button : b.gamepadButton)
            if (button != -1 && IsBoundGamepadButtonDown(button, snapshot))
                return true;
        if (IsBoundAxisPushed(b, snapshot))
            return true;
    }
    return false;
}

}  // namespace

// From KEYSTATE_OFF, inputs on, on, off, off give DOWN, HELD, UP, OFF, so DOWN and UP last one
// update each.
uint8_t GetNextKeyState(uint8_t previousState, bool activeNow)
{
    switch (previousState) {
        case KEYSTATE_HELD:
        case KEYSTATE_DOWN:
            return activeNow ? KEYSTATE_HELD : KEYSTATE_UP;
        // An ignored key stays ignored until it is released, then goes straight to OFF without
        // passing through UP.
        case KEYSTATE_IGNOREHELD:
            return activeNow ? KEYSTATE_IGNOREHELD : KEYSTATE_OFF;
        default:  // KEYSTATE_OFF, KEYSTATE_UP
            return activeNow ? KEYSTATE_DOWN : KEYSTATE_OFF;
    }
}

void UpdateKeyboardStates(const InputSnapshot& snapshot)
{
    int usableKeys = UsableKeyCount(snapshot);
    // The loop covers the whole table, so keys past the usable count settle to OFF instead of
    // staying held.
    for (int i = 0; i < NUM_KEY_STATES; i++) {
        bool down = i < usableKeys && snapshot.keyboard[i] != 0;
        gKeyStates[i] = GetNextKeyState(gKeyStates[i], down);
    }
}

bool TakeFullscreenToggle()
{
    if (gKeyStates[SDL_SCANCODE_RETURN] != KEYSTATE_DOWN)
        return false;
    if (!IsKeyStateActive(gKeyStates[SDL_SCANCODE_LALT]) && !IsKeyStateActive(gKeyStates[SDL_SCANCODE_RALT]))
        return false;
    // Return is consumed: a second call in the same frame finds no KEYSTATE_DOWN, and the key
    // stays ignored until released.
    gKeyStates[SDL_SCANCODE_RETURN] = KEYSTATE_IGNOREHELD;
    return true;
}

// Run this once per frame after UpdateKeyboardStates; a second run on the same snapshot would turn
// DOWN into HELD and hide the new press.
void UpdateNeedStates(const InputSnapshot& snapshot, const KeyBinding bindings[NUM_CONTROL_NEEDS])
{
    int usableKeys = UsableKeyCount(snapshot);
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
        bool active = IsNeedInputActive(bindings[need], snapshot, usableKeys);
        gNeedStates[need] = GetNextKeyState(gNeedStates[need], active);
    }
}

// An input still held after a reset reads as a new press at the next update.
void ResetInputStates()
{
    std::memset(gKeyStates, KEYSTATE_OFF, sizeof(gKeyStates));
    std::memset(gNeedStates, KEYSTATE_OFF, sizeof(gNeedStates));
}

void GetInputStates(uint8_t keys[NUM_KEY_STATES], uint8_t needs[NUM_CONTROL_NEEDS])
{
    std::memcpy(keys, gKeyStates, sizeof(gKeyStates));
    std::memcpy(needs, gNeedStates, sizeof(gNeedStates));
}

void SetInputStates(const uint8_t keys[NUM_KEY_STATES], const uint8_t needs[NUM_CONTROL_NEEDS])
{
    std::memcpy(gKeyStates, keys, sizeof(gKeyStates));
    std::memcpy(gNeedStates, needs, sizeof(gNeedStates));
}

bool GetNeedState(int needID)
{
    // The unsigned cast turns a negative ID into a huge value, so one comparison catches both
    // ends.
    if (unsigned(needID) >= unsigned(NUM_CONTROL_NEEDS))
        DoAssert("needID < NUM_CONTROL_NEEDS", "GetNeedState", __LINE__);
    return IsKeyStateActive(gNeedStates[needID]);
}

bool GetNewNeedState(int needID)
{
    if (unsigned(needID) >= unsigned(NUM_CONTROL_NEEDS))
        DoAssert("needID < NUM_CONTROL_NEEDS", "GetNewNeedState", __LINE__);
    return gNeedStates[needID] == KEYSTATE_DOWN;
}

bool GetKeyState(int sdlScancode)
{
    // Unlike a need ID, a scancode out of range simply reads as not pressed.
    return unsigned(sdlScancode) < unsigned(NUM_KEY_STATES) && IsKeyStateActive(gKeyStates[sdlScancode]);
}

bool GetNewKeyState(int sdlScancode)
{
    return unsigned(sdlScancode) < unsigned(NUM_KEY_STATES) && gKeyStates[sdlScancode] == KEYSTATE_DOWN;
}

bool UserWantsOut()
{
    return GetNewNeedState(kNeed_UIConfirm) || GetNewNeedState(kNeed_UIBack);
}
