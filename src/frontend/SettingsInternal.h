// Shared by the files of the settings screen (and its tests): the menu table, the
// screen state, and the routines of the two pages.
#pragma once

#include "input/Input.h"

#include <cstdint>

constexpr int NUM_SETTINGS_ROWS = 22;
constexpr int MAX_SETTINGS_CHOICES = 16;
constexpr int MAX_DISPLAYS = 16;
constexpr int DISPLAY_NAME_SIZE = 64;

// Rows of kSettingsMenu that the code refers to by number.
enum : int {
    kSettingsRow_ConfigureControls = 0,
    kSettingsRow_Difficulty = 2,
    kSettingsRow_Music = 4,
    kSettingsRow_PreferredDisplay = 10,
    kSettingsRow_Antialiasing = 11,
    kSettingsRow_DebugTitle = 19,
    kSettingsRow_Done = 21,
};

// Rows of Configure Controls after the needs.
enum : int {
    kControlsRow_Reset = NUM_REMAPPABLE_NEEDS,
    kControlsRow_Done,
    NUM_CONTROLS_ROWS
};

enum : int {
    kSettingsState_Leave,
    kSettingsState_FadeIn,
    kSettingsState_Settings,
    kSettingsState_Controls,
    kSettingsState_AwaitKey,
};

// One row of the settings page. A row without label is blank and never selected; a
// row without value runs its callback when chosen.
struct SettingsMenuItem {
    uint8_t* value;  // one byte of gGamePrefs
    const char* label;
    void (*callback)();
    int32_t numChoices;
    const char* choices[MAX_SETTINGS_CHOICES];
};

extern SettingsMenuItem kSettingsMenu[NUM_SETTINGS_ROWS];

// Screen state. The selections survive between visits.
extern int gSettingsState;
extern bool gSettingsRedrawAll;
extern int gSettingsRow;
extern int controlsHighlightedRow;
extern int controlsHighlightedColumn;
extern bool gShowRestartMessage;  // set once, kept for the rest of the run
extern float gSettingsPulsePhase;
extern float gControlsPulsePhase;
extern char gDisplayNames[MAX_DISPLAYS][DISPLAY_NAME_SIZE];

// Item x positions of a menu row, first to fourth.
constexpr int kMenuColumnX[4] = {120, 320, 450, 580};
constexpr int kMenuRowHeight = 16;
constexpr int kMenuFirstRowY = 75;

// Gives the "Preferred Display" row one choice per connected display.
void FillDisplayChoices();
// Back: Configure Controls returns to the settings, key capture to Configure
// Controls, the settings end the screen.
void LeaveSettingsState();

// The settings page.
void MoveSettingsSelection(int direction);
void HandleSettingsInput();
// Steps the value of the selected row (back when stepBack) and runs its callback.
void ChangeSettingsRow(bool stepBack);
// Choice text of a row's current value; "???" when the value has no choice.
const char* GetSettingsChoiceText(int row);

// Configure Controls.
void HandleControlsInput();
void HandleKeyCapture();
int16_t* GetSelectedKeybindingKeyPtr();
// "---" for no key, else SDL's name of the scancode.
const char* GetKeyName(int16_t scancode);

// Drawing into the screen port.
void DrawMenuRow(int y, bool selected, float phase, int count, const char* const* items, uint32_t highlightMask);
void DrawSettingsScreen();
void DrawControlsScreen();
