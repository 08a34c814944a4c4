#include "app/FrameClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A performance counter that returns scripted values and records what was asked.
struct FakeClock {
    uint64_t frequency = 1000000;
    std::vector<uint64_t> counters;
    size_t nextCounter = 0;
    int frequencyReads = 0;
    int sleeps = 0;
    std::vector<size_t> sleepBeforeRead;  // index of the counter read that followed each sleep

    FrameClockSource Source()
    {
        return {
            [this] {
                EXPECT_LT(nextCounter, counters.size()) << "counter read more often than scripted";
                if (nextCounter >= counters.size())
                    return counters.empty() ? uint64_t(0) : counters.back();
                return counters[nextCounter++];
            },
            [this] {
                frequencyReads++;
                return frequency;
            },
            [this] {
                sleeps++;
                sleepBeforeRead.push_back(nextCounter);
            },
        };
    }
};

class FrameClockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        gFramesPerSecond = 4.0f;
        gFramesPerSecondFrac = 0.25f;
    }

    FakeClock clock;
    FrameClockState state;
};

}  // namespace

TEST_F(FrameClockTest, FrequencyIsReadOnTheFirstStepOnly)
{
    clock.frequency = 6000;
    clock.counters = {100000, 100100, 100200};
    state.previousCounter = 99900;
    FrameClockSource source = clock.Source();

    EXPECT_FLOAT_EQ(FrameClock_Step(state, source, false), 60.0f);
    EXPECT_FLOAT_EQ(FrameClock_Step(state, source, false), 60.0f);
    clock.frequency = 12000;  // a later change is not seen
    EXPECT_FLOAT_EQ(FrameClock_Step(state, source, false), 60.0f);
    EXPECT_EQ(clock.frequencyReads, 1);
    EXPECT_FLOAT_EQ(gFramesPerSecond, 60.0f);
    EXPECT_FLOAT_EQ(gFramesPerSecondFrac, 1.0f / 60.0f);
    EXPECT_EQ(state.previousCounter, 100200u);
}

