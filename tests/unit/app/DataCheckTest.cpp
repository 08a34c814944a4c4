// The data validator on a generated pack and on copies of it with damaged files.
// Files that the generator does not write yet are reported missing in the pristine
// pack; the damaged copies must show exactly those plus the damage done to them.
#include "GeneratedPack.h"
#include "TestSupport.h"

#include "app/DataCheck.h"
#include "skeleton/Skeleton.h"
#include "writers/CinepakEncoder.h"
#include "writers/QuickTimeWriter.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using ProblemsByFile = std::map<std::string, std::vector<std::string>>;

// Keeps the problems of one file in the order of the report. A file without problems gets no
// entry, so counting its key gives 0.
ProblemsByFile ByFile(const DataCheckReport& report)
{
    ProblemsByFile byFile;
    for (const DataProblem& p : report.problems)
        byFile[p.file].push_back(p.what);
    return byFile;
}

// A small creature with the given number of looping animations and joints.
SkeletonWriter::Skeleton SmallCreature(int animations, int joints)
{
    SkeletonWriter::Skeleton s;
    // The joints form a chain: each one names the joint before it, the first names -1, and each
    // sits 10 units above the last.
    for (int j = 0; j < joints; j++)
        s.joints.push_back({j - 1, {0, float(10 * j), 0}, "joint" + std::to_string(j)});
    // One box per joint, 8 units high, so a gap of 2 remains before the next: joint 1 has its box
    // from 10 to 18.
    for (int j = 0; j < joints; j++)
        s.meshes.push_back(SkeletonWriter::BoxMesh({-5, float(10 * j), -5}, {5, float(10 * j + 8), 5}, j));
    for (int a = 0; a < animations; a++) {
        SkeletonWriter::Animation anim;
        anim.name = "anim" + std::to_string(a);
        // Both keyframes of a joint, at 0 and at 30, hold the rest pose, so nothing moves.
        for (int j = 0; j < joints; j++)
            anim.keyframes.push_back({SkeletonWriter::RestKeyframe(s, j, 0), SkeletonWriter::RestKeyframe(s, j, 30)});
        // The loop event sits at 30, the time of the last keyframe.
        anim.events.push_back({30, ANIMEVENT_TYPE_LOOP, 0});
        s.animations.push_back(anim);
    }
    return s;
}

// A short movie as the game plays them: Cinepak pictures and a sound track.
void WriteSmallMovie(const fs::path& path)
{
    QuickTimeWriter::Movie movie;
    movie.video.width = 32;
    movie.video.height = 32;
    CinepakEncoder::Encoder encoder(32, 32);
    std::vector<uint8_t> rgb(32 * 32 * 3);
    for (int frame = 0; frame < 3; frame++) {
        // The values wrap at 256, and each frame starts 40 higher than the one before, so the
        // three pictures differ: their first bytes are 0, 40 and 80.
        for (size_t i = 0; i < rgb.size(); i++)
            rgb[i] = uint8_t(i * 7 + size_t(frame) * 40);
        movie.video.frames.push_back(encoder.EncodeFrame(rgb.data()));
    }
    // 4410 samples of silence.
    movie.sound.samples.assign(22050 / 5, 0);
    QuickTimeWriter::WriteMovieFile(path, movie);
}

// Tests damage or complete a copy inside dir and leave the shared pack untouched, since other
// suites and later processes read the same files.
class DataCheck : public ::testing::Test {
protected:
    // The generated pack is shared with the other suites of this binary (generated once
    // per build), and checked only by the tests that need its report: both are slow
    // under the sanitizers.
    static void SetUpTestSuite() { dir = new TestSupport::TempDir; }
    // pristine is still null when no test asked for it, and deleting null does nothing. Both
    // pointers are cleared so that a repeated run of the suite starts afresh and does not use a
    // deleted report.
    static void TearDownTestSuite()
    {
        delete pristine;
        delete dir;
        pristine = nullptr;
        dir = nullptr;
    }
    // Runs after every test, so a box function left behind by a check cannot reach the next one.
    void TearDown() override { TestSupport::RestoreMessageBoxRecorder(); }

    static fs::path Pack() { return SharedGeneratedPack().Data(); }

    // The first call checks the whole pack and later calls return the same report, valid until the
    // suite is torn down.
    static const DataCheckReport& Pristine()
    {
        if (!pristine)
            pristine = new DataCheckReport(CheckDataFolder(Pack(), GameDataFileChecks()));
        return *pristine;
    }

    // Each test needs a name of its own: dir lasts for the whole suite, and fs::copy throws when
    // it meets a file that is already there.
    static fs::path CopyOfPack(const std::string& name)
    {
        const fs::path copy = dir->Path() / name;
        fs::copy(Pack(), copy, fs::copy_options::recursive);
        return copy;
    }

    // The file is read completely before WriteFile opens and empties it. One that is already
    // shorter than size keeps its contents.
    static void Truncate(const fs::path& file, size_t size)
    {
        TestSupport::WriteFile(file, TestSupport::ReadFile(file).substr(0, size));
    }

