// The preferences record: every user setting in one fixed-size record that is stored
// byte for byte as the file "Prefs" in the game's preferences folder.
#pragma once

#include "input/Input.h"
#include "toolbox/Files.h"

#include <cstddef>
#include <cstdint>

constexpr const char* PREFS_MAGIC = "Gorvalix Prefs v5";
constexpr int PREFS_MAGIC_SIZE = 32;
constexpr const char* PREFS_FOLDER_NAME = "Gorvalix";
constexpr const char* PREFS_FILE_NAME = "Prefs";

struct PrefsType {
    char magic[PREFS_MAGIC_SIZE];  // NUL-terminated, the rest zero
    uint8_t textureFiltering;
    uint8_t fog;
    uint8_t skyColor;             // 0 black, 1 white
    uint8_t shadows;
    uint8_t dust;
    uint8_t fullscreen;
    uint8_t antialiasingLevel;    // 0 none, 1..3 MSAA 2x, 4x, 8x
    uint8_t preferredDisplay;
    uint8_t showHelpInMainMenu;
    uint8_t vsync;
    uint8_t difficulty;           // 0 easy, 1 extreme
    uint8_t music;
    uint8_t ambientSounds;
    uint8_t debugInfoInTitleBar;
    uint8_t dentistAlive;         // 0 extinct, 1 alive: the corrected player model
    uint8_t aspectRatio;          // 0 fill screen, 1 force 4:3
    KeyBinding keys[NUM_CONTROL_NEEDS];
};

// The file is the record's memory image, so its layout is fixed.
static_assert(sizeof(PrefsType) == 464);
static_assert(offsetof(PrefsType, textureFiltering) == 32);
static_assert(offsetof(PrefsType, fullscreen) == 37);
static_assert(offsetof(PrefsType, preferredDisplay) == 39);
static_assert(offsetof(PrefsType, aspectRatio) == 47);
static_assert(offsetof(PrefsType, keys) == 48);

extern PrefsType gGamePrefs;

void InitDefaultPrefs();
// Reads the file over the record; a missing, short, long or foreign file leaves the
// record untouched and returns an error.
OSErr LoadPrefs(PrefsType* prefs);
// Replaces the file with the record; a reader never sees a half-written file.
OSErr SavePrefs(const PrefsType* prefs);
// The specification of a file in the game's preferences folder.
void PrefsFileSpec(const char* fileName, FSSpec* spec);
