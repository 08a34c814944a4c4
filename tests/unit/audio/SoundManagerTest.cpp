// Sound Manager channels and commands, with the mixer pulled directly.
#include "AudioTestSupport.h"

#include "toolbox/Codec.h"
#include "toolbox/Memory.h"
#include "toolbox/NoteTable.h"
#include "toolbox/SoundManager.h"
#include "toolbox/cmixer.h"
#include "writers/AIFFWriter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace AudioTest;

namespace {

class SoundManager : public ::testing::Test {
protected:
    // No audio device is opened, so sound advances only when a test calls Mix, on the test's own
    // thread. Master gain is put at 1.0 because the tests compare output with input samples
    // exactly, and DefaultOutputVolume changes it.
    void SetUp() override
    {
        cmixer::InitMixer(44100);
        cmixer::SetMasterGain(1.0);
    }
    void TearDown() override
    {
        // Channels go first, while the mixer that plays their sources is still up.
        Mirel::Sound::DisposeAllChannels();
        cmixer::ShutdownMixer();
    }

    // EXPECT_EQ is used because the ASSERT macros cannot appear in a function that returns a
    // value; on failure the caller may get a null channel.
    SndChannelPtr NewChannel(int32_t init = initStereo)
    {
        SndChannelPtr chan = nullptr;
        EXPECT_EQ(SndNewChannel(&chan, sampledSynth, init, nullptr), noErr);
        return chan;
    }

    static OSErr Do(SndChannelPtr chan, uint16_t cmd, int16_t param1 = 0, intptr_t param2 = 0)
    {
        SndCommand command{cmd, param1, param2};
        return SndDoImmediate(chan, &command);
    }

    // The channel plays from the vector's own storage, so the header must stay alive and must not
    // be resized until the sound ends or is replaced.
    static OSErr PlayHeader(SndChannelPtr chan, const std::vector<uint8_t>& header)
    {
        return Do(chan, bufferCmd, 0, reinterpret_cast<intptr_t>(header.data()));
    }

