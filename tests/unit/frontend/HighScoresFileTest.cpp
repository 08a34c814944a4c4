// The high-score file on real files: the host preferences folder is the temporary
// folder the suite's environment names with XDG_CONFIG_HOME, and the path of the file
// is asked from the preferences module, so these tests follow wherever it lives.
#include "frontend/HighScores.h"
#include "frontend/HighScoresTable.h"
#include "frontend/Prefs.h"

#include "TestSupport.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// The file layer starts once per process from a folder that outlives every test.
void EnsureFilesReady()
{
    static TestSupport::TempDir root;
    if (Mirel::Files::IsInitialized())
        return;
    setenv("XDG_CONFIG_HOME", (root.Path() / "config").c_str(), 1);
    TestSupport::ScopedCurrentDir inRoot(root.Path());
    Mirel::Files::Init();
}

fs::path HighScoresPath()
{
    FSSpec spec;
    PrefsFileSpec(HIGH_SCORES_FILE_NAME, &spec);
    return Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name);
}

std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

// What a table of blank entries looks like on disk.
std::string BlankFile()
{
    std::string entry = std::string(11, ' ') + std::string(5, '\0');
    std::string file;
    for (int i = 0; i < NUM_HIGH_SCORES; i++)
        file += entry;
    return file;
}

// A file whose entry i is named "PLAYERi" and scored 1000 * (8 - i) + 1.
std::string SampleFile()
{
    std::string file;
    for (int i = 0; i < NUM_HIGH_SCORES; i++) {
        std::string name = "PLAYER" + std::to_string(i);
        name.resize(11, ' ');
        uint32_t score = uint32_t(1000 * (8 - i) + 1);
        file += name + std::string(1, '\0');
        for (int b = 0; b < 4; b++)
            file += char((score >> (8 * b)) & 0xFF);  // little-endian
    }
    return file;
}

// Fills the in-memory table with a byte no file holds, to see what a read replaced.
void SpoilTable()
{
    std::memset(gHighScores, 0x5A, sizeof(gHighScores));
}

class HighScoresFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureFilesReady();
        path = HighScoresPath();
        std::error_code ec;
        fs::remove_all(path, ec);
        TestSupport::ClearMessageBoxes();
        SpoilTable();
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }

    fs::path path;
};

}  // namespace

TEST_F(HighScoresFile, MissingFileIsCreatedWithEightBlankEntries)
{
    ReadHighScores();
    EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), BlankFile());
    EXPECT_EQ(ReadFile(path), BlankFile());
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(HighScoresFile, SavedTableIsTheExact128ByteImageAndReadsBack)
{
    std::string sample = SampleFile();
    std::memcpy(gHighScores, sample.data(), sample.size());
    gHighScores[3].score = 0x01020304;
    SaveHighScores();

    std::string written = ReadFile(path);
    ASSERT_EQ(written.size(), 128u);
    EXPECT_EQ(written.substr(0, 48), sample.substr(0, 48));
    EXPECT_EQ(written.substr(48, 16), std::string("PLAYER3    \0\x04\x03\x02\x01", 16));
    EXPECT_EQ(written.substr(64), sample.substr(64));

    // Saving again replaces the file rather than adding to it, and leaves no temporary.
    SaveHighScores();
    EXPECT_EQ(ReadFile(path), written);
    int files = 0;
    for (const auto& item : fs::directory_iterator(path.parent_path()))
        files += item.path().filename().string().rfind(HIGH_SCORES_FILE_NAME, 0) == 0;
    EXPECT_EQ(files, 1);

    SpoilTable();
    ReadHighScores();
    EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), written);
    EXPECT_EQ(ReadFile(path), written);  // a good file is left alone
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(HighScoresFile, AnyByteInANameIsKept)
{
    std::string file = SampleFile();
    file[0] = '\0';
    file[1] = char(0xFF);
    file[2] = '\n';
    file[11] = char(0x80);  // the byte after the name
    WriteFile(path, file);
    ReadHighScores();
    EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), file);
    EXPECT_TRUE(fs::exists(path));
}

