// Start-up of the program: the window, the GL context and the data folder.
#pragma once

#include "app/DataFolderSearch.h"

#include <filesystem>

void Boot();
std::filesystem::path LocateDataFolder();
// Where LocateDataFolder looked, for the alert when the folder is missing.
const DataFolderSearch& GetDataFolderSearch();
void QD3D_Boot();
[[noreturn]] void GameMain();
