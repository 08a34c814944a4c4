// 8-bit movie sound: 'twos' and 'sowt' store signed bytes, which the mixer must play
// as the quiet wave they are, not as bytes offset by 128; ffmpeg hears the same.
#include "MovieTestSupport.h"

#include "TestSupport.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

using namespace MovieTest;

namespace {

// The writer keeps each sample's high byte.
int16_t AsEightBit(int16_t sample)
{
    return int16_t(int8_t(uint16_t(sample) >> 8) * 256);
}

std::vector<int16_t> Played(Movie& movie)
{
    std::vector<int16_t> out(size_t(movie.audio.GetFrameCount()) * 2);
    movie.audio.FillBuffer(out.data(), int(out.size()));
    return out;
}

TEST(EightBitMovieSound, SignedBytesPlayAsTheirWave)
{
    for (OSType format : {FOUR_CC("twos"), FOUR_CC("sowt")}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(FourCCString(format) + " " + std::to_string(channels));
            QuickTimeWriter::Movie source = MakeMovie(3, 16, 8, format, channels);
            source.sound.bitDepth = 8;
            // Silence, the loudest bytes of both signs and the sine chord.
            source.sound.samples.insert(source.sound.samples.begin(),
                                        {0, 0, int16_t(0x7F00), int16_t(0x7F00), int16_t(-0x8000), int16_t(-0x8000)});
            const std::unique_ptr<Movie> movie = ReadMovieBytes(QuickTimeWriter::WriteMovie(source));
            EXPECT_EQ(movie->audioBitDepth, 8);
            const std::vector<int16_t> played = Played(*movie);
            const size_t frames = source.sound.samples.size() / size_t(channels);
            ASSERT_EQ(played.size(), frames * 2);
            for (size_t i = 0; i < frames * size_t(channels); i++) {
                const size_t frame = i / size_t(channels), channel = i % size_t(channels);
                ASSERT_EQ(played[frame * 2 + channel], AsEightBit(source.sound.samples[i])) << "sample " << i;
            }
        }
    }
}

TEST(EightBitMovieSound, EqualsFFmpegsSampleForSample)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    QuickTimeWriter::Movie source = MakeMovie(4, 32, 16, FOUR_CC("twos"), 1);
    source.sound.bitDepth = 8;
    const std::string bytes = QuickTimeWriter::WriteMovie(source);
    const auto path = dir / "twos8.mov";
    TestSupport::WriteFile(path, bytes);

    const std::unique_ptr<Movie> movie = ReadMovieBytes(bytes);
    const std::vector<int16_t> played = Played(*movie);
    const std::string theirs = FFmpegOutput(path, "-map 0:a -f s16le");
    ASSERT_EQ(played.size(), theirs.size());  // stereo pairs of ours, mono 16-bit of theirs
    for (size_t i = 0; i < played.size() / 2; i++) {
        const auto expected = int16_t(uint16_t(uint8_t(theirs[2 * i]) | uint8_t(theirs[2 * i + 1]) << 8));
        ASSERT_EQ(played[2 * i], expected) << "sample " << i;
    }
}

}  // namespace
