// The difficulty record: game parameters chosen once from the difficulty setting.
#pragma once

#include <cstdint>

struct DifficultyType {
    float bombFireRate;
    float tripleFireRate;
    float heatSeekFireRate;
    float blasterFireRate;
    float sonicFireRate;
    int32_t isExtreme;
    int32_t maxTricer;
    int32_t maxStego;
    int32_t maxDiloph;
    int32_t maxRex;
    int32_t maxPtera;
    int32_t enemyShatterStep;
    int32_t maxEnemies;
    int32_t superTileActiveRange;
    float yon;
};

extern DifficultyType gDifficulty;

constexpr const char* GAME_VERSION = "1.4.4";

// Name shown in the window title for the current difficulty.
const char* GameTitleName();

// Fills gDifficulty and, when the window exists, retitles it.
void SetDifficulty(bool isExtreme);
