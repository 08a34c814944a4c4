/*
 * Builds a small directory tree on disk for each test, describes it to SearchDataFolder through a
 * DataFolderInputs value, and checks the places listed, the folder found and the folder chosen.
 * The fixture makes the working and program directories first; a test then adds data folders with
 * MakeData and searches again, so the order of these calls decides the result.
 * DataFolderNotFoundText is checked against the place list of the same search it was given.
 */
#include "TestSupport.h"

#include "app/DataFolderSearch.h"
#include "toolbox/HostVolume.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DataFolderSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the file layer lives as long as the process, so only
        // the first test to get here initializes it.
        if (!Mirel::Files::IsInitialized())
            Mirel::Files::Init();
        // fs::path compares text, not the folders meant. Resolving links here gives every expected
        // path one settled prefix.
        root = fs::canonical(dir.Path());
        fs::create_directories(root / "cwd");
        fs::create_directories(root / "prefix" / "bin");
    }

    // A folder that counts as a data folder.
    fs::path MakeData(const fs::path& folder, const char* skeletons = "Skeletons")
    {
        fs::create_directories(folder / skeletons);
        return folder;
    }

    // Leaves option and environment unset, so a search with these inputs goes through the default
    // places.
    DataFolderInputs Inputs() const
    {
        DataFolderInputs in;
        in.workingDirectory = root / "cwd";
        in.programDirectory = root / "prefix" / "bin";
        return in;
    }

    TestSupport::TempDir dir;
    fs::path root;
};

TEST_F(DataFolderSearchTest, TriesThePlacesInOrderAndTakesTheFirstWithSkeletons)
{
    const fs::path games = root / "prefix" / "share" / "games" / "gorvalix" / "Data";
    const fs::path installed = root / "prefix" / "share" / "gorvalix" / "Data";
    const fs::path beside = root / "prefix" / "bin" / "Data";
    const fs::path working = root / "cwd" / "Data";

    // No Data folder exists yet, so all four places are listed, nothing is found, and chosen falls
    // back to the first place.
    DataFolderSearch search = SearchDataFolder(Inputs());
    ASSERT_EQ(search.places.size(), 4u);
    EXPECT_EQ(search.places[0].folder, working);
    EXPECT_EQ(search.places[1].folder, beside);
    EXPECT_EQ(search.places[2].folder, installed);
    EXPECT_EQ(search.places[3].folder, games);
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.chosen, working);  // reported as the missing one

    // Folders are made from the last place to the first, so each new one has to take over from the
    // one before. Made the other way round, the first would win throughout and the order would go
    // unproved.
    MakeData(games);
    EXPECT_EQ(SearchDataFolder(Inputs()).chosen, games);
    MakeData(installed);
    EXPECT_EQ(SearchDataFolder(Inputs()).chosen, installed);
    MakeData(beside);
    EXPECT_EQ(SearchDataFolder(Inputs()).chosen, beside);
    fs::create_directories(working);  // a Data folder without Skeletons does not count
    EXPECT_EQ(SearchDataFolder(Inputs()).chosen, beside);
    MakeData(working, "SKELETONS");  // found case-insensitively, as every data file
    search = SearchDataFolder(Inputs());
    ASSERT_TRUE(search.found);
    EXPECT_EQ(*search.found, working);
}

TEST_F(DataFolderSearchTest, AnExplicitFolderIsTheOnlyPlaceTried)
{
    MakeData(root / "cwd" / "Data");
    DataFolderInputs in = Inputs();
    // This folder is never created, while cwd/Data is complete. The search must still report the
    // explicit folder rather than fall back to the default.
    in.environment = (root / "env").string();
    DataFolderSearch search = SearchDataFolder(in);
    ASSERT_EQ(search.places.size(), 1u);
    EXPECT_EQ(search.places[0].source, "$GORVALIX_DATA");
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.chosen, root / "env");

    // --data beats the environment; a relative folder is taken from the working directory.
    MakeData(root / "cwd" / "pack");
    in.option = "pack/./";
    search = SearchDataFolder(in);
    ASSERT_EQ(search.places.size(), 1u);
    EXPECT_EQ(search.places[0].source, "--data");
    ASSERT_TRUE(search.found);
    // Both sides are normalized because the found path may still hold the "./" from the option.
    // Normalizing keeps a trailing slash, hence "pack/" in the expected path.
    EXPECT_EQ(search.found->lexically_normal(), (root / "cwd" / "pack/").lexically_normal());

    // An empty variable is no choice.
    in.option.reset();
    in.environment = "";
    EXPECT_EQ(SearchDataFolder(in).chosen, root / "cwd" / "Data");
}

TEST_F(DataFolderSearchTest, TheAlertKeepsItsFirstLineAndNamesEveryPlace)
{
    const DataFolderSearch search = SearchDataFolder(Inputs());
    const std::string text = DataFolderNotFoundText(search);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Cannot locate the Gorvalix Data folder.");
    for (const DataFolderPlace& place : search.places)
        EXPECT_NE(text.find(place.folder.string() + " (" + place.source + ")"), std::string::npos) << text;
}

TEST_F(DataFolderSearchTest, TheDebianGamesLayoutFindsItsDataAndEachFolderIsTriedOnce)
{
    // /usr/games/gorvalix with /usr/share/games/gorvalix/Data.
    fs::create_directories(root / "usr" / "games");
    const fs::path games = MakeData(root / "usr" / "share" / "games" / "gorvalix" / "Data");
    DataFolderInputs in = Inputs();
    in.programDirectory = root / "usr" / "games";
    ASSERT_EQ(SearchDataFolder(in).chosen, games);

    // Started from its own folder, the working directory's Data is the one beside it.
    in.workingDirectory = root / "usr" / "games";
    // Working and program directory now both give usr/games/Data, so four candidates shrink to
    // three, and the shared one keeps the label of the earlier place.
    const DataFolderSearch search = SearchDataFolder(in);
    ASSERT_EQ(search.places.size(), 3u);
    EXPECT_EQ(search.places[0].source, "working directory");
    EXPECT_EQ(search.places[1].folder, root / "usr" / "share" / "gorvalix" / "Data");
    EXPECT_EQ(search.places[2].folder, games);
}

TEST_F(DataFolderSearchTest, WithoutAKnownProgramFolderOnlyTheWorkingDirectoryIsTried)
{
    DataFolderInputs in = Inputs();
    in.programDirectory.reset();
    const DataFolderSearch search = SearchDataFolder(in);
    ASSERT_EQ(search.places.size(), 1u);
    EXPECT_EQ(search.places[0].folder, root / "cwd" / "Data");
}

}  // namespace
