// Start-up of the program: the window, the GL context and the data folder.
#pragma once

#include "app/DataFolderSearch.h"

#include <filesystem>

void Boot();
// The end of every way out of the program: the audio device closed (its thread
// stopped), the GL context deleted and SDL shut down (which ends the GL driver's own
// threads), so that nothing runs while the process exits.
void ShutdownForExit();
// Samples per pixel that the preferences' antialiasing level asks for: 2, 4 or 8 for
// levels 1 to 3; 0 (no multisampling) for 0 and for any level a hand-edited file holds.
int GetMultisampleCount(int antialiasingLevel);
std::filesystem::path LocateDataFolder();
// Where LocateDataFolder looked, for the alert when the folder is missing.
const DataFolderSearch& GetDataFolderSearch();
void QD3D_Boot();
[[noreturn]] void GameMain();
