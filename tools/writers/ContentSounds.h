// The generated sounds: the sound-bank effects and the songs, as AIFF/AIFF-C files.
#pragma once

#include "writers/AIFFWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Content {

struct SoundFile {
    std::filesystem::path path;  // relative to the Data folder
    std::string bytes;
};

// Every sound of the pack: Audio/SoundBank/<Effect>.aiff and the three songs.
std::vector<SoundFile> BuildSoundFiles();

// The parts, for the builder above.
std::vector<SoundFile> BuildSoundEffects();
std::vector<SoundFile> BuildSongs();

// Sample rate of the effects and songs.
constexpr double kSoundRate = 22050.0;

// Wraps 16-bit mono PCM in a file of the given encoding. With loopEnd > loopStart the
// file carries MARK markers and an INST forward sustain loop between them.
std::string EncodeSoundFile(std::vector<int16_t> pcm, OSType format, uint32_t loopStart, uint32_t loopEnd);

}  // namespace Content
