// The generated sounds, loaded back through the game's AIFF loader: loops, lengths,
// levels and encodings. Also renders a listening preview of every sound through the
// mixer into ./audio-preview (under the build folder when run by ctest).
#include "PackModels.h"
#include "TestSupport.h"
#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"
#include "toolbox/cmixer.h"
#include "writers/ContentPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pairs what the file declares with what it decodes to. The stored half keeps the original
// encoding, rate and loop points, so tests can check them even though the PCM beside it is always
// 16-bit.
struct LoadedSound {
    SoundInfo stored{};  // as read from the file
    std::vector<int16_t> pcm;  // decoded, host order
    // The sample count covers all channels together, so it is divided by the channel count first:
    // 44100 mono samples at 22050 Hz give 2 seconds.
    double Seconds() const { return double(pcm.size()) / stored.nChannels / stored.sampleRate; }
    // Equal loop points, such as 0 and 0, and a span of a single frame both count as no loop.
    bool HasLoop() const { return stored.loopEnd - stored.loopStart > 1; }
};

// Loads a file the way the game does and decodes it to 16-bit PCM.
LoadedSound LoadSound(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    LoadedSound sound;
    Handle h = LoadAIFFStreamIntoHandle(in);
    try {
        // This has to run before PrepareSoundHandle, which receives the handle by address and
        // leaves decoded data behind it. Read afterwards, the description would no longer show the
        // file's own encoding.
        GetSoundInfoFromHandle(h, &sound.stored);
        int32_t offset = 0;
        PrepareSoundHandle(&h, &offset);
        SoundInfo prepared;
        GetSoundInfoFromHandle(h, &prepared);
        // The prepared length is in bytes and a sample takes two, so 44100 bytes become 22050
        // samples. The copy below uses the resized count, so it cannot write past the vector.
        sound.pcm.resize(size_t(prepared.compressedLength) / 2);
        std::memcpy(sound.pcm.data(), prepared.dataStart, sound.pcm.size() * 2);
    } catch (...) {
        // The handle may have been changed by PrepareSoundHandle, so the current value of h is the
        // one released. Both exits dispose of it exactly once.
        DisposeHandle(h);
        throw;
    }
    DisposeHandle(h);
    // The sound data went away with the handle, so the pointer is cleared before the description
    // is handed to a caller.
    sound.stored.dataStart = nullptr;
    return sound;
}

struct EffectCase {
    const char* name;
    bool loops;
};

// Each name is the stem of a file in the SoundBank folder. The loop flag is checked in both
// directions: a missing loop fails, and so does an unexpected one.
const EffectCase kEffects[] = {
    {"HeatSeek", false}, {"Blaster", false},  {"Select", false},  {"Explode", false},    {"POWPickup", false},
    {"Crunch", false},   {"Alarm", false},    {"EnemyDie", false}, {"JetLoop", true},    {"Jump", false},
    {"Roar", false},     {"Footstep", false}, {"DiloAttack", false}, {"WingFlap", false}, {"Portal", false},
    {"Bubbles", true},   {"Crystal", false},  {"Steam", true},    {"RockSlam", false},   {"Ambient", true},
    {"Shield", true},    {"Sonic", false},    {"MenuChange", false},
};

struct SongCase {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

// Both bounds are in seconds and inclusive.
const SongCase kSongs[] = {
    {"GameSong.aiff", 60, 120},
    {"TitleSong.aiff", 30, 90},
    {"Song_Quarvo.aiff", 10, 20},
};

// The sound is audible and at most 0.1 % of its samples sit at full scale.
void ExpectHealthyLevels(const std::vector<int16_t>& pcm, const std::string& what)
{
    int peak = 0;
    size_t clipped = 0;
    for (int16_t s : pcm) {
        // Widening to int comes first because -32768 has no positive counterpart in 16 bits.
        peak = std::max(peak, std::abs(int(s)));
        if (std::abs(int(s)) >= 32767)
            clipped++;
    }
    EXPECT_GT(peak, 8000) << what << " is (nearly) silent";
    // One second at 22050 Hz may hold 22 full-scale samples; the 23rd fails. An empty sound would
    // pass here, but the peak check above already rejects it.
    EXPECT_LE(double(clipped), 0.001 * double(pcm.size())) << what << " clips";
}

class ContentSounds : public GeneratedPackTest {
protected:

