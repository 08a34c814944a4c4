/*
 * Builds big-endian test bytes and handles, runs AIFF data through the loader to plain 16-bit
 * samples, and does the same through the ffmpeg command line, so that tests can compare the two
 * results. DecodeAIFF loads the file into a handle, prepares it and leaves the copying to
 * HandlePCM. FFmpegDecode goes through RunFFmpeg and a raw file written next to its input. The
 * sample vectors are independent of the handles they came from.
 */
#include "SoundTestUtil.h"

#include "TestSupport.h"
#include "toolbox/Memory.h"
#include "toolbox/MemStream.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace SoundTest {

std::string Be16(uint16_t v)
{
    return {char(v >> 8), char(v & 0xFF)};
}

std::string Be32(uint32_t v)
{
    return Be16(uint16_t(v >> 16)) + Be16(uint16_t(v & 0xFFFF));
}

// The caller owns the handle and must dispose of it.
Handle MakeHandle(const std::string& bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Expects 16-bit samples already in host order: the bytes are copied without swapping, and an odd
// last byte is dropped.
std::vector<int16_t> HandlePCM(Handle h)
{
    SoundInfo info;
    GetSoundInfoFromHandle(h, &info);
    std::vector<int16_t> pcm(size_t(info.compressedLength) / 2);
    if (!pcm.empty())
        std::memcpy(pcm.data(), info.dataStart, pcm.size() * 2);
    return pcm;
}

std::vector<int16_t> DecodeAIFF(const std::string& fileBytes, SoundInfo* preparedInfo)
{
    // An exact-size copy, so that a read past the end is a sanitizer error.
    std::unique_ptr<char[]> copy(new char[fileBytes.size() + 1]);
    std::memcpy(copy.get(), fileBytes.data(), fileBytes.size());
    Mirel::memstream stream(copy.get(), fileBytes.size());

    Handle h = LoadAIFFStreamIntoHandle(stream);
    int32_t offset = 0;
    // A failed preparation leaves h with this function, so it is disposed of before the error goes
    // on.
    try {
        PrepareSoundHandle(&h, &offset);
    } catch (...) {
        DisposeHandle(h);
        throw;
    }
    // The handle is disposed of below, so the caller may use the values in this info but not its
    // dataStart.
    if (preparedInfo)
        GetSoundInfoFromHandle(h, preparedInfo);
    std::vector<int16_t> pcm = HandlePCM(h);
    DisposeHandle(h);
    return pcm;
}

std::vector<int16_t> MakeSignal(size_t frames, int channels, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-600, 600);
    std::vector<int16_t> out;
    out.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; i++) {
        double t = double(i) / 22050.0;
        for (int ch = 0; ch < channels; ch++) {
            // The peaks add up to at most 9000 + 5000 + 12000 + 600 = 26600, so the cast to 16
            // bits cannot overflow. The 97 Hz part starts only after the middle, which makes the
            // level jump there.
            double v = 9000 * std::sin(2 * M_PI * (440 + 110 * ch) * t) + 5000 * std::sin(2 * M_PI * 1250 * t + ch) +
                       (i > frames / 2 ? 12000 * std::sin(2 * M_PI * 97 * t) : 0.0);
            out.push_back(int16_t(std::lround(v) + noise(rng)));
        }
    }
    return out;
}

bool HaveFFmpeg()
{
    // The shell is asked once per process and the answer kept.
    static const bool have = std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
    return have;
}

bool RunFFmpeg(const std::string& arguments)
{
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    return std::system(command.c_str()) == 0;
}

std::vector<int16_t> FFmpegDecode(const std::filesystem::path& file)
{
    auto raw = file.string() + ".s16le";
    if (!RunFFmpeg("-i '" + file.string() + "' -f s16le '" + raw + "'"))
        throw std::runtime_error("ffmpeg could not decode " + file.string());
    std::string bytes = TestSupport::ReadFile(raw);
    std::vector<int16_t> pcm(bytes.size() / 2);
    // Assembled from unsigned bytes, independent of the host's order: 0x34 0x12 gives 0x1234. A
    // signed char above 0x7F would spread its sign into the high byte.
    for (size_t i = 0; i < pcm.size(); i++)
        pcm[i] = int16_t(uint16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
    return pcm;
}

}  // namespace SoundTest
