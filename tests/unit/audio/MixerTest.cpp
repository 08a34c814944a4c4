// The mixer pulled directly through MixInto, without a device.
#include "toolbox/cmixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace cmixer;

namespace {

// 16-bit little-endian PCM bytes of the given interleaved samples.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    // Low byte first: 0x1234 becomes 34 12. The cast to uint16_t keeps the shift free of sign
    // bits, so -2 is stored as FE FF.
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); i++) {
        bytes[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
        bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return bytes;
}

std::vector<int16_t> Constant(size_t frames, int16_t value, int channels = 1)
{
    return std::vector<int16_t>(frames * size_t(channels), value);
}

// Mono ramp: frame i holds the value i.
std::vector<int16_t> Ramp(size_t frames)
{
    // Values repeat as int16_t wraps past 32767; the tests stay below that.
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; i++)
        v[i] = int16_t(i);
    return v;
}

// Keeps the streams and their sample bytes for the length of a test, and starts with a new mixer
// at 44100 Hz.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { InitMixer(44100); }
    void TearDown() override
    {
        // Sources leave the mixer before they are destroyed, so it never holds a pointer to a dead
        // stream.
        for (auto& s : streams)
            s->RemoveFromMixer();
        streams.clear();
        ShutdownMixer();
    }

    WavStream& MakeStream(const std::vector<int16_t>& samples, int channels = 1, int rate = 44100)
    {
        // Later calls may grow both vectors. The byte buffers are moved without changing address
        // and the streams sit behind unique_ptr, so earlier pointers and references stay valid.
        data.push_back(Pcm16(samples));
        streams.push_back(std::make_unique<WavStream>());
        auto& bytes = data.back();
        streams.back()->Init(rate, 16, channels, false, bytes.data(), bytes.size());
        return *streams.back();
    }

    // Pulls the given number of stereo frames.
    std::vector<int16_t> Mix(int frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        // The length is in single samples, two to a frame.
        MixInto(out.data(), frames * 2);
        return out;
    }

    // Declared before streams, so the bytes are destroyed after the streams that were given them.
    std::vector<std::vector<uint8_t>> data;
    std::vector<std::unique_ptr<WavStream>> streams;
};

TEST_F(MixerTest, StartsWithMasterGainHalf)
{
    EXPECT_DOUBLE_EQ(GetMasterGain(), 0.5);
    // Negative gains are raised to 0; otherwise they would invert the signal.
    SetMasterGain(-3);
    EXPECT_DOUBLE_EQ(GetMasterGain(), 0.0);
}

TEST_F(MixerTest, PanAndGainLaws)
{
    struct Case {
        double pan, gain;
        int16_t left, right;  // after master gain 0.5, from a full-gain 10000
    };
    // Pan lowers the opposite side and leaves its own at full level: at pan 0.5 the left gets
    // 10000 * 0.5 * 0.5 = 2500 and the right 5000. Pan -7 acts as -1.
    const Case cases[] = {
        {0.0, 1.0, 5000, 5000}, {-1.0, 1.0, 5000, 0},   {1.0, 1.0, 0, 5000},    {0.5, 1.0, 2500, 5000},
        {-0.5, 1.0, 5000, 2500}, {0.0, 2.0, 10000, 10000}, {-7.0, 1.0, 5000, 0}, {0.0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " gain " << c.gain);
        WavStream& s = MakeStream(Constant(4000, 10000));
        s.SetPan(c.pan);
        s.SetGain(c.gain);
        s.Play();
        auto out = Mix(1000);
        for (int f = 0; f < 1000; f++) {
            ASSERT_EQ(out[2 * f], c.left) << f;
            ASSERT_EQ(out[2 * f + 1], c.right) << f;
        }
        // Taken out so that the next case hears its own source alone.
        s.RemoveFromMixer();
    }
}

TEST_F(MixerTest, StereoChannelsStaySeparate)
{
    std::vector<int16_t> samples;
    for (int f = 0; f < 600; f++) {
        // Opposite signs make a swap or a leak between the sides visible.
        samples.push_back(int16_t(f * 10));
        samples.push_back(int16_t(-f * 10));
    }
    WavStream& s = MakeStream(samples, 2);
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(600);
    for (int f = 0; f < 600; f++) {
        ASSERT_EQ(out[2 * f], f * 10);
        ASSERT_EQ(out[2 * f + 1], -f * 10);
    }
}