    // Pointers, so that the folder is made when the suite starts and not when the program loads.
    static inline TestSupport::TempDir* dir = nullptr;
    static inline DataCheckReport* pristine = nullptr;
};

TEST_F(DataCheck, TheGeneratedPackHasNoProblemButFilesNotGeneratedYet)
{
    // A missing file counts as checked too, so the number equals the length of the list whatever
    // the generator writes.
    EXPECT_EQ(Pristine().filesChecked, int(GameDataFileChecks().size()));
    for (const DataProblem& p : Pristine().problems)
        EXPECT_EQ(p.what, "missing") << p.file;
    // The first half of the pack is there and passes.
    const ProblemsByFile byFile = ByFile(Pristine());
    // Being missing would pass the loop above, so these files are also required to have no entry
    // at all.
    for (const char* file : {"Models/Title.3dmf", "Skeletons/Deinon.skeleton.rsrc", "Skeletons/DeinonTeethFix.3dmf",
                             "Images/Boot1.tga", "Audio/SoundBank/JetLoop.aiff", "Audio/GameSong.aiff",
                             "System/gamecontrollerdb.txt"})
        EXPECT_EQ(byFile.count(file), 0u) << file;
}

TEST_F(DataCheck, NamesEveryDamagedFileAndOnlyThose)
{
    const fs::path copy = CopyOfPack("Damaged");
    Truncate(copy / "Models/Title.3dmf", 1000);
    fs::remove(copy / "Audio/SoundBank/Jump.aiff");
    // A readable file of the wrong content: it holds 3 models where the menu needs 6, so only the
    // count can give it away.
    fs::copy_file(copy / "Models/Infobar_Models.3dmf", copy / "Models/MenuInterface.3dmf",
                  fs::copy_options::overwrite_existing);
    // Also a readable file; it lacks the sustain loop that the jet sound needs.
    fs::copy_file(copy / "Audio/SoundBank/Select.aiff", copy / "Audio/SoundBank/JetLoop.aiff",
                  fs::copy_options::overwrite_existing);
    TGAWriter::WriteTGAFile(copy / "Images/Boot2.tga", 320, 240, std::vector<uint8_t>(320 * 240 * 4, 0x80), {});
    // Rex with a "Bone" resource cut short; Tricer with an animation too few.
    const SkeletonWriter::Skeleton rex = SmallCreature(4, 1);
    // The complete resources are built first and the short \"Bone\" 1000 is added afterwards. The
    // expected message shows that the reader meets the 10 bytes, where it needs 84.
    Writers::ResourceForkWriter rexResources = SkeletonWriter::BuildResources(rex);
    rexResources.Add(FOUR_CC("Bone"), 1000, Writers::Bytes(10));
    rexResources.WriteAppleDouble(copy / "Skeletons/Rex.skeleton.rsrc");
    ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(rex), copy / "Skeletons/Rex.3dmf");
    SkeletonWriter::WriteSkeleton(SmallCreature(1, 1), copy / "Skeletons", "Tricer");
    // A damaged reference model is reported under its own name only.
    Truncate(copy / "Skeletons/Stego.3dmf", 200);
    Truncate(copy / "Terrain/level1pro.ter", 100);
    fs::create_directories(copy / "Movies");
    TestSupport::WriteFile(copy / "Movies/Lose.mov", "not a movie");

    // Each text is the beginning of the expected problem. A bare \"damaged: \" accepts whatever
    // reason the reader gives.
    const std::map<std::string, std::string> damage = {
        {"Models/Title.3dmf", "damaged: Read past end of stream!"},
        {"Audio/SoundBank/Jump.aiff", "missing"},
        {"Models/MenuInterface.3dmf", "holds 3 models, the game needs 6"},
        {"Audio/SoundBank/JetLoop.aiff", "has no sustain loop, but the game plays it as a loop"},
        {"Images/Boot2.tga", "is 320 x 240, the game needs 640 x 480"},
        {"Skeletons/Rex.skeleton.rsrc", "damaged: Skeleton file \"Rex.skeleton\" cannot be used: resource 'Bone' 1000 "
                                        "holds 10 bytes, 84 needed"},
        {"Skeletons/Tricer.skeleton.rsrc", "has 1 animations, the game plays 2"},
        {"Skeletons/Stego.3dmf", "damaged: "},
        {"Terrain/level1pro.ter", "damaged: The terrain file"},
        {"Movies/Lose.mov", "damaged: "},
    };

    // The readers are the same that raise alerts in the game, so both outlets are watched: stdout
    // here and the recorded boxes below.
    testing::internal::CaptureStdout();
    const DataCheckReport report = CheckDataFolder(copy, GameDataFileChecks());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the readers' alerts must not reach the console";
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());

    // Starts from the pristine report, as files missing there are missing in the copy too. The
    // loop drops every damaged file from both maps, also one that was merely missing before. What
    // is left has to be equal, which proves that the damage was not blamed on any other file.
    ProblemsByFile expected = ByFile(Pristine());
    ProblemsByFile found = ByFile(report);
    for (const auto& [file, what] : damage) {
        SCOPED_TRACE(file);
        // Indexing adds an empty list for a file that was not reported, so the size is 0 and the
        // test stops here, before the first entry is read.
        ASSERT_EQ(found[file].size(), 1u);
        EXPECT_EQ(found[file][0].rfind(what, 0), 0u) << found[file][0];
        found.erase(file);
        expected.erase(file);
    }
    EXPECT_EQ(found, expected);
}

