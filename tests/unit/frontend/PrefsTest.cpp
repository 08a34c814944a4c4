// The preferences record and its file, on real files: the host preferences folder is
// a temporary folder named by XDG_CONFIG_HOME, and the working directory (directory
// 0) is another one, so that nothing leaks into the build tree.
#include "frontend/Prefs.h"

#include "../../fuzz/Regressions.h"
#include "app/Boot.h"

#include "TestSupport.h"
#include "toolbox/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Googletest runs this set-up once, before the first test. The folders, the working directory and
// XDG_CONFIG_HOME are all in place before Files::Init, so the file layer never starts out on the
// user's real folders.
class PrefsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(root_ / "cwd");
        fs::create_directories(root_ / "config");
        cwd_ = std::make_unique<TestSupport::ScopedCurrentDir>(root_ / "cwd");
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        Mirel::Files::Init();
    }

    static fs::path Root() { return root_.Path(); }

private:
    // Static, so that Root() works in free functions that have no environment object at hand.
    static inline TestSupport::TempDir root_;
    std::unique_ptr<TestSupport::ScopedCurrentDir> cwd_;
};

// The variable exists for the side effect of its initializer, which registers the environment
// before main starts. Googletest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const gPrefsEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrefsEnvironment);

// Spelled out by hand instead of asking PrefsFileSpec, so the tests check the game's choice of
// path against an independent one.
fs::path PrefsPath()
{
    return PrefsEnvironment::Root() / "config" / "Gorvalix" / "Prefs";
}

// The file is the record's memory image, so comparing these bytes covers every field and any
// padding at once.
std::string RecordBytes(const PrefsType& prefs)
{
    return std::string(reinterpret_cast<const char*>(&prefs), sizeof(prefs));
}

// A record unlike the defaults in every settings byte and one binding.
PrefsType CustomPrefs()
{
    // This also resets the global record: when the function returns, gGamePrefs holds the defaults
    // and only the returned copy has the custom values.
    InitDefaultPrefs();
    PrefsType prefs = gGamePrefs;
    prefs.fog = 0;
    prefs.skyColor = 0;
    prefs.fullscreen = 0;
    prefs.antialiasingLevel = 3;
    prefs.preferredDisplay = 2;
    prefs.difficulty = 1;
    prefs.aspectRatio = 1;
    prefs.keys[kNeed_Jump].key[1] = SDL_SCANCODE_J;
    prefs.keys[kNeed_Jump].gamepadAxis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    return prefs;
}

// Loads over a record filled with a marker and returns what was printed.
struct LoadResult {
    OSErr err;
    std::string printed;
    PrefsType record;
};

LoadResult LoadOverMarker()
{
    LoadResult result;
    // The record starts with known contents, so a failed load that wrote even part of it can be
    // detected afterwards.
    std::memset(&result.record, 0x5A, sizeof(result.record));
    testing::internal::CaptureStdout();
    result.err = LoadPrefs(&result.record);
    result.printed = testing::internal::GetCapturedStdout();
    return result;
}

// Compares the whole record with the marker, so a single byte that differs from 0x5A is enough to
// return false.
bool IsUntouched(const PrefsType& record)
{
    PrefsType marker;
    std::memset(&marker, 0x5A, sizeof(marker));
    return std::memcmp(&record, &marker, sizeof(record)) == 0;
}

// Every test starts without a preferences file, whatever order they run in. The error_code form of
// remove does not throw if the file cannot be deleted.
class Prefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ec;
        fs::remove(PrefsPath(), ec);
    }
};

}  // namespace

TEST(PrefsDefaults, FreshInstallation)
{
    // Filled with 0xFF first, so a field that InitDefaultPrefs fails to set reads as 255 and not
    // as a plausible value left from before.
    std::memset(&gGamePrefs, 0xFF, sizeof(gGamePrefs));
    InitDefaultPrefs();
    const PrefsType& p = gGamePrefs;

    char magic[PREFS_MAGIC_SIZE] = "Gorvalix Prefs v5";  // the rest zero
    EXPECT_EQ(std::memcmp(p.magic, magic, sizeof(magic)), 0);

    EXPECT_EQ(p.textureFiltering, 1);
    EXPECT_EQ(p.fog, 1);
    EXPECT_EQ(p.skyColor, 1);  // white
    EXPECT_EQ(p.shadows, 1);
    EXPECT_EQ(p.dust, 1);
    EXPECT_EQ(p.fullscreen, 1);
    EXPECT_EQ(p.antialiasingLevel, 0);
    EXPECT_EQ(p.preferredDisplay, 0);
    EXPECT_EQ(p.showHelpInMainMenu, 1);
    EXPECT_EQ(p.vsync, 1);
    EXPECT_EQ(p.difficulty, 0);  // easy
    EXPECT_EQ(p.music, 1);
    EXPECT_EQ(p.ambientSounds, 1);
    EXPECT_EQ(p.debugInfoInTitleBar, 0);
    EXPECT_EQ(p.dentistAlive, 1);  // the corrected player model
    EXPECT_EQ(p.aspectRatio, 0);   // fill screen
    EXPECT_EQ(std::memcmp(p.keys, kDefaultKeyBindings, sizeof(p.keys)), 0);
}

