// A game recorded through the replay seams and played back on the fixture terrain: the
// same input and clock steps give the same state on every frame, one changed input is
// reported at its frame with what differs, and other data refuses the replay.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "app/Replay.h"

#include <cstring>
#include <fstream>

using namespace GameTest;

namespace {

Script gSessionScript;
int gSessionCalls = 0;
uint8_t gSessionKeys[NUM_KEY_STATES];

// The player at the keys while a session records.
void SessionKeys(InputSnapshot& snapshot)
{
    std::memset(gSessionKeys, 0, sizeof gSessionKeys);
    for (int key : gSessionScript(gSessionCalls++))
        gSessionKeys[key] = 1;
    snapshot.keyboard = gSessionKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = 0;
    snapshot.wheelDelta = 0;
    snapshot.controllerPresent = false;
}

// Walks, turns left and right, jumps twice and picks nothing up.
std::vector<int> Wander(int call)
{
    std::vector<int> keys;
    if (call > 20)
        keys.push_back(KeyFor(kNeed_Forward));
    if (call % 90 > 60)
        keys.push_back(KeyFor(call % 180 > 90 ? kNeed_TurnLeft : kNeed_TurnRight));
    if (call == 250 || call == 270)
        keys.push_back(KeyFor(kNeed_Jump));
    return keys;
}

constexpr int kFrames = 360;  // the player beams in for the first 3 s

class ReplayGame : public GameTestBase {
protected:
    void SetUp() override
    {
        GameTestBase::SetUp();
        if (IsSkipped())
            return;
        // The level is written before the Data checksum of the recording is taken.
        TerrainWriter::WriteTerrain(FlatTerrain(), DataFolder() / "terrain" / "level1.ter");
        gSessionScript = Wander;
        gSessionCalls = 0;
        // The state is compared, not the pixels: frames are moved and built, not drawn.
        gPlayAreaDraws = false;
    }
    void TearDown() override
    {
        gPlayAreaDraws = true;
        SetReplayInputSource(nullptr);
        GameTestBase::TearDown();
    }

    // One game of at most kFrames frames inside whatever session was started.
    int PlayGame()
    {
        ReplayGameStarting();
        StartPlayArea();
        int frames = 0;
        for (bool over = false; !over && frames < kFrames; frames++) {
            over = Frame();
            ReplayFrameEnded();
            over = over || ReplayPlaybackFinished();
        }
        ReplayGameEnded();
        CleanupPlayArea();
        inPlayArea = false;
        return frames;
    }

    Replay Record()
    {
        const auto path = replayDir.Path() / "game.replay";
        SetReplayInputSource(SessionKeys);
        StartReplayRecording(path, DataFolder(), true);
        EXPECT_EQ(PlayGame(), kFrames);
        SetReplayInputSource(nullptr);
        return ReadReplayFile(path);
    }

    ReplayResult PlayBack(const Replay& replay)
    {
        StartReplayPlayback(replay, DataFolder());
        PlayGame();
        return GetReplayResult();
    }

    TestSupport::TempDir replayDir;
};

TEST_F(ReplayGame, RecordedGamePlaysBackWithTheSameStateOnEveryFrame)
{
    const Replay replay = Record();
    ASSERT_EQ(replay.frames.size(), size_t(kFrames));
    // The player went somewhere: the comparison has something to compare.
    EXPECT_NE(replay.frames.back().state.playerZ, replay.frames[30].state.playerZ);
    EXPECT_EQ(replay.frames[0].inputs.size(), 1u);
    EXPECT_EQ(replay.frames[0].clockSteps.size(), 2u);  // the level's loading, then the first frame

    const ReplayResult result = PlayBack(replay);
    EXPECT_TRUE(result.played);
    EXPECT_TRUE(result.matched) << "frame " << result.firstDifferentFrame << ": " << result.difference;
    EXPECT_EQ(result.framesPlayed, uint32_t(kFrames));
}

TEST_F(ReplayGame, OneChangedInputIsReportedAtItsFrame)
{
    Replay replay = Record();
    // Frame 300 walks forward; backward instead moves the player elsewhere at once.
    std::vector<uint16_t>& keys = replay.frames[300].inputs.at(0).keys;
    ASSERT_FALSE(keys.empty());
    keys = {uint16_t(KeyFor(kNeed_Backward))};

    const ReplayResult result = PlayBack(replay);
    EXPECT_FALSE(result.matched);
    EXPECT_EQ(result.firstDifferentFrame, 300);
    EXPECT_NE(result.difference.find("player position recorded ("), std::string::npos) << result.difference;
}

TEST_F(ReplayGame, ShorterClockStepIsReportedAtItsFrame)
{
    Replay replay = Record();
    replay.frames[50].clockSteps.back() /= 2;
    const ReplayResult result = PlayBack(replay);
    // The shorter step is the duration of frame 51's movement.
    EXPECT_EQ(result.firstDifferentFrame, 51);
}

TEST_F(ReplayGame, OtherDataIsRefused)
{
    const Replay replay = Record();
    TestSupport::TempDir other;
    std::filesystem::copy(DataFolder(), other.Path(), std::filesystem::copy_options::recursive);
    EXPECT_NO_THROW(StartReplayPlayback(replay, other.Path()));
    ReplayGameEnded();  // drops the session unplayed
    std::ofstream(other.Path() / "terrain" / "level1.ter", std::ios::app) << "!";
    try {
        StartReplayPlayback(replay, other.Path());
        ADD_FAILURE() << "a replay of other data was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("made with other game data"), std::string::npos) << e.what();
    }
}

}  // namespace
