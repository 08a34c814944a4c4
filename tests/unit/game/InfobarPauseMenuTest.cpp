// The pause menu in the play-area loop, driven by scripted keys: it opens on Pause,
// moves between its signs, resumes without counting the paused time and quits to the
// end of the game.
#include "GameTestSupport.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "game/GameState.h"
#include "frontend/Infobar.h"
#include "objects/Objects.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace GameTest;

namespace {

constexpr uint64_t kTicksPerSecond = 6000000;
constexpr uint64_t kTicksPerFrame = kTicksPerSecond / 60;

// Time passes with each read of the devices, once per frame or pause pass, whether or
// not anyone reads the clock.
uint64_t gWallTicks = 0;
const FrameClockSource kWallClock = {
    [] { return gWallTicks; },
    [] { return kTicksPerSecond; },
    [] {},
};

ObjNode* FindSign(uint8_t model)
{
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (!IsObjectDeleted(node) && node != gGPSObject && node != gCompassObject && node->Group == kInfobarModelGroup && node->Type == model &&
            node->Slot == kHUDSlot)
            return node;
    return nullptr;
}

// What the test saw at one read of the devices.
struct Seen {
    bool resumeShown, quitShown;
    float resumeZ, quitZ;
    float timeRemaining;
};

class PauseMenu : public SettledGameTest {
protected:
    void SetUp() override
    {
        SettledGameTest::SetUp();
        if (IsSkipped())
            return;
        gWallTicks = 0;
        SetFrameClockSource(&kWallClock);
        CalcFramesPerSecond();
        gWallTicks += kTicksPerFrame;
        CalcFramesPerSecond();  // the game goes on at 60 frames per second
    }

    // Every device read advances the wall clock by a frame, records what is on screen
    // and holds the keys the script gives (by need) for that call.
    void Play(std::function<std::vector<int>(int call)> needs)
    {
        seen.clear();
        SetScript([this, needs](int call) {
            gWallTicks += kTicksPerFrame;
            const ObjNode* resume = FindSign(kInfobarModel_Resume);
            const ObjNode* quit = FindSign(kInfobarModel_Quit);
            seen.push_back({resume != nullptr, quit != nullptr, resume ? resume->Coord.z : 0.0f,
                            quit ? quit->Coord.z : 0.0f, gTimeRemaining});
            std::vector<int> keys;
            for (int need : needs(call))
                keys.push_back(KeyFor(need));
            return keys;
        });
    }

    std::vector<Seen> seen;
};

TEST_F(PauseMenu, OpensOnPauseMovesToQuitAndResumesWithPauseWithoutATimeJump)
{
    // Call 0 is the play frame that pauses; then 300 passes of the menu (five seconds).
    Play([](int call) -> std::vector<int> {
        if (call == 0 || call == 301)
            return {kNeed_UIPause};
        if (call == 100)
            return {kNeed_UIDown};
        return {};
    });
    const float before = gTimeRemaining;
    EXPECT_FALSE(Frame());
    const float afterPause = gTimeRemaining;
    ASSERT_EQ(seen.size(), 302u);
    EXPECT_FALSE(gGameOver);

    // The signs were up during the pause, the clock stood still, and RESUME bobbed until
    // Down moved the selection to QUIT.
    int resumeBobbed = 0, quitBobbed = 0;
    for (size_t i = 2; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].resumeShown);
        EXPECT_TRUE(seen[i].quitShown);
        EXPECT_EQ(seen[i].timeRemaining, afterPause);
        if (i <= 100) {
            EXPECT_EQ(seen[i].quitZ, -15.0f);
            resumeBobbed += seen[i].resumeZ != -15.0f;
        } else {
            EXPECT_EQ(seen[i].resumeZ, -15.0f);
            quitBobbed += seen[i].quitZ != -15.0f;
            EXPECT_NEAR(seen[i].quitZ, -15.0f, 2.0f);
        }
    }
    EXPECT_GT(resumeBobbed, 90);
    EXPECT_GT(quitBobbed, 190);
    EXPECT_LT(before - afterPause, 0.02f);

    // Pause left the menu although QUIT was selected; the signs are gone and the next
    // frames count only their own time, not the five paused seconds.
    EXPECT_EQ(FindSign(kInfobarModel_Resume), nullptr);
    EXPECT_EQ(FindSign(kInfobarModel_Quit), nullptr);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_LT(afterPause - gTimeRemaining, 0.06f);
    EXPECT_LT(gFramesPerSecondFrac, 0.04f);
    EXPECT_FALSE(gGameOver);
}

