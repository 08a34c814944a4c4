// Reader of the QuickTime movies the game plays: one Cinepak video track and one sound
// track, read whole into memory (compressed frames, decoded sound).
#pragma once

#include "toolbox/MacTypes.h"
#include "toolbox/cmixer.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <queue>
#include <stdexcept>
#include <vector>

class MoovException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Movie {
    int32_t width = 0;
    int32_t height = 0;
    OSType videoFormat = 0;  // not examined: frames are decoded as Cinepak
    float fps = 0;
    std::queue<std::vector<uint8_t>> frames;  // compressed frames in display order

    OSType audioFormat = 0;  // 'twos', 'sowt' or a sound codec type
    int32_t audioSampleRate = 0;
    int32_t audioBitDepth = 0;
    int32_t audioChannels = 0;
    cmixer::WavStream audio;  // decoded, initialised, not playing
    int32_t audioSampleCount = 0;
};

// Reads a movie laid out 'moov' first. Throws MoovException on a structure it does not
// expect, "Read past end of stream!" on a short file, "Unknown audio codec: " on a sound
// format without a decoder.
std::unique_ptr<Movie> ReadMovie(std::istream& stream);
