// Cross-checks of the decoders against ffmpeg's: files written by our writer and files
// written by ffmpeg must decode to the same samples in both.
#include "SoundTestUtil.h"

#include "TestSupport.h"
#include "toolbox/Toolbox.h"
#include "writers/AIFFWriter.h"

#include <gtest/gtest.h>

#include <random>

using namespace AIFFWriter;

namespace {

// Pairs the type our writer is given with the encoder name ffmpeg is given, so both directions of
// the check cover the same codecs.
struct Format {
    OSType type;
    const char* ffmpegCodec;
};

const Format kFormats[] = {
    {FOUR_CC("ima4"), "adpcm_ima_qt"},
    {FOUR_CC("ulaw"), "pcm_mulaw"},
    {FOUR_CC("alaw"), "pcm_alaw"},
    {FOUR_CC("sowt"), "pcm_s16le"},
};

// An ASSERT here returns only from this helper, so the caller's loop goes on to its next file.
// Empty output is ruled out first because two empty results would compare equal, and the size
// check keeps the loop inside both vectors.
void ExpectSameAsFFmpeg(const std::filesystem::path& file, const char* what)
{
    std::vector<int16_t> ours = SoundTest::DecodeAIFF(TestSupport::ReadFile(file));
    std::vector<int16_t> theirs = SoundTest::FFmpegDecode(file);
    ASSERT_FALSE(theirs.empty()) << what;
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t i = 0; i < ours.size(); i++)
        ASSERT_EQ(ours[i], theirs[i]) << what << ": sample " << i;
}

}  // namespace

TEST(FFmpegCrossCheck, OurFilesDecodeAlikeInBoth)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    for (int channels : {1, 2}) {
        for (const Format& f : kFormats) {
            Sound s;
            s.format = f.type;
            s.channels = int16_t(channels);
            s.sampleRate = 22050;
            // An IMA4 packet holds 64 frames, so 5000 frames fill 78 packets and leave 8 frames
            // for a last, partial one.
            s.samples = SoundTest::MakeSignal(5000, channels, uint32_t(channels));  // not whole IMA4 packets
            auto path = dir / ("ours-" + std::to_string(channels) + "-" + FourCCString(f.type) + ".aifc");
            WriteAIFFFile(path, s);
            ExpectSameAsFFmpeg(path, f.ffmpegCodec);
        }
    }
}

TEST(FFmpegCrossCheck, FFmpegFilesDecodeAlikeInBoth)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    // The arguments pass through a shell, so the quotes keep it from acting on the bar and the
    // parentheses. The bar separates channel expressions, which makes the second source stereo.
    const std::string sources[] = {
        "-f lavfi -i sine=frequency=440:duration=1",
        "-f lavfi -i aevalsrc='0.8*sin(330*2*PI*t)|0.5*sin(1250*2*PI*t)+0.3*sin(97*2*PI*t):d=0.7:s=22050'",
    };
    int n = 0;
    for (const std::string& source : sources) {
        for (const Format& f : kFormats) {
            // The counter runs on across both sources, so no file overwrites another.
            auto path = dir / ("ffmpeg-" + std::to_string(n++) + ".aifc");
            ASSERT_TRUE(SoundTest::RunFFmpeg(source + " -c:a " + f.ffmpegCodec + " -f aiff '" + path.string() + "'"))
                << f.ffmpegCodec;
            ExpectSameAsFFmpeg(path, f.ffmpegCodec);
        }
    }
}

TEST(FFmpegCrossCheck, MACEOfArbitraryBytesDecodesAlike)
{
    SKIP_WITHOUT_FFMPEG();
    TestSupport::TempDir dir;
    std::mt19937 rng(1234);
    for (int channels : {1, 2}) {
        Container c;
        c.compressionType = FOUR_CC("MAC3");
        c.channels = int16_t(channels);
        c.sampleSize = 8;
        c.sampleRate = 22254.545454545455;
        c.numSampleFrames = 3000;  // packets per channel
        // A MACE 3:1 packet is 2 bytes per channel: 6000 bytes for mono, 12000 for stereo. No
        // encoder is involved, and the fixed seed repeats the same bytes on each run.
        for (size_t i = 0; i < 2u * c.numSampleFrames * size_t(channels); i++)
            c.soundData.push_back(char(rng()));
        auto path = dir / ("mace-" + std::to_string(channels) + ".aifc");
        TestSupport::WriteFile(path, WriteAIFFContainer(c));
        ExpectSameAsFFmpeg(path, "mace3");
    }
}
