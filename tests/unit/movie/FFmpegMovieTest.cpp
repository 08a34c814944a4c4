// Cross-checks with ffmpeg: it decodes our movies, its Cinepak pictures equal ours
// pixel for pixel, and its sound equals the track we decode sample for sample.
#include "MovieTestSupport.h"

#include "TestSupport.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace MovieTest;

namespace {

// Our pictures of every frame, width x height RGB each, back to back.
std::string DecodeOurs(Movie& movie)
{
    CinepakDecoder decoder(uint32_t(movie.width), uint32_t(movie.height));
    std::string out;
    while (!movie.frames.empty()) {
        const std::vector<uint8_t>& f = movie.frames.front();
        decoder.DecodeFrame(f.data(), f.size());
        for (int y = 0; y < movie.height; y++)
            out.append(reinterpret_cast<const char*>(decoder.frame.get()) + size_t(y) * size_t(decoder.stride),
                       size_t(movie.width) * 3);
        movie.frames.pop();
    }
    return out;
}

}  // namespace

TEST(FFmpegMovie, PicturesEqualFFmpegsPixelForPixel)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    struct Case {
        uint16_t width, height;
        int frames;
    };
    // Heights are whole blocks: below the picture's height our decoder folds a block's
    // rows onto its first row, which ffmpeg does not.
    for (Case c : {Case{320, 240, 45}, Case{70, 32, 8}}) {
        QuickTimeWriter::Movie source = MakeMovie(c.frames, c.width, c.height, FOUR_CC("twos"), 1);
        std::string bytes = QuickTimeWriter::WriteMovie(source);
        auto path = dir / ("movie" + std::to_string(c.width) + ".mov");
        TestSupport::WriteFile(path, bytes);

        std::unique_ptr<Movie> movie = ReadMovieBytes(bytes);
        std::string ours = DecodeOurs(*movie);
        std::string theirs = FFmpegOutput(path, "-map 0:v -f rawvideo -pix_fmt rgb24");
        ASSERT_EQ(ours.size(), theirs.size()) << c.width;
        size_t frameBytes = size_t(c.width) * c.height * 3;
        for (size_t i = 0; i < ours.size(); i++)
            ASSERT_EQ(uint8_t(ours[i]), uint8_t(theirs[i]))
                << c.width << "x" << c.height << " frame " << i / frameBytes << " pixel (" << i % frameBytes / 3 % c.width
                << ", " << i % frameBytes / 3 / c.width << ")";

        // The quality a viewer sees, against the drawn pictures.
        double sum = 0, worst = 1e9;
        for (int f = 0; f < c.frames; f++) {
            std::vector<uint8_t> picture = DrawScene(f, c.width, c.height);
            double psnr = CinepakEncoder::PSNR(picture.data(), reinterpret_cast<const uint8_t*>(theirs.data()) + f * frameBytes,
                                               c.width * 3, c.width, c.height);
            sum += psnr;
            worst = std::min(worst, psnr);
        }
        std::printf("%ux%u, %d frames: %zu bytes, PSNR as ffmpeg decodes it: mean %.2f dB, worst %.2f dB\n", c.width,
                    c.height, c.frames, bytes.size(), sum / c.frames, worst);
        if (c.width == 320) {
            EXPECT_GE(worst, 28.5);
        }
    }
}

TEST(FFmpegMovie, SoundEqualsFFmpegsSampleForSample)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    for (OSType format : {FOUR_CC("twos"), FOUR_CC("sowt"), FOUR_CC("ima4")}) {
        for (int channels : {1, 2}) {
            QuickTimeWriter::Movie source = MakeMovie(4, 32, 16, format, channels);
            std::string bytes = QuickTimeWriter::WriteMovie(source);
            auto path = dir / (FourCCString(format) + std::to_string(channels) + ".mov");
            TestSupport::WriteFile(path, bytes);

            std::unique_ptr<Movie> movie = ReadMovieBytes(bytes);
            std::string theirs = FFmpegOutput(path, "-map 0:a -f s16le");
            // What the mixer source plays, frame by frame as left/right pairs.
            const size_t frames = size_t(movie->audio.GetFrameCount());
            ASSERT_EQ(frames * size_t(channels) * 2, theirs.size()) << FourCCString(format) << channels;
            std::vector<int16_t> played(frames * 2);
            movie->audio.FillBuffer(played.data(), int(played.size()));
            for (size_t i = 0; i < frames * size_t(channels); i++) {
                int16_t expected = int16_t(uint16_t(uint8_t(theirs[2 * i]) | uint8_t(theirs[2 * i + 1]) << 8));
                size_t frame = i / size_t(channels), channel = i % size_t(channels);
                ASSERT_EQ(played[frame * 2 + channel], expected) << FourCCString(format) << channels << " sample " << i;
            }
        }
    }
}
