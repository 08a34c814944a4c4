// Writer of AIFF and AIFF-C sound files: uncompressed ('NONE', 'twos', 'sowt') and
// compressed ('ima4', 'ulaw', 'alaw') data, markers (MARK), instrument loops (INST).
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AIFFWriter {

// Sound::format value for a classic (not AIFF-C) AIFF file of big-endian PCM.
constexpr OSType kPlainAIFF = 0;

struct Marker {
    uint16_t id = 1;
    uint32_t position = 0;  // frame
    std::string name;
};

struct Loop {
    int16_t playMode = 0;  // 0 none, 1 forward, 2 forward/backward
    uint16_t beginMarker = 0;
    uint16_t endMarker = 0;
};

struct Instrument {
    int8_t baseNote = 60;
    int8_t detune = 0;
    int8_t lowNote = 0;
    int8_t highNote = 127;
    int8_t lowVelocity = 1;
    int8_t highVelocity = 127;
    int16_t gain = 0;
    Loop sustainLoop;
    Loop releaseLoop;
};

// A sound given as 16-bit PCM, encoded on writing.
struct Sound {
    OSType format = kPlainAIFF;  // kPlainAIFF, 'NONE', 'twos', 'sowt', 'ima4', 'ulaw' or 'alaw'
    int16_t channels = 1;
    double sampleRate = 44100.0;
    int16_t bitDepth = 16;         // uncompressed formats: 8 or 16 ('sowt': 16)
    std::vector<int16_t> samples;  // interleaved by frame
    std::vector<Marker> markers;
    std::optional<Instrument> instrument;
};

std::string WriteAIFF(const Sound& sound);
void WriteAIFFFile(const std::filesystem::path& path, const Sound& sound);

// A file around sound data that is already encoded (any compression type, 'MAC3'
// included). Chunks are written in the order FVER (AIFF-C), COMM, MARK, INST, SSND.
struct Container {
    bool aifc = true;
    OSType compressionType = FOUR_CC("NONE");
    std::string compressionName;
    int16_t channels = 1;
    uint32_t numSampleFrames = 0;  // frames, or packets per channel for packet codecs
    int16_t sampleSize = 16;
    double sampleRate = 44100.0;
    std::string soundData;
    std::vector<Marker> markers;
    std::optional<Instrument> instrument;
};

std::string WriteAIFFContainer(const Container& container);

// Building blocks, also for assembling unusual files by hand.
std::string MakeChunk(OSType id, std::string_view payload);  // pads odd payloads
std::string MakeForm(OSType formType, std::string_view chunks);
std::string Make80BitFloat(double value);
std::string MakeCOMM(const Container& container);
std::string MakeMARK(const std::vector<Marker>& markers);
std::string MakeINST(const Instrument& instrument);
std::string MakeSSND(std::string_view soundData);
std::string MakeFVER();

}  // namespace AIFFWriter
