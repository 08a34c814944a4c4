// The high-score screen under a real GL context, driven frame by frame through the
// input seam: what it shows, what it stores, and that it cleans up after itself.
#include "../render/GLTestSupport.h"
#include "FrontendTestSupport.h"

#include "audio/Sound.h"
#include "frontend/HighScores.h"
#include "frontend/HighScoresTable.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "writers/ContentPack.h"
#include "writers/ContentSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kGroup = 2;

// A data folder with the screen's models from the content generator and the one
// sound effect it plays.
const fs::path& DataFolder()
{
    static TestSupport::TempDir dir;
    static const fs::path data = [] {
        fs::path d = dir.Path() / "Data";
        fs::create_directories(d / "Skeletons");
        fs::create_directories(d / "Models");
        ThreeDMF::Save3DMF(Content::BuildHighScoreModels(), d / "Models" / "HighScores.3dmf");
        for (const Content::SoundFile& sound : Content::BuildSoundEffects()) {
            if (sound.path.filename() == "Select.aiff")
                TestSupport::WriteFile(d / sound.path, sound.bytes);
        }
        return d;
    }();
    return data;
}

// One model object of the screen as a frame began.
struct Shown {
    int type;
    float x, y;
    float scale;
    bool hidden;
};

std::vector<Shown> ShownModels()
{
    std::vector<Shown> shown;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        if (!IsObjectDeleted(node) && node->Genre == 1 && node->Group == kGroup)
            shown.push_back({node->Type, node->Coord.x, node->Coord.y, node->Scale.x,
                             (node->StatusBits & STATUS_HIDDEN) != 0});
    }
    return shown;
}

bool Has(const std::vector<Shown>& shown, int type)
{
    for (const Shown& s : shown)
        if (s.type == type)
            return true;
    return false;
}

bool HasAt(const std::vector<Shown>& shown, int type, float x, float y)
{
    for (const Shown& s : shown)
        if (s.type == type && s.x == x && s.y == y)
            return true;
    return false;
}

// What a test does on each frame: it sees the models and sets keys and typed text.
struct Frame {
    int number;
    const std::vector<Shown>& shown;
    uint8_t* keys;
};
using Script = std::function<void(const Frame&)>;

Script gScript;
std::vector<std::vector<Shown>> gFrames;
std::vector<float> gOverlay;  // fade overlay opacity as each frame began
uint8_t gKeys[NUM_KEY_STATES];

void ScriptHook(InputSnapshot& snapshot)
{
    std::memset(gKeys, 0, sizeof(gKeys));
    snapshot = InputSnapshot{};
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    gFrames.push_back(ShownModels());
    gOverlay.push_back(gFadeOverlayOpacity);
    const int number = int(gFrames.size()) - 1;
    gScript(Frame{number, gFrames.back(), gKeys});
}

// Once the table is up, Escape on every other frame leaves it.
void LeaveTable(const Frame& f)
{
    if (Has(f.shown, HIGH_SCORE_MODEL_ORNAMENT) && f.number % 2 == 0)
        f.keys[SDL_SCANCODE_ESCAPE] = 1;
}

class HighScoresScreen : public GLTest::GLTestBase {
protected:
    void SetUp() override
    {
        GLTest::GLTestBase::SetUp();
        if (IsSkipped())
            return;
        InitDefaultPrefs();
        gGamePrefs.fog = 0;
        FrontendTest::RestoreTestWindow();
        FrontendTest::StartManagers();
        ResetInputStates();
        savedDataSpec = gDataSpec;
        gDataSpec = Mirel::Files::HostPathToFSSpec(DataFolder() / "Skeletons");
        FrontendTest::StartSound();
        LoadSoundEffect(kEffect_Select);
        TestSupport::ClearMessageBoxes();
        gFrames.clear();
        gOverlay.clear();
        SetInputSnapshotHook(ScriptHook);

        FSSpec spec;
        PrefsFileSpec(HIGH_SCORES_FILE_NAME, &spec);
        path = Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name);
    }

    void TearDown() override
    {
        SetInputSnapshotHook(nullptr);
        gScript = nullptr;
        if (!IsSkipped()) {
            FrontendTest::DisposeScreenLeftovers();
            FrontendTest::StopSound();
            gDataSpec = savedDataSpec;
            ResetInputStates();
            std::error_code ec;
            fs::remove(path, ec);
        }
        GLTest::GLTestBase::TearDown();
    }

    // Stores a table whose entry i is named after its letter and scored 800 - 100 i.
    void StoreSampleTable()
    {
        for (int i = 0; i < NUM_HIGH_SCORES; i++) {
            gHighScores[i] = MakeBlankHighScore(uint32_t(800 - 100 * i));
            gHighScores[i].name[0] = char('A' + i);
        }
        SaveHighScores();
    }

    void ExpectNothingLeftBehind()
    {
        EXPECT_EQ(gFirstNodePtr, nullptr);
        EXPECT_EQ(GetPendingObjectDeletions(), 0);
        EXPECT_EQ(gObjectGroupFile[kGroup], nullptr);
        EXPECT_EQ(gNumObjectsInGroupList[kGroup], 0);
        EXPECT_EQ(gGameViewInfoPtr, nullptr);
    }

    int NameEntryFrames() const
    {
        int n = 0;
        for (const auto& shown : gFrames)
            n += Has(shown, HIGH_SCORE_MODEL_CURSOR);
        return n;
    }

    const std::vector<Shown>* FirstTableFrame() const
    {
        for (const auto& shown : gFrames)
            if (Has(shown, HIGH_SCORE_MODEL_ORNAMENT))
                return &shown;
        return nullptr;
    }

    fs::path path;
    FSSpec savedDataSpec{};
};

}  // namespace

