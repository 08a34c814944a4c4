// Start-up of the program: the window, the GL context and the data folder.
#pragma once

#include <filesystem>

void Boot();
std::filesystem::path LocateDataFolder();
void QD3D_Boot();
[[noreturn]] void GameMain();