TEST_F(DataCheck, AMovieWithADamagedPictureIsNamed)
{
    // A folder with nothing but two movies; the generated pack is not needed here.
    TestSupport::TempDir movies;
    WriteSmallMovie(movies.Path() / "Movies/Win.mov");
    std::string bytes = TestSupport::ReadFile(movies.Path() / "Movies/Win.mov");
    // Lose.mov gets the bytes before they are damaged, so it shows that a good movie passes the
    // same check.
    TestSupport::WriteFile(movies.Path() / "Movies/Lose.mov", bytes);
    // The media follow the 'moov' atom: scribble over the first frame's strip headers.
    const size_t mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    // Skips the four letters of \"mdat\" and the 10 bytes of the Cinepak frame header, then
    // overwrites the next 30 bytes. The frame header stays readable, so the fault shows up only
    // when the strips are decoded. The second condition keeps the loop inside a very short file.
    for (size_t i = mdat + 4 + 10; i < mdat + 4 + 40 && i < bytes.size(); i++)
        bytes[i] = char(0xFF);
    TestSupport::WriteFile(movies.Path() / "Movies/Win.mov", bytes);

    const std::vector<DataFileCheck> all = GameDataFileChecks();
    // Only the movie checks are kept; with the full list every other file would be reported
    // missing from this folder.
    std::vector<DataFileCheck> movieChecks;
    for (const DataFileCheck& c : all)
        if (c.file.rfind("Movies/", 0) == 0)
            movieChecks.push_back(c);
    ASSERT_EQ(movieChecks.size(), 2u);
    const DataCheckReport report = CheckDataFolder(movies.Path(), movieChecks);
    ASSERT_EQ(report.problems.size(), 1u);
    // The single problem belongs to Win.mov, and its text names the frame, counted from 0.
    EXPECT_EQ(report.problems[0].file, "Movies/Win.mov");
    EXPECT_EQ(report.problems[0].what.rfind("damaged: frame 0: ", 0), 0u) << report.problems[0].what;
}

TEST_F(DataCheck, TheReportIsOneLinePerProblemThenTheVerdict)
{
    // Filled in by hand, so the wording is tested without reading a folder.
    DataCheckReport report;
    report.folder = "/games/Data";
    report.filesChecked = 3;
    std::ostringstream fine;
    // The return value is 0 for a playable folder and 1 when there are problems.
    EXPECT_EQ(PrintDataCheckReport(report, fine), 0);
    EXPECT_EQ(fine.str(), "Checking the data folder /games/Data\nAll 3 files are fine: the folder is playable.\n");

    // filesChecked stays 3, so the verdict sets the 2 problems against 3 files.
    report.problems = {{"Models/Title.3dmf", "missing"}, {"Images/Boot1.tga", "is 1 x 1, the game needs 640 x 480"}};
    std::ostringstream broken;
    EXPECT_EQ(PrintDataCheckReport(report, broken), 1);
    EXPECT_EQ(broken.str(), "Checking the data folder /games/Data\n"
                            "Models/Title.3dmf: missing\n"
                            "Images/Boot1.tga: is 1 x 1, the game needs 640 x 480\n"
                            "2 problems in 3 files: the folder is not playable.\n");
}

TEST_F(DataCheck, AFolderWithEveryFileIsPlayable)
{
    // Stand-ins for the files the generator does not write yet, of the right kind.
    const fs::path copy = CopyOfPack("Complete");
    // The pristine report serves as the list of what to add. This relies on its problems all being
    // \"missing\", as the first test demands: fs::copy_file would throw on a file that is already
    // there.
    for (const DataProblem& p : Pristine().problems) {
        const fs::path file = copy / p.file;
        // A whole subfolder can be absent from the pack, and fs::copy_file does not create one.
        fs::create_directories(file.parent_path());
        if (file.extension() == ".3dmf")
            fs::copy_file(copy / "Models/HighScores.3dmf", file);  // 46 models, enough for any group
        else if (file.extension() == ".mov")
            WriteSmallMovie(file);
        else if (file.extension() == ".tga")
            TGAWriter::WriteTGAFile(file, 640, 480, std::vector<uint8_t>(640 * 480 * 4, 0xFF), {});
        else
            TestSupport::WriteFile(file, "stand-in");
    }
    const DataCheckReport report = CheckDataFolder(copy, GameDataFileChecks());
    // Lists each remaining problem by name, where the check below would only say that the folder
    // is not playable.
    for (const DataProblem& p : report.problems)
        ADD_FAILURE() << p.file << ": " << p.what;
    EXPECT_TRUE(report.Playable());
}

}  // namespace