// A short file is dropped and made afresh on the next visit; the entries that
// arrived whole stay for this visit, nothing of an earlier table shows through.
TEST_F(HighScoresFile, ShortFileIsDeletedAndRecreatedNextVisit)
{
    const std::string sample = SampleFile();
    for (size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(40), size_t(127)}) {
        SCOPED_TRACE(size);
        WriteFile(path, sample.substr(0, size));
        SpoilTable();

        ReadHighScores();
        EXPECT_FALSE(fs::exists(path));
        const size_t whole = size / 16 * 16;
        std::string expected = sample.substr(0, whole) + BlankFile().substr(whole);
        EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), expected);

        SpoilTable();
        ReadHighScores();
        EXPECT_EQ(ReadFile(path), BlankFile());
        EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), BlankFile());
    }
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(HighScoresFile, LongerFileGivesItsFirst128Bytes)
{
    const std::string file = SampleFile() + "trailing";
    WriteFile(path, file);
    ReadHighScores();
    EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), file.substr(0, 128));
    EXPECT_EQ(ReadFile(path), file);
}

TEST_F(HighScoresFile, FailedSaveAlertsAndKeepsTheOldTable)
{
    const std::string old = SampleFile();
    WriteFile(path, old);
    // The replacement is written aside first; a folder in the way makes that fail.
    fs::path aside = Mirel::Files::GetAtomicTempPath(path);
    fs::create_directories(aside);

    ClearHighScoreTable(gHighScores);
    SaveHighScores();
    fs::remove_all(aside);

    ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSupport::MessageBoxes()[0].text, "Unable to Save High Scores file!");
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(HighScoresFile, FolderInThePlaceOfTheFileCannotBeSavedOver)
{
    // Opening a folder reads as "no file", so the blank table is offered to the save,
    // which fails without harm.
    fs::create_directories(path);
    ReadHighScores();
    EXPECT_EQ(Bytes(gHighScores, sizeof(gHighScores)), BlankFile());
    ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSupport::MessageBoxes()[0].text, "Unable to Save High Scores file!");
    EXPECT_TRUE(fs::is_directory(path));
}

// The preferences folder is looked up once per run, so this runs in a fresh process
// whose host preferences folder is unusable (a file holds its name): nothing can be
// written, and the game goes on after non-fatal alerts.
TEST(HighScoresFileDeathTest, SavingWithoutAUsableFolderAlertsAndGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static TestSupport::TempDir root;
    EXPECT_EXIT(
        {
            EnsureFilesReady();
            WriteFile(root / "config-file", "not a folder");
            setenv("XDG_CONFIG_HOME", (root / "config-file").c_str(), 1);
            TestSupport::ClearMessageBoxes();
            ClearHighScoreTable(gHighScores);
            SaveHighScores();
            for (const auto& box : TestSupport::MessageBoxes())
                std::fprintf(stderr, "[%s]", box.text.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[Warning: Cannot locate Preferences folder\\.\\]\\[Unable to Save High Scores file!\\]$");
}

// Without a usable preferences folder the table opens blank and the game goes on:
// the failed save is the only complaint, nothing quits.
TEST(HighScoresFileDeathTest, NoPreferencesFolderGivesABlankTableWithoutQuitting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static TestSupport::TempDir root;
    EXPECT_EXIT(
        {
            EnsureFilesReady();
            WriteFile(root / "config-file", "not a folder");
            setenv("XDG_CONFIG_HOME", (root / "config-file").c_str(), 1);
            gHighScores[0].score = 77;
            bool quit = false;
            try {
                ReadHighScores();
            } catch (const Mirel::QuitRequest&) {
                quit = true;
            }
            TestSupport::ClearMessageBoxes();
            SaveHighScores();
            for (const auto& box : TestSupport::MessageBoxes())
                std::fprintf(stderr, "[%s: %s]", box.title.c_str(), box.text.c_str());
            std::fprintf(stderr, "[quit %d][score %u]", int(quit), unsigned(gHighScores[0].score));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[Gorvalix: Unable to Save High Scores file!\\]\\[quit 0\\]\\[score 0\\]$");
}
