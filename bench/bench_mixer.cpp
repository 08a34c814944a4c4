// Mixing cost: 14 channels of resampled, interpolated sound pulled through the mixer,
// reported as the real-time factor (seconds of audio mixed per second of CPU).
#include "toolbox/cmixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void BM_Mix14InterpolatedChannels(benchmark::State& state)
{
    constexpr int kChannels = 14;
    constexpr int kDeviceRate = 44100;
    constexpr int kFramesPerCallback = 1024;
    cmixer::InitMixer(kDeviceRate);

    // Two seconds of a 16-bit sine at 22050 Hz per channel, looping, each at its own
    // pitch so that every channel resamples.
    std::vector<std::vector<uint8_t>> pcm(kChannels);
    std::vector<std::unique_ptr<cmixer::WavStream>> sources;
    for (int c = 0; c < kChannels; c++) {
        auto& bytes = pcm[size_t(c)];
        const int frames = 44100;
        bytes.resize(size_t(frames) * 2);
        for (int i = 0; i < frames; i++) {
            auto v = int16_t(8000 * std::sin(i * 0.05 * (c + 1)));
            bytes[size_t(2 * i)] = uint8_t(uint16_t(v) & 0xFF);
            bytes[size_t(2 * i + 1)] = uint8_t(uint16_t(v) >> 8);
        }
        auto s = std::make_unique<cmixer::WavStream>();
        s->Init(22050, 16, 1, false, bytes.data(), bytes.size());
        s->SetInterpolation(true);
        s->SetLoop(true);
        s->SetPitch(0.75 + 0.05 * c);
        s->SetPan((c - 7) / 7.0);
        s->Play();
        sources.push_back(std::move(s));
    }

    std::vector<int16_t> out(kFramesPerCallback * 2);
    for (auto _ : state) {
        cmixer::MixInto(out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }

    // Audio seconds per iteration, divided by CPU seconds per iteration.
    state.counters["realtime_factor"] = benchmark::Counter(
        double(kFramesPerCallback) / kDeviceRate, benchmark::Counter::kIsIterationInvariantRate);

    for (auto& s : sources)
        s->RemoveFromMixer();
    cmixer::ShutdownMixer();
}
BENCHMARK(BM_Mix14InterpolatedChannels);

}  // namespace
