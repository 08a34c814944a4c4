// Real playback on SDL's dummy device (SDL_AUDIODRIVER=dummy): the audio thread
// mixes while the main thread changes parameters and starts and stops sources.
// The thread sanitizer build runs these to check the mixer's locking.
#include "toolbox/cmixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace cmixer;

namespace {

// Waits (polling) until pred holds; false after a generous bound.
template <class Pred>
bool WaitFor(Pred pred)
{
    // 1000 tries of 10 ms bound the wait at about ten seconds; the check after the loop covers the
    // last delay.
    for (int i = 0; i < 1000; i++) {
        if (pred())
            return true;
        SDL_Delay(10);
    }
    return pred();
}

// Opens the device before a test body and closes it after, so InitAudio called inside a test is a
// second start.
class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override { InitAudio(); }
    void TearDown() override { ShutdownAudio(); }
};

TEST_F(AudioDevice, StartsOnceWithMasterGainHalf)
{
    EXPECT_DOUBLE_EQ(GetMasterGain(), 0.5);
    EXPECT_GT(GetMixerSampleRate(), 0);
    try {
        InitAudio();
        FAIL() << "a second start must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SDL audio subsystem already inited");
    }
}

TEST_F(AudioDevice, NonLoopingSoundCompletesOnTheAudioThread)
{
    // 2000 mono frames, about 45 ms at 44100 Hz. The buffer is declared before the stream and so
    // outlives it.
    std::vector<uint8_t> pcm(2000 * 2, 0x10);
    WavStream s;
    s.Init(44100, 16, 1, false, pcm.data(), pcm.size());
    // Atomic because the completion callback writes them on the audio thread while this thread
    // reads them.
    std::atomic<int> completions{0};
    std::atomic<bool> onMainThread{false};
    const SDL_threadID mainThread = SDL_ThreadID();
    s.SetOnComplete([&] {
        completions++;
        if (SDL_ThreadID() == mainThread)
            onMainThread = true;
    });
    s.Play();
    ASSERT_TRUE(WaitFor([&] { return s.GetState() == CM_STATE_STOPPED; }));
    // Being stopped and having left the mixer are waited for separately; the count is read after
    // both.
    ASSERT_TRUE(WaitFor([&] { return !s.IsInMixer(); }));
    EXPECT_EQ(completions.load(), 1);
    EXPECT_FALSE(onMainThread.load());
}

TEST_F(AudioDevice, MainThreadCommandsDuringPlayback)
{
    constexpr int kSources = 14;
    std::vector<uint8_t> pcm(22050 * 2);
    for (size_t i = 0; i < pcm.size(); i++)
        pcm[i] = uint8_t(i * 7);
    std::vector<std::unique_ptr<WavStream>> sources;
    std::atomic<int> completions{0};
    for (int i = 0; i < kSources; i++) {
        auto s = std::make_unique<WavStream>();
        // The index varies the format: odd sources are stereo, every third is big-endian, and the
        // data length is the whole, half or a third of the buffer.
        s->Init(22050, 16, i % 2 + 1, i % 3 == 0, pcm.data(), pcm.size() / size_t(i % 3 + 1));
        s->SetInterpolation(i % 2 == 0);
        s->SetLoop(i % 4 != 0);
        s->SetOnComplete([&completions] { completions++; });
        s->Play();
        sources.push_back(std::move(s));
    }

    // Each round touches every source with one of the main-thread operations, and
    // leaves the audio thread time to mix between rounds.
    for (int round = 0; round < 200; round++) {
        for (int i = 0; i < kSources; i++) {
            WavStream& s = *sources[size_t(i)];
            // Neighbouring sources get different operations in a round, and a source moves on to
            // the next operation in the following round. With 14 sources and nine cases, a round
            // runs each operation at least once.
            switch ((round + i) % 9) {
            case 0: s.SetGain((round % 5) * 0.5); break;
            case 1: s.SetPan(((round % 21) - 10) / 10.0); break;
            // Pitch runs from 0 to 2.4, so the zero pitch case is mixed too.
            case 2: s.SetPitch((round % 7) * 0.4); break;
            case 3: s.Stop(); break;
            case 4: s.Play(); break;
            case 5: s.Pause(); break;
            case 6: s.TogglePause(); break;
            case 7: s.SetLoop(round % 2 == 0); s.SetInterpolation(round % 3 == 0); break;
            case 8: s.RemoveFromMixer(); s.Play(); break;
            }
        }
        SetMasterGain((round % 4) * 0.3);
        (void)sources[size_t(round % kSources)]->GetPosition();
        SDL_Delay(1);
    }

    for (auto& s : sources)
        s->Play();
    // Makes sure the removals below start with sources in the mixer.
    ASSERT_TRUE(WaitFor([] { return GetSourceCount() > 0; }));
    // The callbacks refer to completions, which is declared after sources and so destroyed before
    // them. The sources must be out of the mixer before this scope ends.
    for (auto& s : sources) {
        s->Stop();
        s->RemoveFromMixer();
    }
    EXPECT_EQ(GetSourceCount(), 0u);
}

}  // namespace