    static cmixer::WavStream& Source(SndChannelPtr chan) { return chan->voice->source; }
};

// Notes are semitones with 69 at 440 Hz, so note 60 is 440 * 2^(-9/12) = 261.63 and note 81,
// twelve higher, is 880. Numbers from 128 up have no entry and yield 440.
TEST_F(SoundManager, NoteTable)
{
    EXPECT_NEAR(Mirel::Sound::GetNoteFrequency(69), 440.0, 1e-4);
    EXPECT_NEAR(Mirel::Sound::GetNoteFrequency(60), 261.63, 0.005);
    EXPECT_NEAR(Mirel::Sound::GetNoteFrequency(81), 880.0, 1e-3);
    EXPECT_NEAR(Mirel::Sound::GetNoteFrequency(0), 8.1758, 1e-4);
    EXPECT_EQ(Mirel::Sound::GetNoteFrequency(128), 440.0);
    EXPECT_EQ(Mirel::Sound::GetNoteFrequency(255), 440.0);
}

// A refused synth must leave both the caller's pointer and the channel list as they were.
TEST_F(SoundManager, NewChannelOnlyForSampledSynth)
{
    SndChannelPtr chan = nullptr;
    EXPECT_EQ(SndNewChannel(&chan, 1, 0, nullptr), unimpErr);
    EXPECT_EQ(chan, nullptr);
    EXPECT_EQ(Mirel::Sound::GetChannelCount(), 0);
}

TEST_F(SoundManager, ChannelListIsNewestFirstAndSurvivesDisposal)
{
    SndChannelPtr a = NewChannel();
    SndChannel callerOwned{};
    SndChannelPtr b = &callerOwned;
    // A pointer that is not null on entry hands over the caller's own record, which is linked into
    // the list in place of a newly allocated one.
    ASSERT_EQ(SndNewChannel(&b, sampledSynth, 0, nullptr), noErr);
    EXPECT_EQ(b, &callerOwned);
    SndChannelPtr c = NewChannel();
    EXPECT_EQ(Mirel::Sound::GetChannelCount(), 3);
    EXPECT_EQ(c->nextChan, b);
    EXPECT_EQ(b->nextChan, a);
    EXPECT_EQ(a->nextChan, nullptr);

    // Disposing the middle of c, b, a must join c to a; the record of b can still be read
    // afterwards because it is a local of this test.
    EXPECT_EQ(SndDisposeChannel(b, true), noErr);
    EXPECT_EQ(c->nextChan, a);
    EXPECT_EQ(callerOwned.voice, nullptr);  // the record stays the caller's
    EXPECT_EQ(Mirel::Sound::GetChannelCount(), 2);

    Mirel::Sound::DisposeAllChannels();
    EXPECT_EQ(Mirel::Sound::GetChannelCount(), 0);
}

TEST_F(SoundManager, InitFlagsChooseInterpolation)
{
    EXPECT_TRUE(Source(NewChannel(initStereo)).GetInterpolation());
    SndChannelPtr mono = NewChannel(initMono | initNoInterp);
    EXPECT_FALSE(Source(mono).GetInterpolation());
    // initCmd replaces the flags given at creation: a value of 0 lacks initNoInterp and so turns
    // interpolation back on.
    Do(mono, initCmd, 0, 0);
    EXPECT_TRUE(Source(mono).GetInterpolation());
    Do(mono, initCmd, 0, initNoInterp);
    EXPECT_FALSE(Source(mono).GetInterpolation());
}

TEST_F(SoundManager, VolumeAndAmpCommandsSetPanAndGain)
{
    // Expected gains are fixed point with 4096 as 1.0. Volumes hold left in the low word and right
    // in the high word, with 0x0100 as full.
    struct Case {
        const char* name;
        uint16_t cmd;
        int16_t param1;
        intptr_t param2;
        int32_t left, right;
    };
    // For "volume right louder" the sides are 128 and 256. The gain follows the louder side, 1.0,
    // and the pan is (256 - 128) / (256 + 128) = 1/3, so left is 4096 * 2/3 = 2730 and not half.
    // An amp is divided by 256, so 255 gives 4080, and 1024 would be 4.0 but stops at 2.5, which
    // is 10240.
    const Case cases[] = {
        {"volume left only", volumeCmd, 0, 0x0000'0100, 4096, 0},
        {"volume right only", volumeCmd, 0, 0x0100'0000, 0, 4096},
        {"volume both zero", volumeCmd, 0, 0, 0, 0},
        {"volume equal", volumeCmd, 0, 0x0080'0080, 2048, 2048},
        {"volume right louder", volumeCmd, 0, 0x0100'0080, 2730, 4096},
        {"amp 256", ampCmd, 256, 0, 4096, 4096},
        {"amp 512", ampCmd, 512, 0, 8192, 8192},
        {"amp 1024 capped", ampCmd, 1024, 0, 10240, 10240},
        {"amp 255", ampCmd, 255, 0, 4080, 4080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new channel, since pan and gain stay with a channel from one command to
        // the next.
        SndChannelPtr chan = NewChannel();
        EXPECT_EQ(Do(chan, c.cmd, c.param1, c.param2), noErr);
        EXPECT_EQ(Source(chan).GetLeftGain(), c.left);
        EXPECT_EQ(Source(chan).GetRightGain(), c.right);
    }
    SndChannelPtr chan = NewChannel();
    Do(chan, ampCmd, 1024);
    EXPECT_DOUBLE_EQ(chan->voice->gain, 2.5);
    // volumeCmd overwrites the gain that ampCmd left behind instead of multiplying it: 2.5 becomes
    // 1.0.
    Do(chan, volumeCmd, 0, 0x0000'0100);
    EXPECT_DOUBLE_EQ(chan->voice->pan, -1.0);
    EXPECT_DOUBLE_EQ(chan->voice->gain, 1.0);
}

TEST_F(SoundManager, BufferCommandPlaysTheHeaderInPlace)
{
    SndChannelPtr chan = NewChannel(initMono | initNoInterp);
    // Unsigned 8-bit samples have their zero at 128 and are widened as (byte - 128) * 256, so 255
    // gives 32512 and 0 gives -32768. These five cover silence, one step either way and both
    // extremes.
    std::vector<uint8_t> pcm8 = {128, 129, 127, 255, 0};
    for (int i = 0; i < 300; i++)
        pcm8.push_back(uint8_t(128 + i % 50));
    auto header = StandardHeader(pcm8);
    ASSERT_EQ(PlayHeader(chan, header), noErr);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PLAYING);
    EXPECT_EQ(Source(chan).GetFrameCount(), int(pcm8.size()));

    // Changing the caller's bytes changes what plays: no copy was taken.
    header[22 + 1] = 192;
    // Ten frames more than the sound holds are requested, so the end falls inside this call.
    // Output is interleaved stereo: out[2 * f] is the left sample of frame f, and out[2] is the
    // byte changed above.
    auto out = Mix(int(pcm8.size()) + 10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], (192 - 128) * 256);
    EXPECT_EQ(out[4], -256);
    EXPECT_EQ(out[6], 127 * 256);
    EXPECT_EQ(out[8], -32768);
    EXPECT_EQ(out[2 * pcm8.size()], 0);  // ended after its last frame
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
}

TEST_F(SoundManager, ExtendedHeaderSixteenBitStereo)
{
    SndChannelPtr chan = NewChannel();
    std::vector<int16_t> samples;
    for (int f = 0; f < 400; f++) {
        samples.push_back(int16_t(f * 3));
        samples.push_back(int16_t(-f * 5));
    }
    auto header = ExtendedHeader(samples, 2);
    // With dataPointerFlag, param2 is the address of the header. The command starts playback by
    // itself, just as bufferCmd does.
    ASSERT_EQ(Do(chan, soundCmd | dataPointerFlag, 0, reinterpret_cast<intptr_t>(header.data())), noErr);
    auto out = Mix(400);
    for (size_t i = 0; i < out.size(); i++)
        ASSERT_EQ(out[i], samples[i]) << i;
}

TEST_F(SoundManager, CompressedHeaderIsDecodedOnce)
{
    SndChannelPtr chan = NewChannel();
    std::vector<uint8_t> ulaw;
    // 37 is odd, so the first 256 values of i * 37 modulo 256 are all different and every possible
    // code byte gets decoded.
    for (int i = 0; i < 600; i++)
        ulaw.push_back(uint8_t(i * 37));
    auto header = CompressedHeader(FOUR_CC("ulaw"), ulaw, 1, uint32_t(ulaw.size()));
    ASSERT_EQ(PlayHeader(chan, header), noErr);

    std::vector<uint8_t> decoded(ulaw.size() * 2);
    Mirel::Sound::GetCodec(FOUR_CC("ulaw"))->Decode(1, ulaw, decoded);
    // The sample bytes start 64 bytes into the header. Clearing them before mixing shows that
    // decoding finished during the command.
    std::fill(header.begin() + 64, header.end(), 0);  // playback does not read the stored bytes again
    auto out = Mix(int(ulaw.size()));
    for (size_t f = 0; f < ulaw.size(); f++) {
        int16_t expected;
        // The decoded samples sit in a byte vector, so memcpy reads them as 16-bit values without
        // an aliasing cast.
        std::memcpy(&expected, &decoded[2 * f], 2);
        ASSERT_EQ(out[2 * f], expected) << f;
    }
}

TEST_F(SoundManager, HeaderLoopPlaysOnceThenFromLoopStart)
{
    SndChannelPtr chan = NewChannel(initNoInterp);
    HeaderParams params;
    params.loopStart = 100;
    params.loopEnd = 300;
    auto header = ExtendedHeader(Ramp(300), 1, 16, params);
    ASSERT_EQ(PlayHeader(chan, header), noErr);
    EXPECT_TRUE(Source(chan).GetLoop());
    EXPECT_EQ(Source(chan).GetLoopStartFrame(), 100);
    auto out = Mix(900);
    // Each ramp sample equals its frame number, so the output shows the play position. Frames 0 to
    // 299 play once, then 100 to 299 repeat every 200 frames: t = 300 gives 100, t = 499 gives 299
    // and t = 500 gives 100 again.
    for (int t = 0; t < 900; t++)
        ASSERT_EQ(out[2 * t], t < 300 ? t : 100 + (t - 300) % 200) << t;

    // A loop start past the end loops the whole sound.
    params.loopStart = 5000;
    params.loopEnd = 6000;
    auto whole = ExtendedHeader(Ramp(300), 1, 16, params);
    ASSERT_EQ(PlayHeader(chan, whole), noErr);
    EXPECT_TRUE(Source(chan).GetLoop());
    EXPECT_EQ(Source(chan).GetLoopStartFrame(), 0);
}

// A step of 4096 plays at the recorded speed. It is scaled by 2^((note - base note) / 12) and by
// the rate, a 16.16 value in which 0x10000 is 1.0. Note 72 over base note 60 doubles the step to
// 8192, and rate 0x8000 halves that to 4096.
TEST_F(SoundManager, PitchFromNoteRateAndBaseNote)
{
    SndChannelPtr chan = NewChannel();
    auto header = ExtendedHeader(Ramp(1000), 1);
    ASSERT_EQ(PlayHeader(chan, header), noErr);
    EXPECT_EQ(Source(chan).GetStep(), 4096);
    Do(chan, freqCmd, 0, 72);
    EXPECT_EQ(Source(chan).GetStep(), 8192);
    Do(chan, rateCmd, 0, 0x8000);
    EXPECT_EQ(Source(chan).GetStep(), 4096);
    Do(chan, rateMultiplierCmd, 0, 0x10000);
    Do(chan, freqCmd, 0, 60);
    EXPECT_EQ(Source(chan).GetStep(), 4096);
    Do(chan, rateCmd, 0, 0);
    // A rate of 0 leaves a step of 4, about a thousandth of normal speed, and not 0.
    EXPECT_EQ(Source(chan).GetStep(), 4);

    // A sound recorded at note 72 played at note 60 runs an octave lower.
    HeaderParams params;
    params.baseNote = 72;
    auto high = ExtendedHeader(Ramp(1000), 1, 16, params);
    // Note and rate belong to the channel and outlast a sound, so the rate of 0 must be undone
    // here. Note 60 is still set from above, which against base note 72 gives 4096 / 2 = 2048.
    Do(chan, rateCmd, 0, 0x10000);
    ASSERT_EQ(PlayHeader(chan, high), noErr);
    EXPECT_EQ(Source(chan).GetStep(), 2048);
}

TEST_F(SoundManager, QuietPauseResumeAndStatus)
{
    SndChannelPtr chan = NewChannel();
    auto header = ExtendedHeader(Ramp(5000), 1);
    SCStatus status;
    // A length that does not match the status record is refused with paramErr.
    EXPECT_EQ(SndChannelStatus(chan, 20, &status), paramErr);
    ASSERT_EQ(SndChannelStatus(chan, sizeof status, &status), noErr);
    EXPECT_FALSE(status.scChannelBusy);

    PlayHeader(chan, header);
    SndChannelStatus(chan, sizeof status, &status);
    EXPECT_TRUE(status.scChannelBusy);
    EXPECT_FALSE(status.scChannelPaused);

    Do(chan, pauseExtCmd);
    SndChannelStatus(chan, sizeof status, &status);
    // A paused channel still counts as busy; only a stopped one reports free.
    EXPECT_TRUE(status.scChannelBusy);
    EXPECT_TRUE(status.scChannelPaused);
    Do(chan, resumeExtCmd);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PLAYING);

    // Neither flushCmd nor an unknown command disturbs the sound that is already playing.
    Do(chan, flushCmd);
    Do(chan, 9999);  // unknown: ignored
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PLAYING);
    Do(chan, quietCmd);
    SndChannelStatus(chan, sizeof status, &status);
    EXPECT_FALSE(status.scChannelBusy);
    Do(chan, resumeExtCmd);  // only a paused channel resumes
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
}

TEST_F(SoundManager, LoopExtensionCommand)
{
    SndChannelPtr chan = NewChannel();
    auto header = ExtendedHeader(Ramp(200), 1);
    PlayHeader(chan, header);
    EXPECT_FALSE(Source(chan).GetLoop());
    Do(chan, loopExtCmd, 1);
    EXPECT_TRUE(Source(chan).GetLoop());
    // 1000 frames are five passes over the 200-frame sound, so it would have ended long ago
    // without the loop.
    Mix(1000);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PLAYING);
    // Clearing the loop does not cut the sound off; it plays to its end and then stops, well
    // within the next 1000 frames.
    Do(chan, loopExtCmd, 0);
    Mix(1000);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
}

TEST_F(SoundManager, DefaultOutputVolume)
{
    int32_t level = 0;
    cmixer::SetMasterGain(0.5);
    GetDefaultOutputVolume(&level);
    EXPECT_EQ(uint32_t(level), 0x00800080u);
    // Only the low word is used: 0x0100 becomes a gain of 1.0 and the 0x7777 above it has no
    // effect. Reading the volume back gives the same level in both words.
    SetDefaultOutputVolume(0x7777'0100);
    EXPECT_DOUBLE_EQ(cmixer::GetMasterGain(), 1.0);
    GetDefaultOutputVolume(&level);
    EXPECT_EQ(uint32_t(level), 0x01000100u);
}

// --- File play ---------------------------------------------------------------------

class SoundFilePlay : public SoundManager {};

TEST_F(SoundFilePlay, RefusedRequests)
{
    auto path = Root() / "refused" / "Tone.aiff";
    WriteAIFF16(path, Ramp(100), 1);
    auto mp3 = Root() / "refused" / "Song.MP3";
    TestSupport::WriteFile(mp3, "ID3 not really");
    int16_t ref = OpenHostFile(path);
    int16_t mp3Ref = OpenHostFile(mp3);
    SndChannelPtr chan = NewChannel();
    int selection = 0;
    // This only supplies a selection pointer that is not null; the int behind it is no real
    // selection record.
    auto* sel = reinterpret_cast<AudioSelectionPtr>(&selection);

    EXPECT_EQ(SndStartFilePlay(chan, ref, 128, 0, nullptr, nullptr, nullptr, true), unimpErr);
    EXPECT_EQ(SndStartFilePlay(chan, ref, 0, 0, nullptr, sel, nullptr, true), unimpErr);
    // With no channel the error depends on the last argument: badChannel for an asynchronous
    // request, unimpErr for a synchronous one.
    EXPECT_EQ(SndStartFilePlay(nullptr, ref, 0, 0, nullptr, nullptr, nullptr, true), badChannel);
    EXPECT_EQ(SndStartFilePlay(nullptr, ref, 0, 0, nullptr, nullptr, nullptr, false), unimpErr);
    EXPECT_EQ(SndStartFilePlay(chan, mp3Ref, 0, 0, nullptr, nullptr, nullptr, true), badFileFormat);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
    FSClose(ref);
    FSClose(mp3Ref);
}

TEST_F(SoundFilePlay, CompressedFileWhosePacketCountLiesIsRefused)
{
    AIFFWriter::Container aifc;
    aifc.compressionType = FOUR_CC("ima4");
    aifc.numSampleFrames = 1000000;  // packets claimed; one is stored
    // One ima4 packet for one channel takes 34 bytes, so the data holds a single packet against
    // the million claimed.
    aifc.soundData = std::string(34, '\0');
    auto path = Root() / "lying" / "Song.aifc";
    TestSupport::WriteFile(path, AIFFWriter::WriteAIFFContainer(aifc));
    int16_t ref = OpenHostFile(path);
    SndChannelPtr chan = NewChannel();
    // Counted after the channel exists, so its own allocations do not enter the comparison and a
    // block left over from the throw would show.
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    EXPECT_THROW(SndStartFilePlay(chan, ref, 0, 0, nullptr, nullptr, nullptr, true), std::runtime_error);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
    FSClose(ref);
}

// The completion is a plain function pointer without user data, so results go through globals.
// Plain variables suffice because Mix runs the callback on the test's thread.
int gCompletions = 0;
SndChannelPtr gCompletedChannel = nullptr;
void CountCompletion(SndChannelPtr chan)
{
    gCompletions++;
    gCompletedChannel = chan;
}

TEST_F(SoundFilePlay, AsyncPlaysACopyAndCallsCompletionOnce)
{
    auto path = Root() / "async" / "Song.aiff";
    std::vector<int16_t> stereo;
    for (int f = 0; f < 700; f++) {
        stereo.push_back(int16_t(f * 11));
        stereo.push_back(int16_t(-f * 13));
    }
    WriteAIFF16(path, stereo, 2);
    int16_t ref = OpenHostFile(path);
    SndChannelPtr chan = NewChannel();
    gCompletions = 0;
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();

    for (int pass = 0; pass < 2; pass++) {  // the same open file starts again
        SCOPED_TRACE(pass);
        ASSERT_EQ(SndStartFilePlay(chan, ref, 0, 0, nullptr, nullptr, CountCompletion, true), noErr);
        EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);  // the file's handle is gone
        // The file has 700 frames, so mixing 800 runs past its end and triggers the completion
        // inside this call.
        auto out = Mix(800);
        for (size_t i = 0; i < stereo.size(); i++)
            ASSERT_EQ(out[i], stereo[i]) << i;
        // Exactly one more completion per pass: the silent frames mixed after the end must not
        // call it again.
        EXPECT_EQ(gCompletions, pass + 1);
        EXPECT_EQ(gCompletedChannel, chan);
    }

    // Pause toggles; stop stops.
    ASSERT_EQ(SndStartFilePlay(chan, ref, 0, 0, nullptr, nullptr, nullptr, true), noErr);
    SndPauseFilePlay(chan);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PAUSED);
    SndPauseFilePlay(chan);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_PLAYING);
    SndStopFilePlay(chan, true);
    EXPECT_EQ(Source(chan).GetState(), cmixer::CM_STATE_STOPPED);
    EXPECT_EQ(FSClose(ref), noErr);  // the file stayed open
}

}  // namespace
