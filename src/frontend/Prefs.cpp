#include "frontend/Prefs.h"

#include "app/Alerts.h"
#include "app/CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <cstring>

PrefsType gGamePrefs;

namespace {

bool gPrefsFolderLookedUp = false;
bool gPrefsFolderMissing = false;
int16_t gPrefsVRefNum = 0;
int32_t gPrefsDirID = 0;

void FindPrefsFolder()
{
    // The base folder is created when missing (a fresh account may have no
    // ~/.config yet); otherwise the game could never keep its settings there.
    OSErr err;
    try {
        err = FindFolder(kOnSystemDisk, kPreferencesFolderType, true, &gPrefsVRefNum, &gPrefsDirID);
    } catch (const std::filesystem::filesystem_error&) {
        err = ioErr;
    }
    if (err != noErr) {
        DoAlert("Warning: Cannot locate Preferences folder.");
        gPrefsFolderMissing = true;
        return;
    }

    // An error here means the folder exists already (or cannot be made, and then
    // saving fails quietly later).
    int32_t createdDirID = 0;
    DirCreate(gPrefsVRefNum, gPrefsDirID, PREFS_FOLDER_NAME, &createdDirID);
}

void ReportCorruptPrefs()
{
    std::printf("prefs appear to be corrupt\n");
}

}  // namespace

void InitDefaultPrefs()
{
    std::memset(&gGamePrefs, 0, sizeof(gGamePrefs));
    std::strncpy(gGamePrefs.magic, PREFS_MAGIC, sizeof(gGamePrefs.magic));
    gGamePrefs.textureFiltering = 1;
    gGamePrefs.fog = 1;
    gGamePrefs.skyColor = 1;
    gGamePrefs.shadows = 1;
    gGamePrefs.dust = 1;
    gGamePrefs.fullscreen = 1;
    gGamePrefs.antialiasingLevel = 0;
    gGamePrefs.preferredDisplay = 0;
    gGamePrefs.showHelpInMainMenu = 1;
    gGamePrefs.vsync = 1;
    gGamePrefs.difficulty = 0;
    gGamePrefs.music = 1;
    gGamePrefs.ambientSounds = 1;
    gGamePrefs.debugInfoInTitleBar = 0;
    gGamePrefs.dentistAlive = 1;
    gGamePrefs.aspectRatio = 0;
    static_assert(sizeof(gGamePrefs.keys) == sizeof(kDefaultKeyBindings));
    std::memcpy(gGamePrefs.keys, kDefaultKeyBindings, sizeof(gGamePrefs.keys));
}

void PrefsFileSpec(const char* fileName, FSSpec* spec)
{
    if (!gPrefsFolderLookedUp) {
        gPrefsFolderLookedUp = true;
        FindPrefsFolder();
    }

    if (gPrefsFolderMissing) {
        // No folder to resolve against: a specification on no volume, which every
        // file call refuses, so nothing is read or written anywhere else instead.
        *spec = FSSpec{};
        spec->vRefNum = -1;
        std::snprintf(spec->name, sizeof(spec->name), "%s", fileName);
        return;
    }

    char path[256];
    std::snprintf(path, sizeof(path), ":%s:%s", PREFS_FOLDER_NAME, fileName);
    FSMakeFSSpec(gPrefsVRefNum, gPrefsDirID, path, spec);
}

OSErr LoadPrefs(PrefsType* prefs)
{
    FSSpec spec;
    PrefsFileSpec(PREFS_FILE_NAME, &spec);

    int16_t refNum;
    OSErr err = FSpOpenDF(&spec, fsRdPerm, &refNum);
    if (err != noErr)
        return err;

    int32_t eof = 0;
    err = GetEOF(refNum, &eof);
    if (err != noErr) {
        FSClose(refNum);
        return err;
    }

    if (eof != int32_t(sizeof(PrefsType))) {
        ReportCorruptPrefs();
        FSClose(refNum);
        return badFileFormat;
    }

    PrefsType buffer;
    int32_t count = sizeof(buffer);
    err = FSRead(refNum, &count, &buffer);
    FSClose(refNum);

    if (err != noErr || count != int32_t(sizeof(buffer)) ||
        std::strncmp(buffer.magic, PREFS_MAGIC, sizeof(buffer.magic)) != 0) {
        ReportCorruptPrefs();
        // A foreign magic read without error is still a failed load.
        return err != noErr ? err : OSErr(badFileFormat);
    }

    std::memcpy(prefs, &buffer, sizeof(buffer));
    return noErr;
}

OSErr SavePrefs(const PrefsType* prefs)
{
    FSSpec spec;
    PrefsFileSpec(PREFS_FILE_NAME, &spec);

    // A window mode chosen on the command line is not the player's stored setting.
    PrefsType stored = *prefs;
    UndoWindowModeOverride(&stored.fullscreen);

    // Written aside and renamed over the old file, so that a crash mid-save leaves
    // the previous settings in place instead of no file at all.
    return FSpWriteFileAtomically(&spec, &stored, int32_t(sizeof(PrefsType)));
}