    static fs::path EffectPath(const std::string& name)
    {
        return dir->Path() / "Data" / "Audio" / "SoundBank" / (name + ".aiff");
    }
    static fs::path SongPath(const std::string& file) { return dir->Path() / "Data" / "Audio" / file; }

};

TEST_F(ContentSounds, EffectsLoadAsShortMonoSoundsWithLoopsExactlyWhereListed)
{
    for (const EffectCase& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const LoadedSound sound = LoadSound(EffectPath(effect.name));
        EXPECT_EQ(sound.stored.nChannels, 1);
        EXPECT_EQ(sound.stored.sampleRate, 22050.0);
        EXPECT_EQ(sound.stored.baseNote, 60);
        EXPECT_GT(sound.Seconds(), 0.03);
        EXPECT_LT(sound.Seconds(), 5.0);
        EXPECT_EQ(sound.HasLoop(), effect.loops);
        if (sound.HasLoop()) {
            EXPECT_GE(sound.stored.loopStart, 0);
            // Loop points are compared directly with the sample count, which works because these
            // effects are mono: one frame is one sample.
            EXPECT_LE(size_t(sound.stored.loopEnd), sound.pcm.size());
            EXPECT_GT(sound.stored.loopEnd - sound.stored.loopStart, 11025) << "loop body under 0.5 s";
        }
        ExpectHealthyLevels(sound.pcm, effect.name);
    }
}

TEST_F(ContentSounds, LoopSeamsContinueTheWaveformWithoutAClick)
{
    for (const EffectCase& effect : kEffects) {
        if (!effect.loops)
            continue;
        SCOPED_TRACE(effect.name);
        const LoadedSound sound = LoadSound(EffectPath(effect.name));
        ASSERT_TRUE(sound.HasLoop());
        const std::vector<int16_t>& s = sound.pcm;
        // The end point is exclusive, so the last sample played before the jump back is s[end -
        // 1].
        const size_t start = size_t(sound.stored.loopStart), end = size_t(sound.stored.loopEnd);
        ASSERT_LE(end, s.size());
        // Steps between neighbouring samples inside the loop body: the jump from the
        // last sample of the body back to the first must look like one of them.
        double sum = 0;
        int largest = 0;
        // Both samples of a pair stay inside the body, so a body of n samples yields n - 1 steps.
        // HasLoop guarantees at least two samples, which keeps the divisor of the mean above zero.
        for (size_t i = start; i + 1 < end; i++) {
            const int step = std::abs(int(s[i + 1]) - int(s[i]));
            sum += step;
            largest = std::max(largest, step);
        }
        const double mean = sum / double(end - start - 1);
        const int seam = std::abs(int(s[start]) - int(s[end - 1]));
        EXPECT_LE(seam, largest);
        // The largest step alone would be a lax limit if the body held one big jump, so the seam
        // is also tied to the mean: a mean of 100 allows 464. The constant 64 gives quiet loops
        // some room, since a mean of 5 would otherwise allow only 20.
        EXPECT_LE(seam, 4 * mean + 64) << "mean step " << mean;
    }
}

TEST_F(ContentSounds, EffectsSpreadTheEncodingsAndAvoid8BitPCM)
{
    std::set<OSType> seen;
    for (const EffectCase& effect : kEffects) {
        // Binding a const reference to a member of the returned temporary keeps the whole
        // LoadedSound alive until the end of the iteration.
        const SoundInfo& info = LoadSound(EffectPath(effect.name)).stored;
        EXPECT_EQ(info.codecBitDepth, 16) << effect.name;
        if (info.compressionType == FOUR_CC("NONE")) {
            EXPECT_TRUE(info.bigEndian) << effect.name;
        }
        seen.insert(info.compressionType);
    }
    // Set equality demands that every one of these five encodings is used by at least one effect
    // and that no other appears.
    EXPECT_EQ(seen, (std::set<OSType>{FOUR_CC("NONE"), FOUR_CC("sowt"), FOUR_CC("ulaw"), FOUR_CC("alaw"),
                                      FOUR_CC("ima4")}));
}

TEST_F(ContentSounds, SongsAreIMA4WithTheirLengthsAndNoLoopMarkers)
{
    for (const SongCase& song : kSongs) {
        SCOPED_TRACE(song.file);
        const LoadedSound sound = LoadSound(SongPath(song.file));
        EXPECT_EQ(sound.stored.compressionType, FOUR_CC("ima4"));
        EXPECT_EQ(sound.stored.sampleRate, 22050.0);
        EXPECT_FALSE(sound.HasLoop());
        EXPECT_GE(sound.Seconds(), song.minSeconds);
        EXPECT_LE(sound.Seconds(), song.maxSeconds);
        ExpectHealthyLevels(sound.pcm, song.file);
    }
}

TEST_F(ContentSounds, PackListsEverySoundAndStaysSmall)
{
    // The paths looked up below start at Audio, so the report must list its files relative to the
    // data folder.
    std::set<fs::path> files(report->files.begin(), report->files.end());
    for (const EffectCase& effect : kEffects)
        EXPECT_TRUE(files.count(fs::path("Audio/SoundBank") / (std::string(effect.name) + ".aiff"))) << effect.name;
    for (const SongCase& song : kSongs)
        EXPECT_TRUE(files.count(fs::path("Audio") / song.file)) << song.file;
    EXPECT_LT(report->totalBytes, 64ull * 1024 * 1024);
}

// ---- Listening preview ----

void WriteWav(const fs::path& path, const std::vector<int16_t>& interleaved, int channels, int rate)
{
    std::string bytes;
    // WAV fields are little-endian, so bytes go out lowest first whatever the host order: 22050,
    // or 0x5622, is written as 22 56 00 00.
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++)
            bytes.push_back(char((v >> (8 * k)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(interleaved.size() * 2);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header contributes 36.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    // Bytes per second: 22050 Hz in 16-bit stereo gives 88200, and the block size that follows is
    // 4.
    put32(uint32_t(rate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (int16_t s : interleaved)
        put16(uint16_t(s));
    TestSupport::WriteFile(path, bytes);
}

// Plays decoded PCM once through the game's mixer and collects its stereo output.
std::vector<int16_t> RenderThroughMixer(const std::vector<int16_t>& pcm, int rate)
{
    std::vector<uint8_t> bytes(pcm.size() * 2);
    std::memcpy(bytes.data(), pcm.data(), bytes.size());
    cmixer::WavStream stream;
    // The stream is set up with one channel, so the input must be mono. The frame count below
    // relies on this too, taking each sample as one frame.
    stream.Init(rate, 16, 1, false, bytes.data(), bytes.size());
    stream.SetGain(1.0);
    stream.Play();
    std::vector<int16_t> out;
    std::vector<int16_t> chunk(cmixer::MIX_CHUNK);
    const size_t frames = pcm.size();
    // The output is interleaved stereo, hence the halving. Whole chunks are appended, so the last
    // one may overshoot and the resize after the loop trims it to the input's length.
    while (out.size() / 2 < frames) {
        std::fill(chunk.begin(), chunk.end(), int16_t(0));
        cmixer::MixInto(chunk.data(), int(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.resize(frames * 2);
    // Detaching comes before the local stream and its byte buffer are destroyed, so the mixer is
    // not left holding either.
    stream.RemoveFromMixer();
    return out;
}

TEST_F(ContentSounds, WritesAudioPreviewThroughTheMixer)
{
    // ctest runs the tests inside the build tree; elsewhere the preview goes to a
    // temporary folder so that it never lands in the sources.
    const fs::path cwd = fs::current_path();
    const fs::path folder = fs::exists(cwd / "CTestTestfile.cmake") ? cwd / "audio-preview"
                                                                     : fs::temp_directory_path() / "gorvalix-audio-preview";
    // The mixer runs at the rate given to each stream, so one input sample corresponds to one
    // output frame, as RenderThroughMixer assumes.
    cmixer::InitMixer(22050);
    cmixer::SetMasterGain(1.0);
    for (const EffectCase& effect : kEffects) {
        const LoadedSound sound = LoadSound(EffectPath(effect.name));
        WriteWav(folder / (std::string(effect.name) + ".wav"), RenderThroughMixer(sound.pcm, 22050), 2, 22050);
    }
    for (const SongCase& song : kSongs) {
        LoadedSound sound = LoadSound(SongPath(song.file));
        // Songs are cut to their first 10 seconds, 220500 samples; the minimum keeps a shorter
        // song from being padded with silence.
        sound.pcm.resize(std::min(sound.pcm.size(), size_t(10 * 22050)));
        WriteWav(folder / (fs::path(song.file).stem().string() + ".wav"), RenderThroughMixer(sound.pcm, 22050), 2,
                 22050);
    }
    cmixer::ShutdownMixer();
    EXPECT_TRUE(fs::exists(folder / "Shield.wav"));
    // Ten seconds of stereo take 882000 bytes plus the header, so a limit of nine seconds, 793800
    // bytes, shows that the render was not cut short.
    EXPECT_GT(fs::file_size(folder / "GameSong.wav"), 9u * 22050 * 4);
}

}  // namespace
