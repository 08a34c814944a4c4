// The high-score table.
#pragma once

#include <cstdint>

// The whole screen: name entry when the score makes the table, then the table.
void DoHighScores(uint32_t score);
