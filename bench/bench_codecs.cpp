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

// Synthesises a minute of stereo sound, encodes it (MACE gets random bytes instead) and times two
// decoders over the result. Data() builds the encoded strings on first use, and each Format names
// the string it decodes and the block sizes from which DecodedFrames works out the output length.
// BM_OursDecode passes the whole stream in one call, while BM_LibavDecode feeds it packet by
// packet through LibavDecoder. Both report bytes of 16-bit output, so their rates compare
// directly.
constexpr int kChannels = 2;
constexpr int kSampleRate = 44100;
constexpr size_t kFrames = size_t(60 * kSampleRate);  // one minute of stereo

struct CodecData {
    std::string ima4;  // encoded sound data
    std::string mace;
    std::string ulaw;
    std::string alaw;

    CodecData()
    {
        std::vector<int16_t> pcm;
        pcm.reserve(kFrames * kChannels);
        // The fixed seed repeats the same noise and MACE bytes on every run of a build.
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> noise(-300, 300);
        for (size_t i = 0; i < kFrames; i++) {
            double t = double(i) / kSampleRate;
            // The left channel peaks at 9300 and the right at 10000, so neither cast to 16 bits
            // can overflow.
            pcm.push_back(int16_t(9000 * std::sin(2 * M_PI * 440 * t) + noise(rng)));
            pcm.push_back(int16_t(7000 * std::sin(2 * M_PI * 660 * t) + 3000 * std::sin(2 * M_PI * 97 * t)));
        }
        ima4 = AudioEncoders::EncodeIMA4(pcm, kChannels);
        ulaw = AudioEncoders::EncodeULaw(pcm);
        alaw = AudioEncoders::EncodeALaw(pcm);

        // MACE has no encoder here; any bytes are valid MACE 3:1 data.
        mace.resize(kFrames / 6 * 2 * kChannels);
        for (char& c : mace)
            c = char(rng());
    }
};

CodecData& Data()
{
    static CodecData data;
    return data;
}

// A stored format: blocks of `blockBytes` per channel decode to `samplesPerBlock` frames.
struct Format {
    OSType type;
    AVCodecID libavID;
    int blockBytes;
    int samplesPerBlock;
    // A pointer to member rather than to the string itself, so the constants below can be
    // initialised without encoding anything.
    std::string CodecData::*data;
};

const Format kIMA4{FOUR_CC("ima4"), AV_CODEC_ID_ADPCM_IMA_QT, 34, 64, &CodecData::ima4};
const Format kMACE{FOUR_CC("MAC3"), AV_CODEC_ID_MACE3, 2, 6, &CodecData::mace};
const Format kULaw{FOUR_CC("ulaw"), AV_CODEC_ID_PCM_MULAW, 1, 1, &CodecData::ulaw};
const Format kALaw{FOUR_CC("alaw"), AV_CODEC_ID_PCM_ALAW, 1, 1, &CodecData::alaw};

size_t DecodedFrames(const Format& f)
{
    // Integer division counts whole blocks only. For MACE, 1,764,000 bytes / 4 bytes per stereo
    // block * 6 gives 2,646,000 frames.
    return (Data().*f.data).size() / size_t(f.blockBytes * kChannels) * size_t(f.samplesPerBlock);
}

void BM_OursDecode(benchmark::State& state, const Format& f)
{
    // The first call to Data() does the encoding, here and in BM_LibavDecode before the timed
    // loop.
    const std::string& input = Data().*f.data;
    auto codec = Mirel::Sound::GetCodec(f.type);
    const size_t outputBytes = DecodedFrames(f) * kChannels * 2;
    std::vector<uint8_t> output(outputBytes);
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    for (auto _ : state) {
        codec->Decode(kChannels, in, output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes));
}

// libavcodec gets the data in packets of 1024 blocks, as a demuxer would hand them over.
void BM_LibavDecode(benchmark::State& state, const Format& f)
{
    const std::string& input = Data().*f.data;
    const int blockAlign = f.blockBytes * kChannels;
    // One-byte formats get 64 times as many blocks, or their packets would hold just 2,048 bytes.
    // They come to 131,072 bytes, against 69,632 for IMA4.
    const size_t packetBytes = 1024 * size_t(blockAlign) * (f.blockBytes == 1 ? 64 : 1);
    const size_t expectedFrames = DecodedFrames(f);
    LibavDecoder decoder(f.libavID, kChannels, kSampleRate, blockAlign);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    for (auto _ : state) {
        int64_t frames = 0;
        for (size_t at = 0; at < input.size(); at += packetBytes)
            frames += decoder.Decode(bytes + at, std::min(packetBytes, input.size() - at));
        // Fewer or more frames than expected would make the rate meaningless, so the run ends with
        // an error and reports no throughput.
        if (size_t(frames) != expectedFrames) {
            state.SkipWithError("libavcodec did not decode every frame");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(expectedFrames * kChannels * 2));
}

}  // namespace

BENCHMARK_CAPTURE(BM_OursDecode, IMA4, kIMA4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibavDecode, IMA4, kIMA4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OursDecode, MACE, kMACE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibavDecode, MACE, kMACE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OursDecode, ULaw, kULaw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibavDecode, ULaw, kULaw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OursDecode, ALaw, kALaw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibavDecode, ALaw, kALaw)->Unit(benchmark::kMillisecond);
