/*
 * Holds two fixed parameter sets, copies the chosen one whole into gDifficulty, and builds the
 * window title from the isExtreme field of that copy.
 */
#include "game/Difficulty.h"

#include "app/Shell.h"

#include <cstdio>

namespace {

constexpr DifficultyType kEasy = {0.05f, 3, 2, 4, 4, 0, 3, 2, 12, 2, 2, 4, 8, 3, 1900};
constexpr DifficultyType kExtreme = {0.05f, 7, 2, 7, 4, 1, 10, 10, 2, 8, 10, 2, 30, 4, 2800};

}  // namespace

DifficultyType gDifficulty = kEasy;

const char* GameTitleName()
{
    return gDifficulty.isExtreme ? "Gorvalix Extreme" : "Gorvalix";
}

void SetDifficulty(bool isExtreme)
{
    // The copy comes first because GameTitleName reads isExtreme from gDifficulty.
    gDifficulty = isExtreme ? kExtreme : kEasy;
    if (gSDLWindow) {
        char title[256];
        std::snprintf(title, sizeof title, "%s %s", GameTitleName(), GAME_VERSION);
        SDL_SetWindowTitle(gSDLWindow, title);
    }
}
