// The win and lose movies of the generated pack, read by the game's movie reader and
// decoded by its Cinepak decoder; ffprobe, when present, reads them independently.
#include "PackModels.h"
#include "TestSupport.h"
#include "toolbox/Cinepak.h"
#include "toolbox/QuickTime.h"
#include "writers/CinepakEncoder.h"
#include "writers/ContentMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace {

// Reads the pack's two movies, decodes their frames in order and checks size, length, sound and
// brightness. The frames sit in a queue that the tests empty as they go, so whatever depends on
// its length is worked out before the loop. One decoder serves a whole movie from its first frame,
// because a Cinepak frame may change only parts of the picture before it. The last two tests run
// ffprobe and ffmpeg through the shell, and skip themselves where the tool is missing.
class ContentMovies : public GeneratedPackTest {};

// Mean of the decoded picture's colour components.
double MeanLevel(const CinepakDecoder& d)
{
    double sum = 0;
    // Rows are stride bytes apart, which need not equal width * 3, so each row's start is worked
    // out from the stride and only its picture bytes are summed.
    for (uint32_t y = 0; y < d.height; y++)
        for (uint32_t x = 0; x < d.width * 3; x++)
            sum += d.frame[size_t(y) * size_t(d.stride) + x];
    return sum / (double(d.width) * d.height * 3);
}

TEST_F(ContentMovies, BothMoviesReadAndDecodeThroughTheGamesPlayer)
{
    for (const char* name : {"Win.mov", "Lose.mov"}) {
        SCOPED_TRACE(name);
        std::ifstream in(DataPath(std::string("Movies/") + name), std::ios::binary);
        ASSERT_TRUE(in);
        std::unique_ptr<Movie> movie = ReadMovie(in);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->width, 320);
        EXPECT_EQ(movie->height, 240);
        EXPECT_FLOAT_EQ(movie->fps, 15);
        // Taken before the loop below empties the queue. At 15 frames a second, 8 to 12 seconds
        // means 120 to 180 frames.
        const double seconds = double(movie->frames.size()) / movie->fps;
        EXPECT_GE(seconds, 8);
        EXPECT_LE(seconds, 12);
        // The sound track lasts as long as the pictures.
        ASSERT_GT(movie->audioSampleRate, 0);
        // The tolerance of 0.2 seconds is three frames.
        EXPECT_NEAR(double(movie->audioSampleCount) / movie->audioSampleRate, seconds, 0.2);
        EXPECT_GE(movie->audioChannels, 1);

        CinepakDecoder decoder(uint32_t(movie->width), uint32_t(movie->height));
        std::vector<double> levels;
        while (!movie->frames.empty()) {
            // A reference into the queue, valid only until the pop at the end of the loop body.
            const std::vector<uint8_t>& frame = movie->frames.front();
            ASSERT_NO_THROW(decoder.DecodeFrame(frame.data(), frame.size()));
            levels.push_back(MeanLevel(decoder));
            movie->frames.pop();
        }
        // Something moves: the picture changes over the movie.
        const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
        // This compares mean brightness on a scale of 0 to 255, so motion that leaves the mean
        // alone does not count.
        EXPECT_GT(*hi - *lo, 5) << name;
    }
}

TEST_F(ContentMovies, LoseMovieDarkensBeforeItsImpact)
{
    std::ifstream in(DataPath("Movies/Lose.mov"), std::ios::binary);
    std::unique_ptr<Movie> movie = ReadMovie(in);
    ASSERT_TRUE(movie);
    CinepakDecoder decoder(320, 240);
    std::vector<double> levels;
    while (!movie->frames.empty()) {
        decoder.DecodeFrame(movie->frames.front().data(), movie->frames.front().size());
        levels.push_back(MeanLevel(decoder));
        movie->frames.pop();
    }
    // Also keeps the index 85 below within the list, which is why it is an assertion that ends the
    // test.
    ASSERT_GE(levels.size(), 90u);
    // Frame 85 is shown about 5.7 seconds in. If the first frame has a mean of 100, this one must
    // be under 60.
    EXPECT_LT(levels[85], levels[0] * 0.6);
}

