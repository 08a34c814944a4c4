/*
 * Turns a tick counter into the frame rate and its inverse, which the rest of the game reads as
 * globals. CalcFramesPerSecond picks the installed source or SDL's counter and hands it with the
 * shared state to FrameClock_Step, which waits out short frames and stores the rate. The state
 * keeps the last counter read, so each step measures from the end of the one before. The observer
 * is told after the step, and the window title is refreshed last.
 */
#include "app/FrameClock.h"

#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "game/PlayerPosition.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "toolbox/Memory.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

float gFramesPerSecond = kMinFramesPerSecond;
float gFramesPerSecondFrac = 1.0f / kMinFramesPerSecond;

namespace {

// Above this rate the frame is so short that we sleep instead of spinning.
constexpr float kSleepAboveFramesPerSecond = kMaxFramesPerSecond + 1000.0f;

FrameClockState gFrameClockState;
const FrameClockSource* gFrameClockSource = nullptr;  // null: SDL's counter
FrameClockObserver gFrameClockObserver = nullptr;

constexpr int kScancodeGrave = 53;
constexpr int kScancodeKeypadPlus = 87;
constexpr uint32_t kDebugTitleInterval = 50;  // ms

uint32_t gDebugTitleTime = 0;
int32_t gDebugTitleFrames = 0;

// Frame rate and counters in the window title, refreshed every 50 ms. Counters of
// subsystems that are not running read 0.
void UpdateDebugTitle()
{
    uint32_t now = SDL_GetTicks();
    // The unsigned subtraction stays correct when the millisecond counter wraps past its 32-bit
    // range.
    uint32_t elapsed = now - gDebugTitleTime;
    if (elapsed >= kDebugTitleInterval && gSDLWindow) {
        // 3 frames counted over 50 ms give 3 * 1000 / 50 = 60 fps. The interval test above also
        // keeps elapsed from being 0 here.
        int fps = int(std::lround(double(gDebugTitleFrames) * 1000.0 / double(elapsed)));
        char title[1024];
        std::snprintf(title, sizeof title, "%s%s - %dfps %dt %dm %dn %dp %dK x:%.0f z:%.0f",
                      gDifficulty.isExtreme ? "ZephExtreme" : "Gorvalix", GAME_VERSION, fps, gRenderStats.trianglesDrawn,
                      gRenderStats.meshesDrawn, gObjNodePool ? Pool_Size(gObjNodePool) : 0,
                      Mirel::Memory::GetLiveBlockCount(), Mirel::Memory::GetLiveByteCount() / 1024, double(gPlayerPosition.x),
                      double(gPlayerPosition.z));
        SDL_SetWindowTitle(gSDLWindow, title);
        gDebugTitleTime = now;
        gDebugTitleFrames = 0;
    }
    gDebugTitleFrames++;
}

float RateFromElapsed(uint64_t frequency, uint64_t elapsed)
{
    // A counter that has not advanced must not divide by zero.
    if (elapsed == 0)
        return kMinFramesPerSecond;
    return float(frequency) / float(elapsed);
}

}  // namespace

float FrameClock_Step(FrameClockState& state, const FrameClockSource& source, bool slowMotionHeld)
{
    if (!state.haveFrequency) {
        state.frequency = source.readFrequency();
        state.haveFrequency = true;
    }

    uint64_t counter = source.readCounter();
    float rate = RateFromElapsed(state.frequency, counter - state.previousCounter);

    // A frame under 2 ms is too short. While less than about 0.67 ms (1/1500 s) has passed there
    // is room for a 1 ms sleep; after that the loop only re-reads the counter, because a sleep
    // could overshoot the 2 ms.
    while (rate > kMaxFramesPerSecond) {
        if (rate > kSleepAboveFramesPerSecond)
            source.sleepOneMillisecond();
        counter = source.readCounter();
        rate = RateFromElapsed(state.frequency, counter - state.previousCounter);
    }

    // A long frame (loading, a debugger stop) counts as 1/4 s at most.
    if (rate < kMinFramesPerSecond)
        rate = kMinFramesPerSecond;

    if (slowMotionHeld)
        rate = kMinFramesPerSecond;

    gFramesPerSecond = rate;
    gFramesPerSecondFrac = 1.0f / rate;
    // The last counter read includes the waiting, so no time is lost between two frames.
    state.previousCounter = counter;
    return rate;
}

void ResetFramesPerSecond()
{
    gFramesPerSecond = kMinFramesPerSecond;
    gFramesPerSecondFrac = 1.0f / kMinFramesPerSecond;
}

void SetFrameClockSource(const FrameClockSource* source)
{
    gFrameClockSource = source;
    // Ticks of one counter mean nothing to another, so the frequency is read anew and the next
    // step measures from 0.
    gFrameClockState = {};
}

void SetFrameClockObserver(FrameClockObserver observer)
{
    gFrameClockObserver = observer;
}

void CalcFramesPerSecond()
{
    static const FrameClockSource sdlSource = {
        [] { return uint64_t(SDL_GetPerformanceCounter()); },
        [] { return uint64_t(SDL_GetPerformanceFrequency()); },
        [] { SDL_Delay(1); },
    };

    // Holding grave and keypad plus forces the slowest rate (a debugging aid).
    bool slowMotion = GetKeyState(kScancodeGrave) && GetKeyState(kScancodeKeypadPlus);
    // Kept now because the step overwrites it. The observer gets the raw ticks, not limited as the
    // rate is: a frame of one second reports them all, although the rate says 1/4 s.
    const uint64_t stepStart = gFrameClockState.previousCounter;
    FrameClock_Step(gFrameClockState, gFrameClockSource ? *gFrameClockSource : sdlSource, slowMotion);
    if (gFrameClockObserver)
        gFrameClockObserver(gFrameClockState.frequency, gFrameClockState.previousCounter - stepStart);

    if (gGamePrefs.debugInfoInTitleBar)
        UpdateDebugTitle();
}
