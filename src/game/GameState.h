// The state of the game in progress: the countdown, lives, health, fuel, the eggs
// saved, and the marks that tell the infobar which of its readouts to redraw.
#pragma once

#include <cstdint>

inline constexpr float GAME_TIME_LIMIT = 1200.0f;  // seconds
inline constexpr int16_t START_LIVES = 2;
inline constexpr float MAX_FUEL = 28.0f;  // seconds of flight: a full gauge
inline constexpr int NUM_EGG_SPECIES = 5;

// gInfobarDirty bits.
enum : uint16_t {
    INFOBAR_DIRTY_WEAPON = 0x01,
    INFOBAR_DIRTY_SCORE = 0x02,
    INFOBAR_DIRTY_FUEL = 0x04,
    INFOBAR_DIRTY_TIMER = 0x08,
    INFOBAR_DIRTY_HEALTH = 0x10,
    INFOBAR_DIRTY_EGGS = 0x20,
    INFOBAR_DIRTY_LIVES = 0x40,
};

extern float gTimeRemaining;
extern float gTimeShownOnInfobar;  // last value the timer readout was marked for
extern int16_t gLives;
extern float gPlayerHealth;  // 0..1
extern float gFuel;          // 0..MAX_FUEL
extern int32_t gEggsSaved[NUM_EGG_SPECIES];
extern uint16_t gInfobarDirty;

void InitGameState();
// Runs the countdown; a clock already at zero ends the game (lost).
void UpdateTimer();
void AddToScore(int32_t points);
void AddHealth(float amount);
