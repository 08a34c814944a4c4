#include "app/FrameClock.h"

#include <SDL.h>

float gFramesPerSecond = kMinFramesPerSecond;
float gFramesPerSecondFrac = 1.0f / kMinFramesPerSecond;

namespace {

// Above this rate the frame is so short that we sleep instead of spinning.
constexpr float kSleepAboveFramesPerSecond = kMaxFramesPerSecond + 1000.0f;

FrameClockState gFrameClockState;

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
    state.previousCounter = counter;
    return rate;
}

void CalcFramesPerSecond()
{
    static const FrameClockSource sdlSource = {
        [] { return uint64_t(SDL_GetPerformanceCounter()); },
        [] { return uint64_t(SDL_GetPerformanceFrequency()); },
        [] { SDL_Delay(1); },
    };

    // The slow-motion debug keys and the debug window title belong to the
    // application shell, which reads input and the renderer statistics.
    FrameClock_Step(gFrameClockState, sdlSource, false);
}
