// Shared by the audio suites: a scratch working folder with the file layer up, the
// note table, byte builders for sound headers and AIFF files on disk.
#pragma once

#include "TestSupport.h"

#include "toolbox/Files.h"
#include "toolbox/SoundManager.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace AudioTest {

// The folder all audio suites work in (the working directory of the process).
const std::filesystem::path& Root();

// Sound header bytes with the samples after them, as the Sound Manager reads them in
// memory. Standard: 8-bit unsigned mono. Extended: 8- or 16-bit big-endian PCM.
struct HeaderParams {
    uint32_t rate = 44100u << 16;  // unsigned 16.16
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint8_t baseNote = 60;
};
std::vector<uint8_t> StandardHeader(const std::vector<uint8_t>& samples, const HeaderParams& params = {});
std::vector<uint8_t> ExtendedHeader(const std::vector<int16_t>& samples, int channels, int bits = 16,
                                    const HeaderParams& params = {});
// Compressed header around already encoded bytes.
std::vector<uint8_t> CompressedHeader(OSType format, const std::vector<uint8_t>& data, int channels,
                                      uint32_t packetsPerChannel, const HeaderParams& params = {});

// A mono 16-bit ramp: frame i holds i * scale.
std::vector<int16_t> Ramp(size_t frames, int scale = 1);

// Writes a 16-bit AIFF file.
void WriteAIFF16(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels,
                 double rate = 44100.0);

// Pulls the given number of stereo frames from the mixer.
std::vector<int16_t> Mix(int frames);

// An open data fork of a host file (closed by the caller).
int16_t OpenHostFile(const std::filesystem::path& path);

}  // namespace AudioTest