TEST_F(ContentMovies, AnIndependentReaderSeesCinepakAndSound)
{
    // The shell's "command -v" returns non-zero when it finds no such program; its output is
    // thrown away.
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe is not installed";
    for (const char* name : {"Win.mov", "Lose.mov"}) {
        const std::string command = "ffprobe -v error -show_entries stream=codec_type,codec_name,width,r_frame_rate -of csv=p=0 '" +
                                    DataPath(std::string("Movies/") + name).string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string out;
        char buffer[256];
        // fgets hands over at most 255 characters at a time, so the pieces are joined before the
        // search.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
        // ffprobe prints the fields in its own order, with the codec name before the type,
        // whatever order the command lists them in.
        EXPECT_NE(out.find("cinepak,video,320,15/1"), std::string::npos) << name << ": " << out;
        EXPECT_NE(out.find("audio"), std::string::npos) << name << ": " << out;
    }
}

// ffmpeg's decode of both movies: its pictures must be ours (a PSNR of ours against
// its above 60 dB, infinite when equal), and the PSNR of its pictures against the
// drawn frames says what a player sees of the art after compression.
TEST_F(ContentMovies, FFmpegDecodesThePicturesWeDo)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    TestSupport::TempDir scratch;
    for (const bool win : {true, false}) {
        const std::string name = win ? "Win.mov" : "Lose.mov";
        SCOPED_TRACE(name);
        const auto raw = scratch / (name + ".rgb");
        // Raw rgb24 output has no headers or padding, so the file is simply the frames one after
        // another; "-map 0:v" leaves the sound out.
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" +
                                    DataPath("Movies/" + name).string() + "' -map 0:v -f rawvideo -pix_fmt rgb24 '" +
                                    raw.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string theirs = TestSupport::ReadFile(raw);

        std::ifstream in(DataPath("Movies/" + name), std::ios::binary);
        std::unique_ptr<Movie> movie = ReadMovie(in);
        ASSERT_TRUE(movie);
        const uint32_t width = uint32_t(movie->width), height = uint32_t(movie->height);
        const size_t frameBytes = size_t(width) * height * 3;
        // A 320x240 frame takes 230400 bytes. Equal sizes mean equal frame counts, and they keep
        // the offsets into the raw file below within its bounds.
        ASSERT_EQ(theirs.size(), frameBytes * movie->frames.size());

        CinepakDecoder decoder(width, height);
        // The minimum starts at infinity, which is also the result for equal pictures, so a
        // perfect match stays infinite and passes.
        double worstAgainstOurs = std::numeric_limits<double>::infinity();
        double sumAgainstArt = 0, worstAgainstArt = std::numeric_limits<double>::infinity();
        std::vector<uint8_t> art(frameBytes);
        int frames = 0;
        // The counter must move in step with the queue, since it picks both the frame in the raw
        // file and the drawing to compare.
        for (; !movie->frames.empty(); movie->frames.pop(), frames++) {
            decoder.DecodeFrame(movie->frames.front().data(), movie->frames.front().size());
            const auto* picture = reinterpret_cast<const uint8_t*>(theirs.data()) + size_t(frames) * frameBytes;
            worstAgainstOurs = std::min(worstAgainstOurs,
                                        CinepakEncoder::PSNR(picture, decoder.frame.get(), decoder.stride, width, height));

            const Content::CardImage drawn = Content::DrawMovieFrame(win, frames);
            // The drawing has four bytes per pixel with alpha first, which is dropped: bytes 9,
            // 10, 11 of pixel 2 go to 6, 7, 8.
            for (size_t i = 0; i < size_t(width) * height; i++)
                for (int c = 0; c < 3; c++)
                    art[i * 3 + size_t(c)] = drawn.argb[i * 4 + 1 + size_t(c)];
            const double psnr = CinepakEncoder::PSNR(art.data(), picture, int32_t(width * 3), width, height);
            sumAgainstArt += psnr;
            worstAgainstArt = std::min(worstAgainstArt, psnr);
        }
        std::printf("%s: %d frames; ours against ffmpeg's: worst %.2f dB; ffmpeg's against the drawn art: mean %.2f dB, "
                    "worst %.2f dB\n",
                    name.c_str(), frames, worstAgainstOurs, sumAgainstArt / frames, worstAgainstArt);
        EXPECT_GT(worstAgainstOurs, 60.0);
        // The limit applies to the worst frame; the mean is only printed.
        EXPECT_GT(worstAgainstArt, 25.0);
    }
}

}  // namespace
