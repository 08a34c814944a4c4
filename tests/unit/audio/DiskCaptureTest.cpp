// End to end through the real device path: a child process plays an effect on SDL's
// "disk" audio driver, which writes every mixed buffer to a file; the parent finds the
// effect in the capture, scaled by the volume and the master gain.
#include "AudioTestSupport.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "toolbox/cmixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using namespace AudioTest;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 4410;  // 0.1 s

int16_t EffectSample(int i)
{
    return int16_t(1000 + (i * 37) % 20000);
}

// Child process: plays the Select effect through the device, then closes it.
[[noreturn]] void PlayIntoCapture(const fs::path& dataFolder, const fs::path& capture)
{
    int code = 0;
    try {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
        InitAudio();
        InitSoundChannels();
        gDataSpec = Mirel::Files::HostPathToFSSpec(dataFolder / "Skeletons");
        LoadSoundEffect(kEffect_Select);
        int16_t channel = PlayEffect(kEffect_Select);
        if (channel < 0)
            code = 2;
        for (int i = 0; i < 500 && GetEffectChannel(channel)->voice->source.GetState() != cmixer::CM_STATE_STOPPED; i++)
            SDL_Delay(10);
        SDL_Delay(100);  // a few silent buffers after the end
        StopAllEffects();
        DisposeAllSoundEffects();
        Mirel::Sound::DisposeAllChannels();
        ShutdownAudio();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capture child: %s\n", e.what());
        code = 3;
    }
    std::fflush(nullptr);
    _exit(code);
}

TEST(DiskCapture, EffectReachesTheDeviceScaledByMasterGain)
{
    TestSupport::TempDir temp;
    const fs::path data = temp / "Data";
    fs::create_directories(data / "Skeletons");
    std::vector<int16_t> effect(kFrames);
    for (int i = 0; i < kFrames; i++)
        effect[size_t(i)] = EffectSample(i);
    WriteAIFF16(data / "Audio" / "SoundBank" / "Select.aiff", effect, 1);
    const fs::path capture = temp / "capture.raw";

    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        PlayIntoCapture(data, capture);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string bytes = TestSupport::ReadFile(capture);
    ASSERT_EQ(bytes.size() % 4, 0u);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), bytes.size());

    size_t onset = 0;
    while (onset < samples.size() && samples[onset] == 0)
        onset++;
    ASSERT_EQ(onset % 2, 0u) << "the effect must start on a left sample";
    const size_t onsetFrame = onset / 2;
    ASSERT_GE(samples.size() / 2, onsetFrame + kFrames + 1) << "capture too short";

    for (int i = 0; i < kFrames; i++) {
        // Volume 255 is gain 4080/4096, then the master gain of 0.5.
        const int32_t mixed = (EffectSample(i) * 4080) >> 12;
        const int16_t expected = int16_t((2048 * mixed) >> 12);
        ASSERT_EQ(samples[2 * (onsetFrame + size_t(i))], expected) << i;
        ASSERT_EQ(samples[2 * (onsetFrame + size_t(i)) + 1], expected) << i;
    }
    EXPECT_EQ(samples[2 * (onsetFrame + kFrames)], 0);
}

}  // namespace