TEST_F(MixerTest, EightBitSamplesAreUnsignedAroundMidScale)
{
    // A byte b plays as (b - 128) * 256: 255 gives 32512, 0 gives -32768 and 192 gives 16384. The
    // positive end therefore stops short of 32767.
    std::vector<uint8_t> bytes = {128, 255, 0, 192};
    std::vector<uint8_t> many;
    for (int i = 0; i < 100; i++)
        many.insert(many.end(), bytes.begin(), bytes.end());
    WavStream s;
    s.Init(44100, 8, 1, false, many.data(), many.size());
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 32512);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[6], 16384);
    // This stream is not in the fixture's list, so it has to leave the mixer before it goes out of
    // scope.
    s.RemoveFromMixer();
}

TEST_F(MixerTest, BigEndianSixteenBit)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; i++) {
        // High byte first; read in the wrong order the sample would be 0x3412.
        bytes.push_back(0x12);
        bytes.push_back(0x34);
    }
    WavStream s;
    s.Init(44100, 16, 1, true, bytes.data(), bytes.size());
    SetMasterGain(1.0);
    s.Play();
    EXPECT_EQ(Mix(1)[0], 0x1234);
    s.RemoveFromMixer();
}

TEST_F(MixerTest, UnitStepPlaysEveryFrameOnce)
{
    WavStream& s = MakeStream(Ramp(3000));
    EXPECT_EQ(s.GetStep(), FX_UNIT);
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(3000);
    for (int f = 0; f < 3000; f++)
        ASSERT_EQ(out[2 * f], f) << f;
}

TEST_F(MixerTest, HalfRateSoundRepeatsFramesWithoutInterpolation)
{
    WavStream& s = MakeStream(Ramp(2000), 1, 22050);
    // The step is the source rate over the mixer rate, in units of FX_UNIT: 22050 / 44100 is half
    // a frame per output frame.
    EXPECT_EQ(s.GetStep(), FX_UNIT / 2);
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(2000);
    // Output frames 6 and 7 both take source frame 3.
    for (int f = 0; f < 2000; f++)
        ASSERT_EQ(out[2 * f], f / 2) << f;
}

TEST_F(MixerTest, HalfRateSoundInterpolatesBetweenFrames)
{
    std::vector<int16_t> ramp(2000);
    // A slope of 10 makes the midpoints whole numbers: output frame 7 lies between 30 and 40 and
    // gives 35.
    for (int i = 0; i < 2000; i++)
        ramp[size_t(i)] = int16_t(i * 10);
    WavStream& s = MakeStream(ramp, 1, 22050);
    s.SetInterpolation(true);
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(2000);
    for (int f = 0; f < 2000; f++)
        ASSERT_EQ(out[2 * f], f * 5) << f;
}

TEST_F(MixerTest, PitchSetsStep)
{
    WavStream& s = MakeStream(Ramp(1000), 1, 22050);
    s.SetPitch(2.0);
    EXPECT_EQ(s.GetStep(), FX_UNIT);
    // Zero and negative pitch become a tiny forward step, so a source neither stands still nor
    // runs backwards.
    s.SetPitch(0.0);
    EXPECT_EQ(s.GetStep(), 4);
    s.SetPitch(-1.0);
    EXPECT_EQ(s.GetStep(), 4);
    s.SetPitch(1e-9);  // rounds to 0: kept moving at the smallest step
    EXPECT_EQ(s.GetStep(), 1);
    // 3.0 times the rate ratio of 0.5 is 1.5 frames, and 1.5 * 4096 = 6144.
    s.SetPitch(3.0);
    EXPECT_EQ(s.GetStep(), 6144);
}

