// Decoding speed of our IMA4, MACE 3:1 and G.711 decoders against libavcodec's on the
// same bytes, both in this process, in MB/s of 16-bit output.
#include "LibavDecoder.h"

#include "toolbox/Codec.h"
#include "writers/AudioEncoders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 2;
constexpr int kSampleRate = 44100;
constexpr size_t kFrames = size_t(60 * kSampleRate);  // one minute of stereo

struct CodecData {
    std::string ima4;  // encoded sound data
    std::string mace;
    std::string ulaw;
    std::string alaw;
    uint32_t ima4Packets = 0;
    uint32_t macePackets = 0;

    CodecData()
    {
        std::vector<int16_t> pcm;
        pcm.reserve(kFrames * kChannels);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> noise(-300, 300);
        for (size_t i = 0; i < kFrames; i++) {
            double t = double(i) / kSampleRate;
            pcm.push_back(int16_t(9000 * std::sin(2 * M_PI * 440 * t) + noise(rng)));
            pcm.push_back(int16_t(7000 * std::sin(2 * M_PI * 660 * t) + 3000 * std::sin(2 * M_PI * 97 * t)));
        }
        ima4 = AudioEncoders::EncodeIMA4(pcm, kChannels);
        ima4Packets = AudioEncoders::IMA4PacketCount(kFrames);
        ulaw = AudioEncoders::EncodeULaw(pcm);
        alaw = AudioEncoders::EncodeALaw(pcm);

        // MACE has no encoder here; any bytes are valid MACE 3:1 data.
        macePackets = uint32_t(kFrames / 6);
        mace.resize(size_t(macePackets) * 2 * kChannels);
        for (char& c : mace)
            c = char(rng());
    }
};

CodecData& Data()
{
    static CodecData data;
    return data;
}

void DecodeWithOurs(benchmark::State& state, OSType type, const std::string& input, size_t outputBytes)
{
    auto codec = Mirel::Sound::GetCodec(type);
    std::vector<uint8_t> output(outputBytes);
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    for (auto _ : state) {
        codec->Decode(kChannels, in, output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes));
}

// libavcodec gets the data in packets of `packetBytes` (whole blocks), as a demuxer
// would hand them over.
void DecodeWithLibav(benchmark::State& state, AVCodecID id, int blockAlign, const std::string& input,
                     size_t packetBytes, size_t expectedFrames)
{
    LibavDecoder decoder(id, kChannels, kSampleRate, blockAlign);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    for (auto _ : state) {
        int64_t frames = 0;
        for (size_t at = 0; at < input.size(); at += packetBytes)
            frames += decoder.Decode(bytes + at, std::min(packetBytes, input.size() - at));
        if (size_t(frames) != expectedFrames) {
            state.SkipWithError("libavcodec did not decode every frame");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(expectedFrames * kChannels * 2));
}

constexpr size_t kPacketBlocks = 1024;

void BM_IMA4Decode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("ima4"), d.ima4, size_t(d.ima4Packets) * 64 * kChannels * 2);
}

void BM_LibavIMA4Decode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithLibav(state, AV_CODEC_ID_ADPCM_IMA_QT, 34 * kChannels, d.ima4, kPacketBlocks * 34 * kChannels,
                    size_t(d.ima4Packets) * 64);
}

void BM_MACEDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("MAC3"), d.mace, size_t(d.macePackets) * 6 * kChannels * 2);
}

void BM_LibavMACEDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithLibav(state, AV_CODEC_ID_MACE3, 2 * kChannels, d.mace, kPacketBlocks * 2 * kChannels,
                    size_t(d.macePackets) * 6);
}

void BM_ULawDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("ulaw"), d.ulaw, d.ulaw.size() * 2);
}

void BM_LibavULawDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithLibav(state, AV_CODEC_ID_PCM_MULAW, kChannels, d.ulaw, kPacketBlocks * 64 * kChannels, kFrames);
}

void BM_ALawDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("alaw"), d.alaw, d.alaw.size() * 2);
}

void BM_LibavALawDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithLibav(state, AV_CODEC_ID_PCM_ALAW, kChannels, d.alaw, kPacketBlocks * 64 * kChannels, kFrames);
}

}  // namespace

BENCHMARK(BM_IMA4Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavIMA4Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MACEDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavMACEDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ULawDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavULawDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ALawDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibavALawDecode)->Unit(benchmark::kMillisecond);