TEST_F(PauseMenu, ConfirmOnResumeOrAfterUpGoesOn)
{
    const std::vector<std::vector<int>> menuKeys[] = {
        {{kNeed_UIConfirm}},
        {{kNeed_UIDown}, {}, {kNeed_UIUp}, {}, {kNeed_UIConfirm}},
        {{kNeed_UIUp}, {}, {kNeed_UIConfirm}},  // Up on RESUME stays there
    };
    for (const auto& keys : menuKeys) {
        SCOPED_TRACE(keys.size());
        Play([&keys](int call) -> std::vector<int> {
            if (call == 0)
                return {kNeed_UIPause};
            const size_t i = size_t(call - 2);
            return call >= 2 && i < keys.size() ? keys[i] : std::vector<int>{};
        });
        EXPECT_FALSE(Frame());
        EXPECT_EQ(seen.size(), keys.size() + 2);
        EXPECT_FALSE(gGameOver);
        EXPECT_EQ(FindSign(kInfobarModel_Resume), nullptr);
        EXPECT_EQ(FindSign(kInfobarModel_Quit), nullptr);
        SetScript(nullptr);
        EXPECT_FALSE(Frame());
    }
}

// Back leaves the menu like Pause: the game goes on whichever sign is selected.
TEST_F(PauseMenu, BackResumesWhateverIsSelected)
{
    const std::vector<std::vector<int>> menuKeys[] = {
        {{kNeed_UIBack}},
        {{kNeed_UIDown}, {}, {kNeed_UIBack}},  // with QUIT selected
    };
    for (const auto& keys : menuKeys) {
        SCOPED_TRACE(keys.size());
        Play([&keys](int call) -> std::vector<int> {
            if (call == 0)
                return {kNeed_UIPause};
            // Confirm after the script would quit (or resume) a menu that Back did not leave.
            if (call >= 2 + int(keys.size()))
                return {kNeed_UIConfirm};
            return call >= 2 ? keys[size_t(call - 2)] : std::vector<int>{};
        });
        EXPECT_FALSE(Frame());
        EXPECT_EQ(seen.size(), keys.size() + 2) << "the menu stayed after Back";
        EXPECT_TRUE(seen.back().quitShown);
        EXPECT_FALSE(gGameOver);
        EXPECT_EQ(FindSign(kInfobarModel_Resume), nullptr);
        EXPECT_EQ(FindSign(kInfobarModel_Quit), nullptr);
        SetScript(nullptr);
        EXPECT_FALSE(Frame());
        EXPECT_FALSE(gGameOver);
    }
}

TEST_F(PauseMenu, ConfirmOnQuitEndsTheGameAsLost)
{
    Play([](int call) -> std::vector<int> {
        if (call == 0)
            return {kNeed_UIPause};
        if (call == 2)
            return {kNeed_UIDown};
        if (call == 4)
            return {kNeed_UIConfirm};
        return {};
    });
    EXPECT_TRUE(Frame());
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_TRUE(gGameOver);
    EXPECT_FALSE(gGameWon);
    EXPECT_STREQ(EndOfGameMoviePath(), ":movies:Lose.mov");
    EXPECT_EQ(FindSign(kInfobarModel_Resume), nullptr);
    EXPECT_EQ(FindSign(kInfobarModel_Quit), nullptr);
    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
}

}  // namespace
