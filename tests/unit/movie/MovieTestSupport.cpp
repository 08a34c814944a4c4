/*
 * Computes pictures and sound from formulas, so a movie test gets repeatable input without sample
 * files. Pictures run in order through one encoder, and the encoded frames, their key flags and
 * the samples are gathered in a movie that a test can write to bytes and parse back. The ffmpeg
 * functions put a second decoder beside the reader: they run it through the shell, with a file
 * next to the input carrying its output back.
 */
#include "MovieTestSupport.h"

#include "TestSupport.h"
#include "toolbox/MemStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace MovieTest {

std::vector<uint8_t> DrawScene(int n, uint16_t width, uint16_t height)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    const double cx = width / 2.0, cy = height / 2.0;
    // Sweeps from 0.2 to 0.8 of the width, then jumps back: frame 76 gives 0.988, frame 77 gives
    // 1.001 and wraps to 0.001.
    const double ballX = width * (0.2 + 0.6 * std::fmod(n * 0.013, 1.0));
    const double ballY = height * (0.3 + 0.2 * std::sin(n * 0.2));
    // Soft edges, as a drawing program's antialiasing makes them.
    auto cover = [](double distanceInside) { return std::clamp(distanceInside + 0.5, 0.0, 1.0); };
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            double t = double(y) / height;
            double r = 20 + 60 * t, g = 30 + 40 * t, b = 120 - 60 * t;
            double d = std::hypot(x - cx, y - cy);
            // Bands 5 pixels wide, 40 apart, moving out 2 pixels a frame. fmod keeps the sign of d
            // - 2n: in frame 10, d = 22 gives 2, inside a band, while d = 15 gives -5, which cover
            // turns into nothing.
            double ring = std::fmod(d - n * 2.0, 40.0);
            double inRing = std::min(cover(ring), cover(5 - ring));
            r = mix(r, 250, inRing);
            g = mix(g, 200 - d / 3, inRing);
            b = mix(b, 60, inRing);
            double inBall = cover(height / 10.0 - std::hypot(x - ballX, y - ballY));
            r = mix(r, 240, inBall);
            g = mix(g, 240, inBall);
            b = mix(b, 200, inBall);
            // A banner of blocky letters across the lower third.
            int row = y - height * 3 / 4;
            if (row >= 0 && row < 24 && (x / 8) % 4 != 3 && ((x / 8) * 5 + row / 8) % 3 != 0) {
                r = 255;
                g = 255;
                b = 255;
            }
            // The clamp is needed: the rings' green, 200 - d / 3, falls below zero more than 600
            // pixels from the centre.
            p[0] = uint8_t(std::clamp(std::lround(r), 0L, 255L));
            p[1] = uint8_t(std::clamp(std::lround(g), 0L, 255L));
            p[2] = uint8_t(std::clamp(std::lround(b), 0L, 255L));
        }
    }
    return rgb;
}

std::vector<int16_t> MakeSound(size_t frames, int channels, uint32_t rate)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; i++) {
        double t = double(i) / rate;
        for (int c = 0; c < channels; c++)
            out.push_back(int16_t(std::lround(8000 * std::sin(2 * M_PI * (330 + 110 * c) * t) +
                                              4000 * std::sin(2 * M_PI * 1250 * t) * std::sin(t * 3))));
    }
    return out;
}

QuickTimeWriter::Movie MakeMovie(int frames, uint16_t width, uint16_t height, OSType soundFormat, int channels,
                                 const CinepakEncoder::Settings& settings)
{
    QuickTimeWriter::Movie movie;
    movie.video.width = width;
    movie.video.height = height;
    CinepakEncoder::Encoder encoder(width, height, settings);
    for (int i = 0; i < frames; i++) {
        std::vector<uint8_t> picture = DrawScene(i, width, height);
        // The flag belongs to the latest picture, so it is fetched before the next one is encoded.
        movie.video.frames.push_back(encoder.EncodeFrame(picture.data()));
        movie.video.keyFrames.push_back(encoder.LastFrameWasKey());
    }
    movie.sound.format = soundFormat;
    movie.sound.channels = int16_t(channels);
    movie.sound.sampleRate = 22050;
    // 1470 sample frames for each picture.
    movie.sound.samples = MakeSound(size_t(frames) * 22050 / 15, channels, 22050);
    return movie;
}

std::unique_ptr<Movie> ReadMovieBytes(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    Mirel::memstream stream(copy.get(), bytes.size());
    return ReadMovie(stream);
}

bool HaveFFmpeg()
{
    static const bool have = std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
    return have;
}

bool RunFFmpeg(const std::string& arguments)
{
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    return std::system(command.c_str()) == 0;
}

std::string FFmpegOutput(const std::filesystem::path& input, const std::string& outputOptions)
{
    auto output = input.string() + ".raw";
    // Needs the -y of RunFFmpeg, since a second call for the same input writes to the same name.
    if (!RunFFmpeg("-i '" + input.string() + "' " + outputOptions + " '" + output + "'"))
        throw std::runtime_error("ffmpeg could not decode " + input.string());
    return TestSupport::ReadFile(output);
}

}  // namespace MovieTest