TEST_F(MixerTest, DoubleSpeedSkipsFrames)
{
    WavStream& s = MakeStream(Ramp(4000));
    s.SetPitch(2.0);
    SetMasterGain(1.0);
    s.Play();
    // 1500 output frames use 3000 of the 4000 source frames, so the end is not reached.
    auto out = Mix(1500);
    for (int f = 0; f < 1500; f++)
        ASSERT_EQ(out[2 * f], 2 * f) << f;
}

TEST_F(MixerTest, TinyStepIsAlmostStoppedButNotSilent)
{
    WavStream& s = MakeStream(Constant(100, 8000));
    s.SetPitch(0);
    s.Play();
    // At normal speed the 100 frames would be over long before this; at the tiny step the sound
    // holds its level of 8000 * 0.5 for all 2000.
    auto out = Mix(2000);
    for (int f = 0; f < 2000; f++)
        ASSERT_EQ(out[2 * f], 4000);
    EXPECT_EQ(s.GetState(), CM_STATE_PLAYING);
}

TEST_F(MixerTest, NonLoopingSoundStopsAfterExactlyItsFramesAndCompletesOnce)
{
    // Lengths of 1, just below and at 256, and at 1024 look for errors of one frame at the end of
    // a sound.
    for (int frames : {1, 255, 256, 1000, 1024}) {
        SCOPED_TRACE(frames);
        WavStream& s = MakeStream(Constant(size_t(frames), 1000));
        int completions = 0;
        // The callback refers to this round's counter while the stream lives until TearDown, so
        // the sound must have finished before the round ends.
        s.SetOnComplete([&completions] { completions++; });
        s.Play();
        auto out = Mix(frames + 3000);
        for (int f = 0; f < frames + 3000; f++)
            ASSERT_EQ(out[2 * f], f < frames ? 500 : 0) << f;
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(s.GetState(), CM_STATE_STOPPED);
        EXPECT_FALSE(s.IsInMixer());
        // Mixing on after the end must not report completion a second time.
        Mix(1000);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(GetSourceCount(), 0u);
}

TEST_F(MixerTest, LoopingSoundRepeatsFromItsLoopStart)
{
    WavStream& s = MakeStream(Ramp(2000));
    s.SetLoopStartFrame(1000);
    s.SetLoop(true);
    int completions = 0;
    s.SetOnComplete([&completions] { completions++; });
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(7000);
    for (int t = 0; t < 7000; t++) {
        // The first 2000 frames play once, then the second half repeats: t = 2000 gives 1000 and t
        // = 3500 gives 1500.
        int expected = t < 2000 ? t : 1000 + (t - 2000) % 1000;
        ASSERT_EQ(out[2 * t], expected) << t;
    }
    // Going round the loop is not an end, so the callback stays silent.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(s.GetState(), CM_STATE_PLAYING);
}

TEST_F(MixerTest, LoopingWholeSoundWithoutLoopStart)
{
    WavStream& s = MakeStream(Ramp(300));
    s.SetLoop(true);
    SetMasterGain(1.0);
    s.Play();
    auto out = Mix(1500);
    for (int t = 0; t < 1500; t++)
        ASSERT_EQ(out[2 * t], t % 300) << t;
}

TEST_F(MixerTest, SourcesSumAndSaturateAfterMasterGain)
{
    struct Case {
        int16_t value;
        int count;
        int16_t expected;
    };
    // Saturation comes after the master gain: two sources of 32767 add up to 65534, and half of
    // that just fits. Clipping the sum first would give 16383.
    const Case cases[] = {
        {32767, 2, 32767}, {-32768, 2, -32768}, {32767, 3, 32767}, {-32768, 3, -32768}, {10000, 3, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " x" << c.count);
        for (int i = 0; i < c.count; i++)
            MakeStream(Constant(2000, c.value)).Play();
        auto out = Mix(1000);
        for (int16_t v : out)
            ASSERT_EQ(v, c.expected);
        for (auto& s : streams)
            s->RemoveFromMixer();
        streams.clear();
    }
}

TEST_F(MixerTest, LargeMasterGainSaturatesInsteadOfOverflowing)
{
    // The sources add up to about 1.15 million. Times a master gain of 255 in 4096ths that is
    // about 1.2 trillion, past 32 bits, and a wrapped product could come out with the wrong sign.
    for (int i = 0; i < 14; i++) {
        WavStream& s = MakeStream(Constant(600, 32767));
        s.SetGain(2.5);
        s.Play();
    }
    SetMasterGain(255.0);
    auto out = Mix(500);
    for (int16_t v : out)
        ASSERT_EQ(v, 32767);
}

TEST_F(MixerTest, EmptySoundNeverEntersTheMixer)
{
    WavStream& s = MakeStream({});
    // Play on a stream without data leaves it stopped, so the mixer never has to read from an
    // empty buffer.
    s.Play();
    EXPECT_FALSE(s.IsInMixer());
    EXPECT_EQ(s.GetState(), CM_STATE_STOPPED);
    EXPECT_EQ(GetSourceCount(), 0u);
}

TEST_F(MixerTest, PausedSourceLeavesTheMixerAndResumesWhereItWas)
{
    WavStream& s = MakeStream(Ramp(3000));
    SetMasterGain(1.0);
    s.Play();
    Mix(500);
    s.Pause();
    // The source gives silence and does not advance while paused, so playback goes on at frame
    // 500.
    auto silent = Mix(256);
    EXPECT_FALSE(s.IsInMixer());
    for (int16_t v : silent)
        ASSERT_EQ(v, 0);
    s.TogglePause();
    EXPECT_EQ(s.GetState(), CM_STATE_PLAYING);
    auto out = Mix(100);
    for (int f = 0; f < 100; f++)
        ASSERT_EQ(out[2 * f], 500 + f);
}

TEST_F(MixerTest, StopRewindsForTheNextPlay)
{
    WavStream& s = MakeStream(Ramp(3000));
    SetMasterGain(1.0);
    s.Play();
    Mix(700);
    s.Stop();
    s.TogglePause();  // stopped: nothing
    EXPECT_EQ(s.GetState(), CM_STATE_STOPPED);
    // Mixing while stopped must not move the position: the next Play starts at frame 0, not at
    // 700.
    Mix(10);
    s.Play();
    auto out = Mix(100);
    for (int f = 0; f < 100; f++)
        ASSERT_EQ(out[2 * f], f);
}

TEST_F(MixerTest, OddMixLengthsInChunksKeepTheStreamContinuous)
{
    WavStream& s = MakeStream(Ramp(5000));
    SetMasterGain(1.0);
    s.Play();
    std::vector<int16_t> all;
    // Lengths on both sides of 256 and 512, 2316 frames in all, must join up with no frame lost or
    // repeated where one call ends and the next begins.
    for (int frames : {1, 7, 255, 256, 257, 513, 1024, 3}) {
        auto part = Mix(frames);
        all.insert(all.end(), part.begin(), part.end());
    }
    for (size_t f = 0; f < all.size() / 2; f++)
        ASSERT_EQ(all[2 * f], int16_t(f)) << f;
}

TEST_F(MixerTest, InitRejectsFormatsItCannotPlay)
{
    std::vector<uint8_t> bytes(100);
    WavStream s;
    // Rejected in turn are a depth of 12 bits, 0 and 3 channels, and a rate of 0. The stream never
    // plays, so it needs no removal.
    EXPECT_THROW(s.Init(44100, 12, 1, false, bytes.data(), bytes.size()), std::runtime_error);
    EXPECT_THROW(s.Init(44100, 16, 0, false, bytes.data(), bytes.size()), std::runtime_error);
    EXPECT_THROW(s.Init(44100, 16, 3, false, bytes.data(), bytes.size()), std::runtime_error);
    EXPECT_THROW(s.Init(0, 16, 1, false, bytes.data(), bytes.size()), std::runtime_error);
}

TEST_F(MixerTest, LengthAndPosition)
{
    WavStream& s = MakeStream(Ramp(22050), 1, 22050);
    EXPECT_DOUBLE_EQ(s.GetLength(), 1.0);
    s.Play();
    Mix(4410);  // 0.1 s of output at half step: 2205 source frames
    // The position is in seconds of the source: 2205 / 22050 = 0.1.
    EXPECT_NEAR(s.GetPosition(), 0.1, 1e-9);
}

}  // namespace
