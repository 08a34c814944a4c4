/*
 * Keeps the values of the game in progress and marks in gInfobarDirty which readouts are out of
 * date. InitGameState sets up a new game, then UpdateTimer takes each frame's time off the clock.
 * The Add functions change a value and set its bit.
 */
#include "game/GameState.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "audio/Sound.h"
#include "game/Score.h"

#include <cmath>

float gTimeRemaining = GAME_TIME_LIMIT;
float gTimeShownOnInfobar = 0.0f;
int16_t gLives = START_LIVES;
float gPlayerHealth = 1.0f;
float gFuel = 0.0f;
int32_t gEggsSaved[NUM_EGG_SPECIES] = {};
uint16_t gInfobarDirty = 0;

namespace {

constexpr float kTimerNeverShown = 1000000000.0f;  // makes the first frame redraw the timer
constexpr float kAlarmBelow = 30.0f;               // seconds

}  // namespace

void InitGameState()
{
    gTimeRemaining = GAME_TIME_LIMIT;
    gFuel = 0.0f;
    gTimeShownOnInfobar = kTimerNeverShown;
    gLives = START_LIVES;
    gScore = 0;
    for (int32_t& saved : gEggsSaved)
        saved = 0;
}

void UpdateTimer()
{
    // Tested before the subtraction, so the game ends on the call after the clock reaches zero.
    if (gTimeRemaining <= 0.0f)
        gGameOver = true;

    gTimeRemaining -= gFramesPerSecondFrac;
    if (gTimeRemaining < 0.0f)
        gTimeRemaining = 0.0f;

    // Redraws about once a second; under 30 seconds each redraw also sounds the alarm.
    if (std::fabs(gTimeRemaining - gTimeShownOnInfobar) >= 1.0f) {
        gInfobarDirty |= INFOBAR_DIRTY_TIMER;
        gTimeShownOnInfobar = gTimeRemaining;
        if (gTimeRemaining < kAlarmBelow)
            PlayEffect_Parms(kEffect_Alarm, 255, 55);
    }
}

void AddToScore(int32_t points)
{
    gScore += uint32_t(points);
    gInfobarDirty |= INFOBAR_DIRTY_SCORE;
}

void AddHealth(float amount)
{
    gPlayerHealth += amount;
    if (gPlayerHealth > 1.0f)
        gPlayerHealth = 1.0f;
    gInfobarDirty |= INFOBAR_DIRTY_HEALTH;
}
