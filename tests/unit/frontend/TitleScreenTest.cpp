// The title screen: its song rule, the walking dinosaur's flag for animation sounds,
// the landscape strip that scrolls without end, and a clean exit.
#include "ScreensTestSupport.h"

#include "FrontendTestSupport.h"
#include "TestSupport.h"

#include "app/FrameClock.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/ScreenModels.h"
#include "frontend/TitleScreens.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"
#include "writers/ContentPack.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

using namespace ScreensTest;
namespace fs = std::filesystem;

namespace {

std::vector<ObjNode*> FindAllByMoveCall(ObjNodeMoveCall call)
{
    std::vector<ObjNode*> found;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (node->MoveCall == call)
            found.push_back(node);
    return found;
}

using TitleScreenTest = ScreenTest;

// A song already playing goes on (into the main menu); otherwise the title song starts.
TEST_F(TitleScreenTest, StartsTheTitleSongOnlyWhenNoneIsPlaying)
{
    struct Case {
        int playingBefore;  // -1: none
        int expected;
    };
    for (const Case& c : {Case{-1, kSong_Title}, Case{kSong_Intro, kSong_Intro}, Case{kSong_Title, kSong_Title}}) {
        SCOPED_TRACE(c.playingBefore);
        KillSong();
        if (c.playingBefore >= 0)
            PlaySong(int16_t(c.playingBefore), true);
        const int16_t fileBefore = gMusicFileRefNum;
        int songDuring = -2;
        int16_t fileDuring = 0;
        SetScript([&](int call) {
            if (call == 1) {
                songDuring = gCurrentSong;
                fileDuring = gMusicFileRefNum;
            }
            return call == 2 ? std::vector<int>{SDL_SCANCODE_SPACE} : std::vector<int>{};
        });

        DoTitleScreen();

        EXPECT_EQ(songDuring, c.expected);
        EXPECT_TRUE(gSongPlaying) << "the song goes on into the main menu";
        if (c.playingBefore >= 0) {
            EXPECT_EQ(fileDuring, fileBefore) << "the playing song was restarted";
        }
        ExpectNothingLeft();
    }
}

TEST_F(TitleScreenTest, MarksTheTitleScreenWhileItRunsAndCleansUp)
{
    const size_t landscapeTriangles = Content::BuildTitleModels().models[2].meshes[0].triangles.size();
    bool flagDuring = false;
    ObjNode* rex = nullptr;
    float rexRate = 0.0f;
    uint32_t trianglesDuring = 0;
    SetScript([&](int call) {
        if (call == 1) {
            flagDuring = gIsInTitleScreen;
            for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
                if (node->Genre == 0)
                    rex = node;
            if (rex) {
                rexRate = rex->Skeleton->AnimRate;
                EXPECT_EQ(rex->Skeleton->ActiveAnim, 1);
                EXPECT_FLOAT_EQ(rex->Scale.x, 0.5f);
                EXPECT_EQ(rex->Skeleton->Definition, gLoadedSkeletonsList[SKELETON_TYPE_REX]);
            }
            trianglesDuring = uint32_t(gObjectGroupList[kScreenModelGroup][2].meshes[0]->numTriangles);
        }
        return call == 3 ? std::vector<int>{SDL_SCANCODE_ESCAPE} : std::vector<int>{};
    });

    DoTitleScreen();

    EXPECT_TRUE(flagDuring);
    EXPECT_FALSE(gIsInTitleScreen);
    ASSERT_NE(rex, nullptr);
    EXPECT_FLOAT_EQ(rexRate, 0.8f);
    // Subdivided twice: every triangle became sixteen.
    EXPECT_EQ(trianglesDuring, uint32_t(landscapeTriangles * 16));
    ExpectNothingLeft();
}

// Fog shortens the far plane; the "Sky Color" setting chooses white or black.
TEST_F(TitleScreenTest, ViewFollowsTheFogAndSkyPreferences)
{
    struct Case {
        uint8_t fog, skyColor;
        float yon, clear;
    };
    for (const Case& c : {Case{1, 1, 500.0f, 1.0f}, Case{0, 0, 700.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "fog " << int(c.fog) << " sky " << int(c.skyColor));
        gGamePrefs.fog = c.fog;
        gGamePrefs.skyColor = c.skyColor;
        QD3DViewInfo seen{};
        SetScript([&](int call) {
            if (call == 0)
                seen = *gGameViewInfoPtr;
            return call == 1 ? std::vector<int>{SDL_SCANCODE_ESCAPE} : std::vector<int>{};
        });
        DoTitleScreen();
        EXPECT_EQ(seen.yon, c.yon);
        EXPECT_EQ(seen.hither, 10.0f);
        EXPECT_EQ(seen.fogStart, 0.3f);
        EXPECT_EQ(seen.clearColor.r, c.clear);
        EXPECT_EQ(seen.clearColor.b, c.clear);
        EXPECT_EQ(seen.cameraFrom.x, 110.0f);
        ExpectNothingLeft();
    }
}

// Three copies 780 apart move left; a copy that leaves on the left comes back on the
// right of the others, so the strip has no gap.
TEST_F(TitleScreenTest, LandscapeStripWrapsWithoutGaps)
{
    std::vector<std::vector<float>> xs;
    SetScript([&](int call) {
        std::vector<float> frame;
        for (ObjNode* node : FindAllByMoveCall(MoveTitleScroller))
            frame.push_back(node->Coord.x);
        std::sort(frame.begin(), frame.end());
        if (frame.size() == 3)
            xs.push_back(frame);
        // 12 s of scrolling: each copy travels about 780 units, one step of the strip.
        return call == 48 ? std::vector<int>{SDL_SCANCODE_RETURN} : std::vector<int>{};
    });

    DoTitleScreen();

    ASSERT_GE(xs.size(), 49u);
    // The objects move before the first input call: the leftmost copy has already
    // gone past the end and come back on the right.
    EXPECT_FLOAT_EQ(xs[0][0], -780.0f - 65.0f * kFrame);
    EXPECT_FLOAT_EQ(xs[0][1], -65.0f * kFrame);
    EXPECT_FLOAT_EQ(xs[0][2], -1560.0f - 65.0f * kFrame + 2340.0f);
    for (size_t i = 0; i < 49; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(xs[i][1] - xs[i][0], 780.0f, 0.01f);
        EXPECT_NEAR(xs[i][2] - xs[i][1], 780.0f, 0.01f);
        EXPECT_GE(xs[i][0], -1560.0f);
    }
    ExpectNothingLeft();
}

// A title model file that stops before the landscape ends in an assertion box, not
// in a read through a missing mesh list.
TEST_F(TitleScreenTest, TitleFileWithoutTheLandscapeIsAnAssertion)
{
    TestSupport::TempDir root;
    const fs::path data = root.Path() / "Data";
    fs::create_directories(data / "Skeletons");
    fs::create_directories(data / "Models");
    ThreeDMF::ModelFile models = Content::BuildTitleModels();
    models.models.resize(2);
    ThreeDMF::Save3DMF(models, data / "Models" / "Title.3dmf");

    const FSSpec savedSpec = gDataSpec;
    gDataSpec = Mirel::Files::HostPathToFSSpec(data / "Skeletons");
    TestSupport::ClearMessageBoxes();
    SetScript(NoKeys());
    EXPECT_THROW(DoTitleScreen(), Mirel::QuitRequest);
    gDataSpec = savedSpec;

    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().back().title, "Gorvalix: Assertion Failed!");
    EXPECT_EQ(TestSupport::MessageBoxes().back().text.rfind("Title.3dmf has no landscape mesh\n", 0), 0u)
        << TestSupport::MessageBoxes().back().text;
    FrontendTest::DisposeScreenLeftovers();
    FrontendTest::RestoreTestWindow();
}

TEST(TitleScreenMovers, ScrollerWrapsPastTheLeftEnd)
{
    struct Case {
        float x, expected;
    };
    const float saved = gFramesPerSecondFrac;
    gFramesPerSecondFrac = 0.25f;
    for (const Case& c : {Case{-1000.0f, -1016.25f}, Case{-1550.0f, 773.75f}, Case{-1543.75f, -1560.0f}}) {
        ObjNode node{};
        node.Coord = {c.x, 0, -40};
        node.Scale = {1, 1, 1};
        MoveTitleScroller(&node);
        EXPECT_FLOAT_EQ(node.Coord.x, c.expected) << c.x;
    }
    gFramesPerSecondFrac = saved;
}

}  // namespace
