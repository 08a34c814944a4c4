// Cinepak: our decoder against libavcodec's on the same frames in the same run (the
// ratio counter is libavcodec's time over ours: 1 or more means ours is at least as
// fast), and the speed of our encoder, at 320 x 240.
#include "LibavDecoder.h"

#include "toolbox/Cinepak.h"
#include "writers/CinepakEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kWidth = 320;
constexpr uint16_t kHeight = 240;
constexpr int kFrames = 60;  // 4 s at 15 fps, a key frame every 15

// A drawn picture that changes from frame to frame: a gradient, growing rings, a ball.
std::vector<uint8_t> Picture(int n)
{
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + size_t(x)) * 3];
            double ring = std::fmod(std::hypot(x - 160.0, y - 120.0) - n * 2.0, 40.0);
            bool inRing = ring >= 0 && ring < 6;
            bool inBall = std::hypot(x - 60.0 - n * 3, y - 80.0) < 24;
            p[0] = uint8_t(inBall ? 240 : inRing ? 250 : 20 + y / 4);
            p[1] = uint8_t(inBall ? 240 : inRing ? 180 : 30 + y / 6);
            p[2] = uint8_t(inBall ? 200 : inRing ? 60 : 120 - y / 4);
        }
    }
    return rgb;
}

const std::vector<std::string>& Frames()
{
    static const std::vector<std::string> frames = [] {
        CinepakEncoder::Encoder encoder(kWidth, kHeight);
        std::vector<std::string> out;
        for (int i = 0; i < kFrames; i++) {
            std::vector<uint8_t> picture = Picture(i);
            out.push_back(encoder.EncodeFrame(picture.data()));
        }
        return out;
    }();
    return frames;
}

void DecodeAllOurs(CinepakDecoder& decoder)
{
    for (const std::string& f : Frames())
        decoder.DecodeFrame(reinterpret_cast<const uint8_t*>(f.data()), f.size());
    benchmark::DoNotOptimize(decoder.frame.get());
}

void DecodeAllLibav(LibavDecoder& decoder)
{
    for (const std::string& f : Frames())
        decoder.Decode(reinterpret_cast<const uint8_t*>(f.data()), f.size());
    decoder.Flush();
}

void BM_CinepakDecode(benchmark::State& state)
{
    Frames();
    CinepakDecoder decoder(kWidth, kHeight);
    for (auto _ : state)
        DecodeAllOurs(decoder);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_LibavCinepakDecode(benchmark::State& state)
{
    Frames();
    LibavDecoder decoder(AV_CODEC_ID_CINEPAK, 0, 0, 0, kWidth, kHeight);
    for (auto _ : state)
        DecodeAllLibav(decoder);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// This thread's processor time in milliseconds: a shared machine's load does not
// count against either decoder.
double ThreadMilliseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Both decoders in turn within each iteration, the median of each reported.
void BM_CinepakDecodeRatio(benchmark::State& state)
{
    Frames();
    CinepakDecoder ours(kWidth, kHeight);
    LibavDecoder theirs(AV_CODEC_ID_CINEPAK, 0, 0, 0, kWidth, kHeight);
    std::vector<double> oursTimes, theirTimes;
    for (auto _ : state) {
        double t0 = ThreadMilliseconds();
        DecodeAllOurs(ours);
        double t1 = ThreadMilliseconds();
        DecodeAllLibav(theirs);
        double t2 = ThreadMilliseconds();
        oursTimes.push_back(t1 - t0);
        theirTimes.push_back(t2 - t1);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!oursTimes.empty()) {
        state.counters["ours_ms"] = median(oursTimes);
        state.counters["libav_ms"] = median(theirTimes);
        state.counters["libav_over_ours"] = median(theirTimes) / median(oursTimes);
    }
}

void BM_CinepakEncode(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 15; i++)
        pictures.push_back(Picture(i));
    for (auto _ : state) {
        CinepakEncoder::Encoder encoder(kWidth, kHeight);
        size_t bytes = 0;
        for (const auto& p : pictures)
            bytes += encoder.EncodeFrame(p.data()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pictures.size()));
}

}  // namespace

BENCHMARK(BM_CinepakDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavCinepakDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CinepakDecodeRatio)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CinepakEncode)->Unit(benchmark::kMillisecond)->Iterations(3);
