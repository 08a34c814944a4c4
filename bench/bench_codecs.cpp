// Decoding speed of the IMA4 and MACE 3:1 decoders, and of ffmpeg decoding the same
// files (as a separate process writing raw PCM to a pipe), in MB/s of 16-bit output.
#include "toolbox/Codec.h"
#include "writers/AIFFWriter.h"
#include "writers/AudioEncoders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 2;
constexpr double kSampleRate = 44100;
constexpr size_t kFrames = size_t(60 * kSampleRate);  // one minute of stereo

struct CodecData {
    std::string ima4;  // encoded sound data
    std::string mace;
    uint32_t ima4Packets = 0;
    uint32_t macePackets = 0;
    fs::path folder;
    fs::path ima4File;
    fs::path maceFile;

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

        // MACE has no encoder here; any bytes are valid MACE 3:1 data.
        macePackets = uint32_t(kFrames / 6);
        mace.resize(size_t(macePackets) * 2 * kChannels);
        for (char& c : mace)
            c = char(rng());

        std::string pattern = (fs::temp_directory_path() / "gorvalix-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
        ima4File = folder / "ima4.aifc";
        maceFile = folder / "mace.aifc";
        Write(ima4File, FOUR_CC("ima4"), ima4, ima4Packets);
        Write(maceFile, FOUR_CC("MAC3"), mace, macePackets);
    }

    ~CodecData()
    {
        std::error_code ec;
        if (!folder.empty())
            fs::remove_all(folder, ec);
    }

    static void Write(const fs::path& path, OSType type, const std::string& data, uint32_t packets)
    {
        AIFFWriter::Container c;
        c.compressionType = type;
        c.channels = kChannels;
        c.numSampleFrames = packets;
        c.sampleRate = kSampleRate;
        c.soundData = data;
        std::string bytes = AIFFWriter::WriteAIFFContainer(c);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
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
    state.counters["input_MB"] = double(input.size()) / 1e6;
}

void DecodeWithFFmpeg(benchmark::State& state, const fs::path& file, size_t expectedBytes)
{
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -i '" + file.string() + "' -f s16le -";
    std::vector<char> buffer(1 << 16);
    size_t total = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("popen failed");
            return;
        }
        total = 0;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            total += n;
        if (pclose(pipe) != 0 || total != expectedBytes) {
            state.SkipWithError("ffmpeg did not decode the whole file");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}

void BM_IMA4Decode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("ima4"), d.ima4, size_t(d.ima4Packets) * 64 * kChannels * 2);
}

void BM_MACEDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithOurs(state, FOUR_CC("MAC3"), d.mace, size_t(d.macePackets) * 6 * kChannels * 2);
}

// ffmpeg's figures include starting the process and reading the file; with a minute
// of stereo sound the start-up is a small part of the time. All figures are wall-clock
// time, since ffmpeg works in a child process.
void BM_FFmpegIMA4Decode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithFFmpeg(state, d.ima4File, size_t(d.ima4Packets) * 64 * kChannels * 2);
}

void BM_FFmpegMACEDecode(benchmark::State& state)
{
    auto& d = Data();
    DecodeWithFFmpeg(state, d.maceFile, size_t(d.macePackets) * 6 * kChannels * 2);
}

}  // namespace

BENCHMARK(BM_IMA4Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MACEDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFmpegIMA4Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FFmpegMACEDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
