/*
 * Prepares the process for the audio suites and builds the sound data they play. An environment
 * registered with GoogleTest during static initialization sets up the scratch folders, file layer
 * and note table before the first test runs. The header builders share one big-endian prefix and
 * append their sample bytes to it, while the remaining helpers write AIFF files, open them and
 * pull mixed output.
 */
#include "AudioTestSupport.h"

#include "writers/AIFFWriter.h"

#include "toolbox/HostVolume.h"
#include "toolbox/NoteTable.h"
#include "toolbox/cmixer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace AudioTest {

namespace {

// Stores x big-endian over existing bytes; v must already hold at + 4 bytes, as it is not grown
// here.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = uint8_t(x >> 24);
    v[at + 1] = uint8_t(x >> 16);
    v[at + 2] = uint8_t(x >> 8);
    v[at + 3] = uint8_t(x);
}

// Fills the first 22 bytes, which have the same layout in the three header kinds. Bytes not set
// here stay zero, and size must be at least 22.
std::vector<uint8_t> HeaderStart(size_t size, uint32_t lengthOrChannels, uint8_t encode, const HeaderParams& p)
{
    std::vector<uint8_t> h(size, 0);
    Put32(h, 4, lengthOrChannels);
    Put32(h, 8, p.rate);
    Put32(h, 12, p.loopStart);
    Put32(h, 16, p.loopEnd);
    h[20] = encode;
    h[21] = p.baseNote;
    return h;
}

// Working folder, preferences base and file layer for the whole process.
class AudioEnvironment : public ::testing::Environment {
public:
    // The folder has to exist before it can become the working directory. The file layer is
    // started only if nothing has done so yet.
    void SetUp() override
    {
        fs::create_directories(gRoot.Path() / "cwd");
        cwd_ = std::make_unique<TestSupport::ScopedCurrentDir>(gRoot.Path() / "cwd");
        setenv("XDG_CONFIG_HOME", (gRoot.Path() / "config").c_str(), 1);
        if (!Mirel::Files::IsInitialized())
            Mirel::Files::Init();
        Mirel::Sound::BuildNoteTable();
    }

    static inline TestSupport::TempDir gRoot;

private:
    std::unique_ptr<TestSupport::ScopedCurrentDir> cwd_;
};

// The initializer does the registration before main runs. GoogleTest takes ownership of the
// object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const gAudioEnvironment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

}  // namespace

const fs::path& Root()
{
    static const fs::path root = AudioEnvironment::gRoot.Path() / "cwd";
    return root;
}

std::vector<uint8_t> StandardHeader(const std::vector<uint8_t>& samples, const HeaderParams& params)
{
    auto h = HeaderStart(22, uint32_t(samples.size()), 0x00, params);
    h.insert(h.end(), samples.begin(), samples.end());
    return h;
}

std::vector<uint8_t> ExtendedHeader(const std::vector<int16_t>& samples, int channels, int bits,
                                    const HeaderParams& params)
{
    auto h = HeaderStart(64, uint32_t(channels), 0xFF, params);
    // Counts frames, not samples: 8 samples in 2 channels give 4.
    Put32(h, 22, uint32_t(samples.size() / size_t(channels)));
    h[48] = 0;
    h[49] = uint8_t(bits);
    for (int16_t s : samples) {
        if (bits == 16) {
            h.push_back(uint8_t(uint16_t(s) >> 8));
            h.push_back(uint8_t(uint16_t(s) & 0xFF));
        } else {
            // Keeps the low byte, so 8-bit samples are stored signed here: -1 becomes 0xFF.
            h.push_back(uint8_t(s));
        }
    }
    return h;
}

std::vector<uint8_t> CompressedHeader(OSType format, const std::vector<uint8_t>& data, int channels,
                                      uint32_t packetsPerChannel, const HeaderParams& params)
{
    auto h = HeaderStart(64, uint32_t(channels), 0xFE, params);
    // Holds packets per channel where the extended header has its frame count.
    Put32(h, 22, packetsPerChannel);
    Put32(h, 40, format);
    h.insert(h.end(), data.begin(), data.end());
    return h;
}

std::vector<int16_t> Ramp(size_t frames, int scale)
{
    std::vector<int16_t> v(frames);
    // Products above 32767 wrap around to negative values, so keep frames * scale within that
    // range for a rising ramp.
    for (size_t i = 0; i < frames; i++)
        v[i] = int16_t(int(i) * scale);
    return v;
}

void WriteAIFF16(const fs::path& path, const std::vector<int16_t>& samples, int channels, double rate)
{
    AIFFWriter::Sound sound;
    sound.channels = int16_t(channels);
    sound.sampleRate = rate;
    sound.bitDepth = 16;
    sound.samples = samples;
    fs::create_directories(path.parent_path());
    AIFFWriter::WriteAIFFFile(path, sound);
}

std::vector<int16_t> Mix(int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    // MixInto counts single samples, so 100 stereo frames are a request for 200.
    cmixer::MixInto(out.data(), frames * 2);
    return out;
}

int16_t OpenHostFile(const fs::path& path)
{
    FSSpec spec = Mirel::Files::HostPathToFSSpec(path);
    int16_t refNum = 0;
    // A failed open marks the test as failed but does not end it; the caller still gets a number
    // back.
    EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr) << path;
    return refNum;
}

}  // namespace AudioTest
