// Writer of QuickTime movies as the game reads them: the 'moov' atom first, then one
// 'mdat' with the media; one video track of already compressed frames (Cinepak from
// CinepakEncoder) and one sound track of PCM stored as 'twos' or 'sowt' (8 or 16 bits,
// signed) or as 'ima4'.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuickTimeWriter {

struct VideoTrack {
    uint16_t width = 320;
    uint16_t height = 240;
    OSType format = FOUR_CC("cvid");
    uint32_t timeScale = 600;     // time units per second
    uint32_t frameDuration = 40;  // time units per frame: 600 / 40 = 15 frames per second
    std::vector<std::string> frames;  // compressed frames in display order
    std::vector<bool> keyFrames;      // per frame; empty: every frame is a key frame
};

struct SoundTrack {
    OSType format = FOUR_CC("twos");  // 'twos' (big-endian), 'sowt' (little-endian) or 'ima4'
    int16_t channels = 1;
    int16_t bitDepth = 16;        // 'twos' and 'sowt': 16, or 8 (the high byte of each sample)
    uint32_t sampleRate = 22050;  // whole hertz
    std::vector<int16_t> samples;  // interleaved by frame; 'ima4' pads the last packet with silence
};

// Knobs for laying out unusual files in tests; the defaults make the game's movies.
struct Layout {
    // Frames per video chunk and sample frames per sound chunk (0: one video frame's
    // worth, rounded up to whole 'ima4' packets). Chunks alternate video, sound.
    uint32_t videoFramesPerChunk = 1;
    uint32_t soundFramesPerChunk = 0;
    // Replaces the sample-to-chunk entries (first chunk, samples per chunk) of a track.
    std::optional<std::vector<std::pair<uint32_t, uint32_t>>> videoStsc;
    std::optional<std::vector<std::pair<uint32_t, uint32_t>>> soundStsc;
    bool soundFirst = false;                    // the sound 'trak' before the video one
    std::optional<std::string> trailingAtom;    // a whole atom placed after the two tracks
};

struct Movie {
    VideoTrack video;
    SoundTrack sound;
};

std::string WriteMovie(const Movie& movie, const Layout& layout = {});
void WriteMovieFile(const std::filesystem::path& path, const Movie& movie, const Layout& layout = {});

// Building blocks for assembling files by hand.
std::string MakeAtom(OSType type, std::string_view payload);

// Sample frames per chunk the default layout uses for a sound track.
uint32_t DefaultSoundFramesPerChunk(const Movie& movie);

}  // namespace QuickTimeWriter
