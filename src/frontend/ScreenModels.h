// The model group the screens between games load their models into.
#pragma once

inline constexpr int kScreenModelGroup = 1;

// Loads a model file of the data folder (a colon path such as ":Models:Title.3dmf")
// into the screens' model group.
void LoadScreenModels(const char* partialPath);
