// Sound Manager calls while SDL's dummy device plays: synchronous file play, and
// commands from the main thread during playback (also run under ThreadSanitizer).
#include "AudioTestSupport.h"

#include "toolbox/SoundManager.h"
#include "toolbox/cmixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace AudioTest;

namespace {

// Atomic because completions arrive while sound is being mixed, which with an open device happens
// on SDL's audio thread, while the test body resets and reads the count.
std::atomic<int> gDeviceCompletions{0};
void CountDeviceCompletion(SndChannelPtr)
{
    gDeviceCompletions++;
}

class SoundManagerDevice : public ::testing::Test {
protected:
    void SetUp() override { InitAudio(); }
    void TearDown() override
    {
        Mirel::Sound::DisposeAllChannels();
        ShutdownAudio();
    }

    // ASSERT_EQ compiles only in a function returning void, and a failure leaves just this helper,
    // so the calling test carries on.
    static void Do(SndChannelPtr chan, uint16_t cmd, int16_t param1 = 0, intptr_t param2 = 0)
    {
        SndCommand command{cmd, param1, param2};
        ASSERT_EQ(SndDoImmediate(chan, &command), noErr);
    }
};

TEST_F(SoundManagerDevice, SynchronousFilePlayReturnsAfterTheSoundEnds)
{
    auto path = Root() / "sync" / "Short.aiff";
    WriteAIFF16(path, Ramp(2205, 3), 1);  // 50 ms
    int16_t ref = OpenHostFile(path);
    SndChannelPtr chan = nullptr;
    ASSERT_EQ(SndNewChannel(&chan, sampledSynth, initStereo, nullptr), noErr);
    gDeviceCompletions = 0;
    // The last argument, false, asks for synchronous play, so the checks below need no delay or
    // polling.
    ASSERT_EQ(SndStartFilePlay(chan, ref, 0, 0, nullptr, nullptr, CountDeviceCompletion, false), noErr);
    EXPECT_EQ(chan->voice->source.GetState(), cmixer::CM_STATE_STOPPED);
    EXPECT_EQ(chan->voice->source.GetFrameCount(), 0);  // reset after the wait
    EXPECT_EQ(gDeviceCompletions.load(), 1);
    FSClose(ref);
}

TEST_F(SoundManagerDevice, CommandsDuringPlayback)
{
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int16_t(i * 97);
    const auto mono = ExtendedHeader(samples, 1);
    const auto stereo = ExtendedHeader(samples, 2);
    auto path = Root() / "busy" / "Music.aiff";
    WriteAIFF16(path, samples, 2, 22050.0);
    int16_t ref = OpenHostFile(path);

    constexpr int kChannels = 6;
    SndChannelPtr chans[kChannels] = {};
    // The bitwise or binds tighter than the conditional: odd channels get initStereo, even ones
    // initMono together with initNoInterp.
    for (int i = 0; i < kChannels; i++)
        ASSERT_EQ(SndNewChannel(&chans[i], sampledSynth, i % 2 ? initStereo : initMono | initNoInterp, nullptr), noErr);
    gDeviceCompletions = 0;

    for (int round = 0; round < 150; round++) {
        for (int i = 0; i < kChannels; i++) {
            SndChannelPtr c = chans[i];
            // Each channel walks through the ten cases in order, one step ahead of the channel
            // before it. In round 7, channels 0 to 5 take cases 7, 8, 9, 0, 1 and 2.
            switch ((round + i) % 10) {
            case 0: Do(c, bufferCmd, 0, reinterpret_cast<intptr_t>((i % 2 ? stereo : mono).data())); break;
            case 1: Do(c, ampCmd, int16_t(round * 7 % 700)); break;
            // Left volume sits in the low 16 bits and right in the high 16. Round 2 on channel 0
            // gives 26 left and 58 right.
            case 2: Do(c, volumeCmd, 0, intptr_t((round * 13 % 300) | ((round * 29 % 300) << 16))); break;
            case 3: Do(c, freqCmd, 0, 40 + round % 50); break;
            case 4: Do(c, rateCmd, 0, 0x8000 + round * 300); break;
            case 5: Do(c, pauseExtCmd); break;
            case 6: Do(c, resumeExtCmd); break;
            case 7: Do(c, loopExtCmd, int16_t(round % 2)); break;
            case 8: Do(c, quietCmd); break;
            case 9:
                // Channel 0 starts the file in round 9 and again every ten rounds, whatever it is
                // playing by then; the other channels toggle pause instead.
                if (i == 0)
                    ASSERT_EQ(SndStartFilePlay(c, ref, 0, 0, nullptr, nullptr, CountDeviceCompletion, true), noErr);
                else
                    SndPauseFilePlay(c);
                break;
            }
            SCStatus status;
            ASSERT_EQ(SndChannelStatus(c, sizeof status, &status), noErr);
        }
        if (round % 50 == 0) {
            int32_t level;
            GetDefaultOutputVolume(&level);
            SetDefaultOutputVolume(round % 100 == 0 ? 0x0080 : 0x0100);
        }
        SDL_Delay(1);
    }
    SndDisposeChannel(chans[3], true);
    // This has to happen before the body ends, not just in TearDown: bufferCmd plays straight from
    // the caller's memory, and the mono and stereo headers are locals.
    Mirel::Sound::DisposeAllChannels();
    EXPECT_EQ(cmixer::GetSourceCount(), 0u);
    FSClose(ref);
}

}  // namespace
