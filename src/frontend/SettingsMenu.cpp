// The settings page: its table of rows, what each row changes and applies, and the
// selection.
#include "frontend/SettingsInternal.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "input/WindowModes.h"

#include <SDL.h>

#include <cstdio>

bool gShowRestartMessage = false;
// Backing store for the display choices: the menu table keeps pointers into it, so the names must
// live as long as the table.
char gDisplayNames[MAX_DISPLAYS][DISPLAY_NAME_SIZE];

namespace {

void OpenConfigureControls()
{
    gSettingsState = kSettingsState_Controls;
    gSettingsRedrawAll = true;
}

// Like the other callbacks, this runs after ChangeSettingsRow has stored the new value, and reads
// it back from gGamePrefs.
void ApplyDifficulty()
{
    SetDifficulty(gGamePrefs.difficulty != 0);
}

void ApplyMusic()
{
    // Switching music on starts the title song, whatever was playing before it was switched off.
    if (gGamePrefs.music)
        PlaySong(kSong_Title, true);
    else
        KillSong();
}

// Shared by the Fullscreen and Preferred Display rows. The argument is true whichever value was
// chosen, so it does not carry the new setting.
void ApplyFullscreenAndDisplay()
{
    SetFullscreenMode(true);
}

void ApplyVSync()
{
    // An interval of 1 waits for the display's retrace and 0 swaps at once. It acts on the current
    // OpenGL context, so no restart is needed.
    SDL_GL_SetSwapInterval(gGamePrefs.vsync ? 1 : 0);
}

// The level only applies to a new window.
void ShowRestartMessage()
{
    gShowRestartMessage = true;
}

// Re-titling with the current difficulty drops the debug information.
void ApplyDebugTitle()
{
    if (!gGamePrefs.debugInfoInTitleBar)
        SetDifficulty(gGamePrefs.difficulty != 0);
}

}  // namespace

// The "Preferred Display" choices are filled in when the screen opens.
SettingsMenuItem kSettingsMenu[NUM_SETTINGS_ROWS] = {
    {nullptr, "Configure Controls", OpenConfigureControls, 0, {}},
    {nullptr, nullptr, nullptr, 0, {}},
    {&gGamePrefs.difficulty, "Game Difficulty", ApplyDifficulty, 2, {"EASY", "EXTREME!"}},
    {nullptr, nullptr, nullptr, 0, {}},
    {&gGamePrefs.music, "Music", ApplyMusic, 2, {"NO", "YES"}},
    {&gGamePrefs.ambientSounds, "Ambient Sounds", nullptr, 2, {"NO", "YES"}},
    {nullptr, nullptr, nullptr, 0, {}},
    {&gGamePrefs.fullscreen, "Fullscreen", ApplyFullscreenAndDisplay, 2, {"NO", "YES"}},
    {&gGamePrefs.vsync, "V-Sync", ApplyVSync, 2, {"NO", "YES"}},
    {&gGamePrefs.aspectRatio, "Aspect Ratio", nullptr, 2, {"FILL SCREEN", "FORCE 4:3"}},
    {&gGamePrefs.preferredDisplay, "Preferred Display", ApplyFullscreenAndDisplay, 0, {}},
    {&gGamePrefs.antialiasingLevel, "Antialiasing", ShowRestartMessage, 4, {"NO", "MSAA 2x", "MSAA 4x", "MSAA 8x"}},
    {nullptr, nullptr, nullptr, 0, {}},
    {&gGamePrefs.textureFiltering, "Texture Filtering", nullptr, 2, {"NO", "YES"}},
    {&gGamePrefs.fog, "Fog", nullptr, 2, {"NO", "YES"}},
    {&gGamePrefs.skyColor, "Sky Color", nullptr, 2, {"BLACK", "WHITE"}},
    {&gGamePrefs.dentistAlive, "Zeph's Dentist Is", nullptr, 2, {"EXTINCT", "ALIVE"}},
    {nullptr, nullptr, nullptr, 0, {}},
    {&gGamePrefs.showHelpInMainMenu, "Show Help in Main Menu", nullptr, 2, {"NO", "YES"}},
    {&gGamePrefs.debugInfoInTitleBar, "Debug Info in Title Bar", ApplyDebugTitle, 2, {"NO", "YES"}},
    {nullptr, nullptr, nullptr, 0, {}},
    {nullptr, "Done", LeaveSettingsState, 0, {}},
};