TEST(PrefsFolder, FilesLiveInTheGameFolderOfTheHostPreferencesFolder)
{
    FSSpec spec;
    PrefsFileSpec("HighScores", &spec);
    EXPECT_STREQ(spec.name, "HighScores");
    EXPECT_EQ(Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name),
              PrefsEnvironment::Root() / "config" / "Gorvalix" / "HighScores");
    // No file is written in this test, yet the folder has to be there: making the spec is enough
    // for a later save to find its directory.
    EXPECT_TRUE(fs::is_directory(PrefsEnvironment::Root() / "config" / "Gorvalix"));
}

TEST_F(Prefs, SaveWritesTheRecordImageAndLoadReadsItBack)
{
    const PrefsType saved = CustomPrefs();
    EXPECT_EQ(SavePrefs(&saved), noErr);
    EXPECT_EQ(ReadFile(PrefsPath()), RecordBytes(saved));

    // Puts the defaults back in between, so the custom values can only have come from the file.
    InitDefaultPrefs();
    EXPECT_EQ(LoadPrefs(&gGamePrefs), noErr);
    EXPECT_EQ(RecordBytes(gGamePrefs), RecordBytes(saved));
}

TEST_F(Prefs, SavingTwiceGivesIdenticalFilesAndReplacesALongerOne)
{
    // The old file is longer than a record. A save that overwrote it without shortening it would
    // leave 1000 bytes, which the size check at the end would catch.
    WriteFile(PrefsPath(), std::string(1000, 'x'));
    const PrefsType saved = CustomPrefs();
    ASSERT_EQ(SavePrefs(&saved), noErr);
    std::string first = ReadFile(PrefsPath());
    ASSERT_EQ(SavePrefs(&saved), noErr);
    EXPECT_EQ(ReadFile(PrefsPath()), first);
    EXPECT_EQ(first.size(), sizeof(PrefsType));
}

TEST_F(Prefs, MissingFileLeavesTheRecordAlone)
{
    LoadResult r = LoadOverMarker();
    EXPECT_EQ(r.err, fnfErr);
    EXPECT_EQ(r.printed, "");
    EXPECT_TRUE(IsUntouched(r.record));
}

TEST_F(Prefs, FilesOfAnotherSizeAreCorrupt)
{
    InitDefaultPrefs();
    const std::string good = RecordBytes(gGamePrefs);
    // The record is 464 bytes long, so these are an empty file and one byte too few or too many.
    // The last two keep a correct magic, which leaves the size as the only thing wrong.
    for (size_t size : {size_t(0), size_t(463), size_t(465)}) {
        SCOPED_TRACE(size);
        std::string bytes = good;
        bytes.resize(size, '\0');
        WriteFile(PrefsPath(), bytes);
        LoadResult r = LoadOverMarker();
        EXPECT_EQ(r.err, badFileFormat);
        EXPECT_EQ(r.printed, "prefs appear to be corrupt\n");
        EXPECT_TRUE(IsUntouched(r.record));
    }
}

TEST_F(Prefs, AnyWrongCharacterOfTheMagicIsCorrupt)
{
    InitDefaultPrefs();
    const std::string good = RecordBytes(gGamePrefs);
    // Every character of the text and its terminating NUL.
    for (size_t i = 0; i <= std::strlen(PREFS_MAGIC); i++) {
        SCOPED_TRACE(i);
        std::string bytes = good;
        // Flipping bit 0x20 changes the case of a letter and turns the final NUL into a space. A
        // space would become NUL, so it is replaced by 'x' instead.
        bytes[i] = char(bytes[i] ^ 0x20) ? char(bytes[i] ^ 0x20) : 'x';
        WriteFile(PrefsPath(), bytes);
        LoadResult r = LoadOverMarker();
        EXPECT_EQ(r.err, badFileFormat);
        EXPECT_EQ(r.printed, "prefs appear to be corrupt\n");
        EXPECT_TRUE(IsUntouched(r.record));
    }
}

TEST_F(Prefs, RightMagicIsAcceptedWhateverTheOtherBytesHold)
{
    std::string bytes(sizeof(PrefsType), '\0');
    // Since 131 is odd, the pattern goes through all 256 byte values before repeating (7, 138, 13,
    // ...), so the settings hold many values the game would never write. The load must hand them
    // over unchanged, which means that code using a setting has to cope with any byte.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    std::memcpy(bytes.data(), "Gorvalix Prefs v5", 18);  // garbage after the NUL too

    WriteFile(PrefsPath(), bytes);
    LoadResult r = LoadOverMarker();
    EXPECT_EQ(r.err, noErr);
    EXPECT_EQ(r.printed, "");
    EXPECT_EQ(RecordBytes(r.record), bytes);
}

