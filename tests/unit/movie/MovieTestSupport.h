// Helpers of the movie suites: procedural pictures like the game's movies, movies
// written with our encoder and writer, reading them back, and ffmpeg.
#pragma once

#include "toolbox/QuickTime.h"
#include "writers/CinepakEncoder.h"
#include "writers/QuickTimeWriter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace MovieTest {

// Frame n of a drawn scene: a sky gradient, rings that grow, a moving ball and a
// banner of blocky letters, width x height RGB pixels.
std::vector<uint8_t> DrawScene(int n, uint16_t width, uint16_t height);

// A sine chord of the given length, interleaved.
std::vector<int16_t> MakeSound(size_t frames, int channels, uint32_t rate);

// A movie of `frames` drawn frames at 15 fps, encoded with our encoder, and a sound
// track as long as the video.
QuickTimeWriter::Movie MakeMovie(int frames, uint16_t width, uint16_t height, OSType soundFormat, int channels,
                                 const CinepakEncoder::Settings& settings = {});

// Reads a movie from an exact-size copy of the bytes (so sanitizers catch overreads).
std::unique_ptr<Movie> ReadMovieBytes(const std::string& bytes);

bool HaveFFmpeg();
bool RunFFmpeg(const std::string& arguments);
// Raw output of ffmpeg for a file ("-f rawvideo -pix_fmt rgb24" or "-f s16le" ...).
std::string FFmpegOutput(const std::filesystem::path& input, const std::string& outputOptions);

}  // namespace MovieTest

#define SKIP_WITHOUT_FFMPEG()                                               \
    do {                                                                    \
        if (!MovieTest::HaveFFmpeg())                                       \
            GTEST_SKIP() << "ffmpeg is not installed; cross-check skipped"; \
    } while (0)