void FillDisplayChoices()
{
    int numDisplays = SDL_GetNumVideoDisplays();
    if (numDisplays < 0)
        numDisplays = 0;
    // Both the name array and the choice list of a row hold 16 entries.
    if (numDisplays > MAX_DISPLAYS)
        numDisplays = MAX_DISPLAYS;

    SettingsMenuItem& row = kSettingsMenu[kSettingsRow_PreferredDisplay];
    row.numChoices = numDisplays;
    // The loop covers the whole array, so a later call with fewer displays clears the leftover
    // pointers. With two displays, choices 0 and 1 are "DISPLAY 1" and "DISPLAY 2" and the rest
    // are null.
    for (int i = 0; i < MAX_DISPLAYS; i++) {
        std::snprintf(gDisplayNames[i], DISPLAY_NAME_SIZE, "DISPLAY %d", i + 1);
        row.choices[i] = i < numDisplays ? gDisplayNames[i] : nullptr;
    }
}

const char* GetSettingsChoiceText(int row)
{
    const SettingsMenuItem& item = kSettingsMenu[row];
    if (!item.value || *item.value >= item.numChoices || !item.choices[*item.value])
        return "???";
    return item.choices[*item.value];
}

void MoveSettingsSelection(int direction)
{
    // Moves at least once, then goes on over rows without a label: up from row 2 passes blank row
    // 1 and stops at row 0. At least one row must have a label or the loop would not end.
    do {
        // The remainder keeps the sign of a negative number, so going up from row 0 gives -1,
        // which becomes 21 below. Going down from 21 gives 22 % 22 = 0.
        gSettingsRow = (gSettingsRow + direction) % NUM_SETTINGS_ROWS;
        if (gSettingsRow < 0)
            gSettingsRow += NUM_SETTINGS_ROWS;
    } while (!kSettingsMenu[gSettingsRow].label);

    // The row left behind must lose its highlight, which a partial frame would not repaint.
    gSettingsRedrawAll = true;
    PlayEffect(kEffect_Select);
}

void ChangeSettingsRow(bool stepBack)
{
    SettingsMenuItem& item = kSettingsMenu[gSettingsRow];

    if (item.value) {
        // A row without choices (no display reported) has nothing to step to.
        if (item.numChoices <= 0)
            return;
        // Stepping back from 0 with four choices gives -1, raised to 3 below. A stored value that
        // is out of range also comes back in: 200 stepped forward gives 201 % 4 = 1.
        int value = (int(*item.value) + (stepBack ? -1 : 1)) % item.numChoices;
        if (value < 0)
            value += item.numChoices;
        *item.value = uint8_t(value);
    }

    // Runs after the value is stored, because the callbacks read gGamePrefs. A row without a value
    // comes straight here.
    if (item.callback)
        item.callback();

    PlayEffect(kEffect_Blaster);
    gSettingsRedrawAll = true;
}

void HandleSettingsInput()
{
    const SettingsMenuItem& item = kSettingsMenu[gSettingsRow];

    // At most one action is taken per call, and Back wins over the others when several keys are
    // pressed in the same frame.
    if (GetNewNeedState(kNeed_UIBack)) {
        LeaveSettingsState();
    } else if (GetNewNeedState(kNeed_UIUp)) {
        MoveSettingsSelection(-1);
    } else if (GetNewNeedState(kNeed_UIDown)) {
        MoveSettingsSelection(+1);
    } else if (GetNewNeedState(kNeed_UIConfirm) ||
               (item.value && (GetNewNeedState(kNeed_UILeft) || GetNewNeedState(kNeed_UIRight)))) {
        // Confirm and Right step forward, and only Left steps back. On a row without a value the
        // direction has no effect.
        ChangeSettingsRow(GetNewNeedState(kNeed_UILeft));
    }
}