TEST_F(HighScoresScreen, ScoreZeroShowsTheTableWithoutAskingForAName)
{
    StoreSampleTable();
    const std::string before = TestSupport::ReadFile(path);
    gScript = LeaveTable;

    DoHighScores(0);

    EXPECT_EQ(NameEntryFrames(), 0);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    ExpectNothingLeftBehind();

    const std::vector<Shown>* table = FirstTableFrame();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(Has(*table, HIGH_SCORE_MODEL_BACKDROP));
    // Entry 0 "A" at x 200 with 0800 beneath its right half, units first from x 275.
    EXPECT_TRUE(HasAt(*table, 11, 200, 0));
    EXPECT_TRUE(HasAt(*table, 1 + 0, 275, -25));
    EXPECT_TRUE(HasAt(*table, 1 + 0, 257, -25));
    EXPECT_TRUE(HasAt(*table, 1 + 8, 239, -25));
    EXPECT_TRUE(HasAt(*table, 1 + 0, 221, -25));
    // Entry 7 "H" 0100 at x 200 + 7 * 252.
    EXPECT_TRUE(HasAt(*table, 11 + 7, 1964, 0));
    EXPECT_TRUE(HasAt(*table, 1 + 1, 2003, -25));
    // One letter and four digits per entry, and the ornament at four times its size.
    EXPECT_EQ(table->size(), size_t(NUM_HIGH_SCORES * 5 + 1));
    for (const Shown& s : *table)
        EXPECT_EQ(s.scale, s.type == HIGH_SCORE_MODEL_ORNAMENT ? 4.0f : 1.0f);
}

TEST_F(HighScoresScreen, HoldingReturnWhenNameEntryOpensEndsItWithSpaces)
{
    StoreSampleTable();
    // The table stays until the fade-in, cut short by the name entry, has finished.
    gScript = [](const Frame& f) {
        if (Has(f.shown, HIGH_SCORE_MODEL_CURSOR))
            f.keys[SDL_SCANCODE_RETURN] = 1;
        else if (gFadeOverlayOpacity == 0.0f || f.number > 1000)
            LeaveTable(f);
    };

    DoHighScores(500);

    // Name entry lasted its first frame only; the table followed.
    EXPECT_EQ(NameEntryFrames(), 1);
    ASSERT_GE(gFrames.size(), 2u);
    EXPECT_TRUE(Has(gFrames[0], HIGH_SCORE_MODEL_CURSOR));
    EXPECT_TRUE(Has(gFrames[1], HIGH_SCORE_MODEL_ORNAMENT));
    EXPECT_GT(gOverlay[1], 0.5f);
    EXPECT_NE(std::find(gOverlay.begin(), gOverlay.end(), 0.0f), gOverlay.end())
        << "the table never came out of the dark";

    const char* names = "ABCD EFG";  // a tie goes below D; H drops
    const uint32_t scores[] = {800, 700, 600, 500, 500, 400, 300, 200};
    for (int i = 0; i < NUM_HIGH_SCORES; i++) {
        EXPECT_EQ(gHighScores[i].name[0], names[i]) << i;
        EXPECT_EQ(gHighScores[i].score, scores[i]) << i;
    }
    EXPECT_EQ(std::string(gHighScores[4].name, 12), std::string("           \0", 12));
    EXPECT_EQ(TestSupport::ReadFile(path), std::string(reinterpret_cast<const char*>(gHighScores), 128));
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
    ExpectNothingLeftBehind();
}

TEST_F(HighScoresScreen, TypedNameIsEditedShownAndStored)
{
    StoreSampleTable();
    std::vector<Shown> lastNameFrame;
    gScript = [&lastNameFrame](const Frame& f) {
        // Frame n's edits show at the start of frame n + 1.
        switch (f.number) {
            case 0: std::strcpy(gTextInput, "a"); break;
            case 1: std::strcpy(gTextInput, "b"); break;
            case 2: std::strcpy(gTextInput, "c"); break;
            case 3: f.keys[SDL_SCANCODE_LEFT] = 1; break;
            case 4: f.keys[SDL_SCANCODE_BACKSPACE] = 1; break;
            case 5: std::strcpy(gTextInput, "~"); break;  // no such character: ignored
            case 6:
                lastNameFrame = f.shown;
                f.keys[SDL_SCANCODE_KP_ENTER] = 1;
                break;
            default: LeaveTable(f); break;
        }
    };

    DoHighScores(1000);

    EXPECT_EQ(std::string(gHighScores[0].name, 11), "ac         ");
    EXPECT_EQ(gHighScores[0].score, 1000u);
    EXPECT_EQ(gHighScores[1].name[0], 'A');
    // Lower case shows the capitals' models; the cursor stands after the 'a'.
    EXPECT_TRUE(HasAt(lastNameFrame, 11, -100, 0));
    EXPECT_TRUE(HasAt(lastNameFrame, 13, -82, 0));
    EXPECT_TRUE(HasAt(lastNameFrame, HIGH_SCORE_MODEL_CURSOR, -82, 0));
    EXPECT_TRUE(HasAt(lastNameFrame, HIGH_SCORE_MODEL_BACKDROP, 0, 0));
    EXPECT_EQ(lastNameFrame.size(), 4u);
    ExpectNothingLeftBehind();
}
