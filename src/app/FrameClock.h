// The frame clock: every mover scales its speeds by gFramesPerSecondFrac, the
// length of the last frame in seconds, kept between 1/500 and 1/4.
#pragma once

#include <cstdint>
#include <functional>

extern float gFramesPerSecond;
extern float gFramesPerSecondFrac;

// Where the clock gets its time from; SDL in the game, a scripted counter in tests.
struct FrameClockSource {
    std::function<uint64_t()> readCounter;
    std::function<uint64_t()> readFrequency;
    std::function<void()> sleepOneMillisecond;
};

struct FrameClockState {
    bool haveFrequency = false;  // the frequency is read on the first step only
    uint64_t frequency = 0;
    uint64_t previousCounter = 0;  // counter at the end of the previous step
};

inline constexpr float kMinFramesPerSecond = 4.0f;
inline constexpr float kMaxFramesPerSecond = 500.0f;

// Measures the frame that just ended, waiting (re-reading the counter) while it
// was shorter than 1/500 s, and stores the rate in gFramesPerSecond and its
// inverse in gFramesPerSecondFrac. slowMotionHeld forces the slowest rate.
// Returns the stored rate.
float FrameClock_Step(FrameClockState& state, const FrameClockSource& source, bool slowMotionHeld);

// Called once per frame by every loop, after drawing.
void CalcFramesPerSecond();

// Puts the measured rate back to its value before the first frame ever measured.
void ResetFramesPerSecond();

// Lets a test give the game's clock a scripted counter (a fixed frame length); null
// puts SDL's performance counter back. The source must outlive its use.
void SetFrameClockSource(const FrameClockSource* source);

// Told the counter frequency and the ticks measured by every step of the game's clock
// (a replay being recorded keeps them). Null: nobody is told.
using FrameClockObserver = void (*)(uint64_t frequency, uint64_t elapsedTicks);
void SetFrameClockObserver(FrameClockObserver observer);
