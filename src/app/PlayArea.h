// One complete game, from loading the level to the high-score screen.
#pragma once

#include <cstdint>

extern bool gGameOver;
extern bool gPlayerIsDead;
extern bool gGameWon;

void PlayArea();
