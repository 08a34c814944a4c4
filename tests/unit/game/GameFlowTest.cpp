// Health, death, lives, the countdown and the end of a game through the play-area
// frame loop.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "audio/Sound.h"
#include "game/Camera.h"
#include "game/GameState.h"
#include "game/Score.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

using namespace GameTest;

namespace {

class GameFlow : public SettledGameTest {
protected:
    // Frames until the player is beaming in again (or the game ends); -1 if neither
    // happens within the limit.
    int FramesUntilReset(int limit)
    {
        const int16_t lives = gLives;
        for (int i = 1; i <= limit; i++) {
            if (Frame() || gLives != lives)
                return i;
        }
        return -1;
    }
};

TEST_F(GameFlow, GameStartsWithFullHealthTwoLivesAndTwentyMinutes)
{
    EXPECT_EQ(gPlayerHealth, 1.0f);
    EXPECT_EQ(gLives, 2);
    EXPECT_EQ(gScore, 0u);
    EXPECT_EQ(gFuel, 0.0f);
    EXPECT_LT(gTimeRemaining, 1200.0f);
    EXPECT_GT(gTimeRemaining, 1190.0f);
    EXPECT_FALSE(gGameOver);
}

TEST_F(GameFlow, DeathWaitsFourSecondsThenCostsALifeAndBeamsThePlayerIn)
{
    PlayerGotHurt(gPlayerNode, 1.0f, true, false);
    ASSERT_TRUE(gPlayerIsDead);
    EXPECT_LE(gPlayerHealth, 0.0f);
    Frame();
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Death);

    // 4 s of 1/60 s frames: the reset comes on the frame the timer drops below zero.
    const int frames = FramesUntilReset(400);
    EXPECT_GE(frames, 239);
    EXPECT_LE(frames, 241);
    EXPECT_EQ(gLives, 1);
    EXPECT_FALSE(gPlayerIsDead);
    EXPECT_EQ(gPlayerHealth, 1.0f);
    EXPECT_EQ(gFuel, 0.0f);
    EXPECT_EQ(gBeamInTimer, 3.0f);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_HIDDEN);
    EXPECT_EQ(PlayerInvulnerableTimer(gPlayerNode), 4.8f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Fall);
    EXPECT_TRUE(gInfobarDirty & INFOBAR_DIRTY_LIVES);

    // Beamed in again, the player lands and plays on; the new life is protected a while.
    SettlePlayer();
    EXPECT_FALSE(gPlayerNode->StatusBits & STATUS_HIDDEN);
    PlayerGotHurt(gPlayerNode, 0.3f, true, false);
    EXPECT_EQ(gPlayerHealth, 1.0f);
    EXPECT_FALSE(gGameOver);
}

TEST_F(GameFlow, LosingTheLastLifeEndsTheGame)
{
    gLives = 0;
    PlayerGotHurt(gPlayerNode, 2.0f, false, false);
    const int frames = FramesUntilReset(400);
    ASSERT_GT(frames, 0);
    EXPECT_LT(gLives, 0);
    EXPECT_TRUE(gGameOver);
    EXPECT_FALSE(gGameWon);

    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
}

TEST_F(GameFlow, TimerRunningOutEndsTheGameOneFrameAfterItShowsZero)
{
    gTimeRemaining = 0.5f;
    int frames = 0;
    bool over = false;
    while (!over && frames < 100) {
        over = Frame();
        frames++;
        if (!over) {
            EXPECT_GE(gTimeRemaining, 0.0f);
        }
    }
    EXPECT_TRUE(over);
    EXPECT_EQ(gTimeRemaining, 0.0f);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_FALSE(gGameWon);
}

TEST_F(GameFlow, EndOfGameLeavesNothingBehind)
{
    gGameOver = true;
    EXPECT_TRUE(Frame());
    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
    EXPECT_EQ(gPlayerNode, nullptr);
}

TEST_F(GameFlow, ShieldBlocksHitsAndEveryHitEndsTheJetpack)
{
    // A hit during invulnerability is absorbed, but still ends jetpack flight.
    gFuel = MAX_FUEL;
    Hold({kNeed_JetUp});
    RunFrames(30);
    ASSERT_GT(PlayerJetLevel(gPlayerNode), 0.0f);
    PlayerInvulnerableTimer(gPlayerNode) = 1.0f;
    PlayerGotHurt(gPlayerNode, 0.25f, true, false);
    EXPECT_EQ(PlayerJetLevel(gPlayerNode), 0.0f);
    EXPECT_EQ(gPlayerHealth, 1.0f);
    Hold({});
    RunFrames(180);
    SettlePlayer();

    // A hit with the ouch: animation, lockout and 1.6 s of invulnerability.
    PlayerGotHurt(gPlayerNode, 0.25f, true, false);
    EXPECT_EQ(gPlayerHealth, 0.75f);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Ouch);
    EXPECT_EQ(PlayerOuchTimer(gPlayerNode), 0.6f);
    EXPECT_EQ(PlayerInvulnerableTimer(gPlayerNode), 1.6f);
    EXPECT_TRUE(gInfobarDirty & INFOBAR_DIRTY_HEALTH);
    RunFrames(120);
    EXPECT_EQ(gPlayerNode->Skeleton->ActiveAnim, kPlayerAnim_Stand);

    // The shield blocks unless the hit ignores it; it lasts 20 s.
    StartShield();
    PlayerGotHurt(gPlayerNode, 0.25f, false, false);
    EXPECT_EQ(gPlayerHealth, 0.75f);
    PlayerGotHurt(gPlayerNode, 0.25f, false, true);
    EXPECT_EQ(gPlayerHealth, 0.5f);
    EXPECT_NEAR(PlayerInvulnerableTimer(gPlayerNode), 0.1f, 1e-6f);
    RunFrames(20 * 60 + 2);
    EXPECT_EQ(gShieldNode, nullptr);
}

TEST_F(GameFlow, HealthNeverExceedsOneAndScoreAndTimerMarkTheInfobar)
{
    gPlayerHealth = 0.5f;
    gInfobarDirty = 0;
    AddHealth(0.8f);
    EXPECT_EQ(gPlayerHealth, 1.0f);
    EXPECT_EQ(gInfobarDirty, INFOBAR_DIRTY_HEALTH);

    AddToScore(250);
    AddToScore(50);
    EXPECT_EQ(gScore, 300u);
    EXPECT_TRUE(gInfobarDirty & INFOBAR_DIRTY_SCORE);

    // The timer readout is marked once per displayed second.
    gInfobarDirty = 0;
    gTimeRemaining = 100.0f;
    gTimeShownOnInfobar = 100.0f;
    int marks = 0;
    for (int i = 0; i < 180; i++) {
        UpdateTimer();
        marks += (gInfobarDirty & INFOBAR_DIRTY_TIMER) != 0;
        gInfobarDirty = 0;
    }
    EXPECT_GE(marks, 2);
    EXPECT_LE(marks, 3);
}

}  // namespace
