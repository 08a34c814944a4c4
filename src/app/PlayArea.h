// One complete game, from loading the level to the high-score screen.
#pragma once

#include <cstdint>

extern bool gGameOver;
extern bool gPlayerIsDead;
extern bool gGameWon;
// False in the headless runner: every frame moves and builds everything but draws nothing.
extern bool gPlayAreaDraws;

inline constexpr float DEATH_RESET_DELAY = 4.0f;  // seconds from death to the next life

void PlayArea();

// The steps of PlayArea, in the order it runs them; tests drive them one by one.
// The level, the view and the game's objects; the music starts first.
void InitPlayArea();
// One frame of play. deathTimer counts down while the player is dead. True when the
// game is over and the end-of-game sequence is due.
bool PlayAreaFrame(float& deathTimer);
// Everything the game made is let go: sounds, objects, skeletons, terrain, sprites,
// shards, models and the view.
void CleanupPlayArea();
// The movie after the game: won or lost.
const char* EndOfGameMoviePath();
