// Helpers of the sound suites: byte builders, running sounds through the loader, ffmpeg.
#pragma once

#include "toolbox/MacTypes.h"
#include "toolbox/SoundFormats.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SoundTest {

std::string Be16(uint16_t v);
std::string Be32(uint32_t v);

// A handle holding a copy of the bytes (exactly that many, so that sanitizers see any
// read past the end).
Handle MakeHandle(const std::string& bytes);

// The bytes of a handle's data area after the internal header, as 16-bit samples.
std::vector<int16_t> HandlePCM(Handle h);

// Loads an AIFF file from memory, prepares it for playing and returns its info and
// host-order 16-bit PCM. Throws what the loader throws.
std::vector<int16_t> DecodeAIFF(const std::string& fileBytes, SoundInfo* preparedInfo = nullptr);

// Interleaved test signal: a few sines and a little noise, different per channel.
std::vector<int16_t> MakeSignal(size_t frames, int channels, uint32_t seed = 1);

bool HaveFFmpeg();
// Runs ffmpeg with the given arguments (quiet, no stdin); true on success.
bool RunFFmpeg(const std::string& arguments);
// Decodes a file with ffmpeg to signed 16-bit little-endian interleaved samples.
std::vector<int16_t> FFmpegDecode(const std::filesystem::path& file);

}  // namespace SoundTest

#define SKIP_WITHOUT_FFMPEG()                                                    \
    do {                                                                         \
        if (!SoundTest::HaveFFmpeg())                                            \
            GTEST_SKIP() << "ffmpeg is not installed; cross-check skipped";      \
    } while (0)
