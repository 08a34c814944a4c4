// Configure Controls: the selection among the key slots of the remappable needs,
// clearing a slot, capturing a key for it, and the factory bindings.
#include "frontend/SettingsInternal.h"

#include "app/Alerts.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"

#include <SDL.h>

#include <cstring>

int controlsHighlightedRow = 0;
int controlsHighlightedColumn = 0;

namespace {

constexpr int kScancodeReturn = SDL_SCANCODE_RETURN;
constexpr int kScancodeDelete = SDL_SCANCODE_DELETE;
constexpr int kScancodeBackspace = SDL_SCANCODE_BACKSPACE;

bool IsNeedRowSelected()
{
    return controlsHighlightedRow >= 0 && controlsHighlightedRow < NUM_REMAPPABLE_NEEDS;
}

void MoveControlsSelection(int& index, int direction, int count)
{
    index = (index + direction) % count;
    if (index < 0)
        index += count;
    PlayEffect(kEffect_Select);
    gSettingsRedrawAll = true;
}

// Every binding, the seven menu needs included, back to the factory table.
void ResetKeyBindings()
{
    static_assert(sizeof(gGamePrefs.keys) == sizeof(kDefaultKeyBindings));
    std::memcpy(gGamePrefs.keys, kDefaultKeyBindings, sizeof(gGamePrefs.keys));
    PlayEffect_Parms(kEffect_Crystal, 127, 54);
    gSettingsRedrawAll = true;
}

}  // namespace

int16_t* GetSelectedKeybindingKeyPtr()
{
    if (!(controlsHighlightedRow >= 0 && controlsHighlightedRow < NUM_REMAPPABLE_NEEDS))
        DoAssert("controlsHighlightedRow >= 0 && controlsHighlightedRow < NUM_REMAPPABLE_NEEDS",
                 "GetSelectedKeybindingKeyPtr", __LINE__);
    if (!(controlsHighlightedColumn >= 0 && controlsHighlightedColumn < KEYBINDING_MAX_KEYS))
        DoAssert("controlsHighlightedColumn >= 0 && controlsHighlightedColumn < KEYBINDING_MAX_KEYS",
                 "GetSelectedKeybindingKeyPtr", __LINE__);
    return &gGamePrefs.keys[controlsHighlightedRow].key[controlsHighlightedColumn];
}

const char* GetKeyName(int16_t scancode)
{
    if (scancode == 0)
        return "---";
    // A hand-edited preferences file may hold any number; SDL names only its own
    // scancodes (and shows nothing for others).
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return "";
    return SDL_GetScancodeName(SDL_Scancode(scancode));
}

void HandleControlsInput()
{
    // Nothing else acts in the frame that leaves: a Return pressed with Back would
    // otherwise start a key capture from the settings page.
    if (GetNewNeedState(kNeed_UIBack)) {
        LeaveSettingsState();
        return;
    }

    if (GetNewNeedState(kNeed_UIUp))
        MoveControlsSelection(controlsHighlightedRow, -1, NUM_CONTROLS_ROWS);
    if (GetNewNeedState(kNeed_UIDown))
        MoveControlsSelection(controlsHighlightedRow, +1, NUM_CONTROLS_ROWS);
    if (GetNewNeedState(kNeed_UILeft))
        MoveControlsSelection(controlsHighlightedColumn, -1, KEYBINDING_MAX_KEYS);
    if (GetNewNeedState(kNeed_UIRight))
        MoveControlsSelection(controlsHighlightedColumn, +1, KEYBINDING_MAX_KEYS);

    if (IsNeedRowSelected() && (GetNewKeyState(kScancodeDelete) || GetNewKeyState(kScancodeBackspace))) {
        *GetSelectedKeybindingKeyPtr() = 0;
        PlayEffect(kEffect_Crunch);
        gSettingsRedrawAll = true;
    }

    if (IsNeedRowSelected() && GetNewKeyState(kScancodeReturn)) {
        gSettingsState = kSettingsState_AwaitKey;
        gSettingsRedrawAll = true;
    }

    if (GetNewNeedState(kNeed_UIConfirm)) {
        if (controlsHighlightedRow == kControlsRow_Reset)
            ResetKeyBindings();
        else if (controlsHighlightedRow == kControlsRow_Done)
            LeaveSettingsState();
    }
}

void HandleKeyCapture()
{
    int captured = -1;
    for (int scancode = 0; scancode < NUM_KEY_STATES; scancode++) {
        if (GetNewKeyState(scancode)) {
            captured = scancode;
            break;
        }
    }
    if (captured < 0)
        return;

    // A key drives at most one remappable slot: it leaves wherever it was.
    for (int need = 0; need < NUM_REMAPPABLE_NEEDS; need++) {
        for (int16_t& key : gGamePrefs.keys[need].key) {
            if (key == captured)
                key = 0;
        }
    }

    *GetSelectedKeybindingKeyPtr() = int16_t(captured);
    gSettingsState = kSettingsState_Controls;
    PlayEffect(kEffect_POWPickup);
    gSettingsRedrawAll = true;
}
