// Loading sound files through the File Manager: AIFF and AIFF-C by extension, anything
// else refused.
#include "SoundTestUtil.h"

#include "TestSupport.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"
#include "writers/AIFFWriter.h"

#include <gtest/gtest.h>

namespace {

// The volume's directory 0 is the working directory at Init, and the File Manager's
// tables live for the whole process: Init once, inside a folder that outlives the tests.
void EnsureFilesInitialized()
{
    if (Mirel::Files::IsInitialized())
        return;
    static TestSupport::TempDir root;
    TestSupport::ScopedCurrentDir inRoot(root.Path());
    Mirel::Files::Init();
}

class SoundFileLoader : public ::testing::Test {
protected:
    void SetUp() override { EnsureFilesInitialized(); }

    // Opens the data fork of a file in the temporary folder.
    int16_t Open(const std::string& name)
    {
        FSSpec spec = Mirel::Files::HostPathToFSSpec(temp / name);
        int16_t refNum = 0;
        EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr) << name;
        return refNum;
    }

    TestSupport::TempDir temp;
};

std::string LoopedIMA4()
{
    AIFFWriter::Sound s;
    s.format = FOUR_CC("ima4");
    s.channels = 2;
    s.sampleRate = 22050;
    s.samples = SoundTest::MakeSignal(1000, 2);
    s.markers = {{1, 100, "begin"}, {2, 900, "end"}};
    AIFFWriter::Instrument inst;
    inst.baseNote = 67;
    inst.sustainLoop = {1, 1, 2};
    s.instrument = inst;
    return AIFFWriter::WriteAIFF(s);
}

}  // namespace

TEST_F(SoundFileLoader, LoadsAIFFByExtensionInAnyCase)
{
    const std::string file = LoopedIMA4();
    for (const char* name : {"Jump.aiff", "JUMP.AIFC", "song.Aif"}) {
        TestSupport::WriteFile(temp / name, file);
        int16_t refNum = Open(name);
        Handle h = LoadAudioFileIntoHandle(refNum);
        EXPECT_EQ(FSClose(refNum), noErr);
        ASSERT_NE(h, nullptr) << name;

        // Compressed data stays compressed until the sound is prepared.
        SoundInfo info;
        GetSoundInfoFromHandle(h, &info);
        EXPECT_TRUE(info.isCompressed) << name;
        EXPECT_EQ(info.compressionType, FOUR_CC("ima4"));
        EXPECT_EQ(info.nChannels, 2);
        EXPECT_EQ(info.baseNote, 67);
        EXPECT_EQ(info.loopStart, 100);
        EXPECT_EQ(info.loopEnd, 900);
        EXPECT_EQ(info.sampleRate, 22050.0);

        int32_t offset = 0;
        PrepareSoundHandle(&h, &offset);
        EXPECT_EQ(SoundTest::HandlePCM(h), SoundTest::DecodeAIFF(file)) << name;
        DisposeHandle(h);
    }
}

TEST_F(SoundFileLoader, OtherFileTypesGiveNull)
{
    const std::string file = LoopedIMA4();  // AIFF content, but the name decides
    for (const char* name : {"music.mp3", "noextension", "sound.aiff.bak", "wave.wav"}) {
        TestSupport::WriteFile(temp / name, file);
        int16_t refNum = Open(name);
        EXPECT_EQ(LoadAudioFileIntoHandle(refNum), nullptr) << name;
        EXPECT_EQ(FSClose(refNum), noErr);
    }
}

TEST_F(SoundFileLoader, BrokenFilesThrow)
{
    std::string file = LoopedIMA4();
    TestSupport::WriteFile(temp / "short.aiff", file.substr(0, file.size() - 10));
    TestSupport::WriteFile(temp / "empty.aiff", "");
    const int32_t liveBefore = Mirel::Memory::GetLiveBlockCount();
    for (const char* name : {"short.aiff", "empty.aiff"}) {
        int16_t refNum = Open(name);
        EXPECT_THROW(LoadAudioFileIntoHandle(refNum), std::exception) << name;
        EXPECT_EQ(FSClose(refNum), noErr);
    }
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), liveBefore);
}