// Found by fuzzing: a file with the right magic and antialiasing level 108 is kept as
// it stands, and window creation asks for no multisampling instead of shifting 1 by 108.
TEST_F(Prefs, OutOfRangeAntialiasingLevelAsksForNoMultisampling)
{
    const std::string bytes = FuzzRegressions::Read("prefs", "antialiasing-level-out-of-range");
    WriteFile(PrefsPath(), bytes);
    LoadResult r = LoadOverMarker();
    ASSERT_EQ(r.err, noErr);
    EXPECT_EQ(RecordBytes(r.record), bytes);
    EXPECT_EQ(GetMultisampleCount(r.record.antialiasingLevel), 0);

    // Levels 1 to 3 give 1 shifted by the level: 2, 4 and 8 samples. Level 0 and anything outside
    // the range give 0, including 255, the largest value a byte can hold, and the negative level
    // tested below.
    const int expected[] = {0, 2, 4, 8, 0, 0};
    const int levels[] = {0, 1, 2, 3, 4, 255};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(GetMultisampleCount(levels[i]), expected[i]) << levels[i];
    EXPECT_EQ(GetMultisampleCount(-1), 0);
}

// A save that fails part-way (here: the file-size limit stops the write after 100
// bytes, as a full disk would) must leave the previous file whole.
TEST_F(Prefs, FailedSaveKeepsThePreviousFile)
{
    const PrefsType old = CustomPrefs();
    ASSERT_EQ(SavePrefs(&old), noErr);

    InitDefaultPrefs();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error, and this has to be in place before the limit is lowered.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    OSErr err = SavePrefs(&gGamePrefs);

    // Restored before any expectation runs, because the limit applies to the whole process and
    // would also cut short files written by later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(err, noErr);
    EXPECT_EQ(ReadFile(PrefsPath()), RecordBytes(old));
    LoadResult r = LoadOverMarker();
    EXPECT_EQ(r.err, noErr);
    EXPECT_EQ(RecordBytes(r.record), RecordBytes(old));
}

// The folder lookup happens once per run, so this runs in a fresh process.
TEST(PrefsFolderDeathTest, UnusablePreferencesFolderAlertsOnceAndStoresNothing)
{
    // The threadsafe style starts the test program afresh for the child, so no earlier test has
    // already done the lookup there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child would not reach the parent, so the results are printed to
    // stderr, the stream that the pattern is matched against. Four calls need the folder but the
    // anchored pattern allows one alert. "leaked 0" means that the failed lookup did not fall back
    // to the working directory.
    EXPECT_EXIT(
        {
            // The host preferences folder is a file: the lookup fails.
            fs::path notAFolder = PrefsEnvironment::Root() / "config-file";
            WriteFile(notAFolder, "x");
            setenv("XDG_CONFIG_HOME", notAFolder.c_str(), 1);

            testing::internal::CaptureStdout();
            FSSpec spec;
            PrefsFileSpec("Prefs", &spec);
            PrefsFileSpec("HighScores", &spec);
            InitDefaultPrefs();
            OSErr saveErr = SavePrefs(&gGamePrefs);
            OSErr loadErr = LoadPrefs(&gGamePrefs);
            std::string printed = testing::internal::GetCapturedStdout();

            bool leaked = fs::exists(fs::current_path() / "Gorvalix");
            std::fprintf(stderr, "%s[save %s, load %s, leaked %d]", printed.c_str(), saveErr != noErr ? "failed" : "ok",
                         loadErr != noErr ? "failed" : "ok", int(leaked));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^GORVALIX ALERT: Warning: Cannot locate Preferences folder\\.\n"
        "\\[save failed, load failed, leaked 0\\]$");
}

// A fresh account may have no configuration folder yet: it is made on first use.
TEST(PrefsFolderDeathTest, MissingPreferencesBaseFolderIsCreated)
{
    // Neither fresh-home nor .config exists, so two missing levels have to be made as well as the
    // game's own folder. Save 0 is noErr, and 464 is the size of a complete record.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fs::path base = PrefsEnvironment::Root() / "fresh-home" / ".config";
            setenv("XDG_CONFIG_HOME", base.c_str(), 1);
            InitDefaultPrefs();
            OSErr saveErr = SavePrefs(&gGamePrefs);
            std::fprintf(stderr, "[save %d, size %d]", int(saveErr),
                         int(fs::file_size(base / "Gorvalix" / "Prefs")));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[save 0, size 464\\]$");
}