TEST_F(FrameClockTest, CounterThatDidNotAdvanceGivesFourFps)
{
    clock.counters = {5000};
    state.previousCounter = 5000;
    state.haveFrequency = true;
    state.frequency = 1000000;
    FrameClockSource source = clock.Source();

    EXPECT_EQ(FrameClock_Step(state, source, false), 4.0f);
    EXPECT_EQ(gFramesPerSecondFrac, 0.25f);
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(FrameClockTest, ShortFramesWaitUntil500FpsSleepingOnlyAbove1500)
{
    // Elapsed counts at 1 MHz: 100 (10000 fps), 500 (2000 fps), 1000 (1000 fps),
    // 1900 (~526 fps), 2500 (400 fps, accepted).
    clock.counters = {100, 500, 1000, 1900, 2500};
    FrameClockSource source = clock.Source();

    EXPECT_FLOAT_EQ(FrameClock_Step(state, source, false), 400.0f);
    EXPECT_EQ(clock.nextCounter, 5u);
    EXPECT_EQ(clock.sleeps, 2);
    EXPECT_EQ(clock.sleepBeforeRead, (std::vector<size_t>{1, 2}));
    // The next frame is measured from the last counter read.
    EXPECT_EQ(state.previousCounter, 2500u);
}

TEST_F(FrameClockTest, RateExactlyAtTheLimitsIsKept)
{
    // 2000 counts at 1 MHz = 500 fps (not above the cap); 666 counts is ~1501 fps
    // and sleeps once, 667 counts is ~1499 fps and does not.
    clock.counters = {2000};
    FrameClockSource source = clock.Source();
    EXPECT_FLOAT_EQ(FrameClock_Step(state, source, false), 500.0f);
    EXPECT_EQ(clock.sleeps, 0);

    FakeClock slept;
    slept.counters = {666, 2666};
    FrameClockState sleptState;
    FrameClockSource sleptSource = slept.Source();
    FrameClock_Step(sleptState, sleptSource, false);
    EXPECT_EQ(slept.sleeps, 1);

    FakeClock spun;
    spun.counters = {667, 2667};
    FrameClockState spunState;
    FrameClockSource spunSource = spun.Source();
    FrameClock_Step(spunState, spunSource, false);
    EXPECT_EQ(spun.sleeps, 0);
}

TEST_F(FrameClockTest, LongFramesCountAsAQuarterSecond)
{
    clock.counters = {10000000};  // ten seconds at 1 MHz
    FrameClockSource source = clock.Source();

    EXPECT_EQ(FrameClock_Step(state, source, false), 4.0f);
    EXPECT_EQ(gFramesPerSecondFrac, 0.25f);
}

TEST_F(FrameClockTest, SlowMotionForcesFourFps)
{
    clock.counters = {10000};  // 100 fps
    FrameClockSource source = clock.Source();

    EXPECT_EQ(FrameClock_Step(state, source, true), 4.0f);
    EXPECT_EQ(gFramesPerSecond, 4.0f);
    EXPECT_EQ(gFramesPerSecondFrac, 0.25f);
    EXPECT_EQ(state.previousCounter, 10000u);
}

namespace {

uint64_t gObservedFrequency = 0;
std::vector<uint64_t> gObservedTicks;

void Observe(uint64_t frequency, uint64_t elapsedTicks)
{
    gObservedFrequency = frequency;
    gObservedTicks.push_back(elapsedTicks);
}

}  // namespace

// The game's clock steps the source a test gives it, and tells the observer each step.
TEST_F(FrameClockTest, TheGameClockUsesTheGivenSourceAndTellsTheObserver)
{
    clock.frequency = 3000;
    clock.counters = {100, 150, 250};
    FrameClockSource source = clock.Source();
    SetFrameClockSource(&source);
    gObservedTicks.clear();
    SetFrameClockObserver(Observe);
    CalcFramesPerSecond();
    CalcFramesPerSecond();
    EXPECT_FLOAT_EQ(gFramesPerSecond, 60.0f);
    CalcFramesPerSecond();
    SetFrameClockObserver(nullptr);
    SetFrameClockSource(nullptr);
    EXPECT_FLOAT_EQ(gFramesPerSecond, 30.0f);
    EXPECT_FLOAT_EQ(gFramesPerSecondFrac, 1.0f / 30.0f);
    EXPECT_EQ(gObservedFrequency, 3000u);
    EXPECT_EQ(gObservedTicks, (std::vector<uint64_t>{100, 50, 100}));
}

// Without a given source the clock measures SDL's performance counter: a frame of at
// least 50 ms reads as at most 20 a second, and two steps in a row are kept at least
// 1/500 s apart by really waiting.
TEST_F(FrameClockTest, TheGameClockMeasuresRealTimeWithoutASource)
{
    SetFrameClockSource(nullptr);
    CalcFramesPerSecond();
    SDL_Delay(50);
    CalcFramesPerSecond();
    EXPECT_LE(gFramesPerSecond, 20.5f);

    gObservedTicks.clear();
    SetFrameClockObserver(Observe);
    const uint64_t before = SDL_GetPerformanceCounter();
    CalcFramesPerSecond();
    CalcFramesPerSecond();
    const uint64_t end = SDL_GetPerformanceCounter();
    SetFrameClockObserver(nullptr);
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    EXPECT_GE((end - before) * 500, frequency) << "did not wait";
    ASSERT_EQ(gObservedTicks.size(), 2u);
    EXPECT_EQ(gObservedFrequency, frequency);
    // The last step measured the span since the step before it.
    EXPECT_LE(gObservedTicks[1], end - before);
    EXPECT_GE(gObservedTicks[1] * 500, frequency);
    EXPECT_FLOAT_EQ(gFramesPerSecond, float(frequency) / float(gObservedTicks[1]));
}
