// The high-score screen and the file that keeps the table.
#pragma once

#include <cstdint>

constexpr const char* HIGH_SCORES_FILE_NAME = "HighScores";

// The whole screen: name entry when the score makes the table, then the table.
void DoHighScores(uint32_t score);

// Reads the table from the preferences folder into gHighScores. A missing file gives
// eight blank entries and is written; a short or failed read deletes the file (the
// complete entries that were read stay, the rest are blank). Any other open error is
// fatal: "Error opening High Scores file!".
void ReadHighScores();
// Writes gHighScores; on failure the player gets a non-fatal alert and the old file,
// if any, is still whole.
void SaveHighScores();
