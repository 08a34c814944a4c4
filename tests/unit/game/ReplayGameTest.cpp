// A game recorded through the replay seams and played back on the fixture terrain: the
// same input and clock steps give the same state on every frame, one changed input is
// reported at its frame with what differs, and other data refuses the replay. A game
// lost on its last life plays back to its last frame, and a game recorded as one from
// the menu is (drawn, with the player's settings and window) plays back elsewhere, and
// a game played after another in the same process plays as it did first.
#include "GameTestSupport.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Replay.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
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

// State outside the replay's comparison that a game left behind could change.
struct BetweenGamesState {
    TQ3Point3D cameraFrom{}, cameraTo{};
    float groundHeight = 0, heightAboveGround = 0;
    int culled = 0;

    static BetweenGamesState Now()
    {
        BetweenGamesState s;
        s.cameraFrom = gGameViewInfoPtr->cameraFrom;
        s.cameraTo = gGameViewInfoPtr->cameraTo;
        s.groundHeight = gGroundHeight;
        s.heightAboveGround = gHeightAboveGround;
        for (const ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
            s.culled += (node->StatusBits & STATUS_CULLED) != 0;
        return s;
    }
    bool operator==(const BetweenGamesState& o) const
    {
        auto same = [](const TQ3Point3D& a, const TQ3Point3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        return same(cameraFrom, o.cameraFrom) && same(cameraTo, o.cameraTo) && groundHeight == o.groundHeight &&
               heightAboveGround == o.heightAboveGround && culled == o.culled;
    }
    std::string Describe() const
    {
        char text[256];
        std::snprintf(text, sizeof text, "camera from (%g, %g, %g) to (%g, %g, %g), ground %g, above it %g, %d culled",
                      double(cameraFrom.x), double(cameraFrom.y), double(cameraFrom.z), double(cameraTo.x),
                      double(cameraTo.y), double(cameraTo.z), double(groundHeight), double(heightAboveGround), culled);
        return text;
    }
};

class ReplayGame : public GameTestBase {
protected:
    void SetUp() override
    {
        GameTestBase::SetUp();
        if (IsSkipped())
            return;
        // The level is written before the Data checksum of the recording is taken.
        UseTerrain(FlatTerrain());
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

    void UseTerrain(const TerrainWriter::Terrain& level)
    {
        terrain = level;
        TerrainWriter::WriteTerrain(terrain, DataFolder() / "terrain" / "level1.ter");
    }

    // One game of at most maxFrames frames inside whatever session was started.
    int PlayGame(int maxFrames = kFrames)
    {
        ReplayGameStarting();
        StartPlayArea(terrain);
        int frames = 0;
        for (bool over = false; !over && frames < maxFrames; frames++) {
            over = Frame();
            if (afterEachFrame)
                afterEachFrame();
            ReplayFrameEnded();
            over = over || ReplayPlaybackFinished();
        }
        ReplayGameEnded();
        CleanupPlayArea();
        inPlayArea = false;
        return frames;
    }

    Replay Record(int maxFrames = kFrames)
    {
        const auto path = replayDir.Path() / "game.replay";
        SetReplayInputSource(SessionKeys);
        StartReplayRecording(path, DataFolder(), gPlayAreaDraws);
        PlayGame(maxFrames);
        SetReplayInputSource(nullptr);
        return ReadReplayFile(path);
    }

    ReplayResult PlayBack(const Replay& replay)
    {
        StartReplayPlayback(replay, DataFolder());
        PlayGame(int(replay.frames.size()) + 1);
        return GetReplayResult();
    }

    TestSupport::TempDir replayDir;
    TerrainWriter::Terrain terrain;
    std::function<void()> afterEachFrame;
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

TEST_F(ReplayGame, GameLostOnTheLastLifePlaysBackToItsLastFrame)
{
    // All hot ground: the player lands, stands and burns to death three times. The
    // frame of the last reset sets the game-over flag after the loop has looked at it,
    // so the game ends one frame later.
    TerrainWriter::Terrain hot = FlatTerrain();
    std::fill(hot.textureLayer.begin(), hot.textureLayer.end(), uint16_t(1));
    UseTerrain(hot);
    gSessionScript = [](int) { return std::vector<int>{}; };
    const Replay replay = Record(5000);
    ASSERT_GE(replay.frames.size(), 2u);
    ASSERT_LT(replay.frames.size(), 5000u) << "the player did not die three times";
    EXPECT_TRUE(replay.frames[replay.frames.size() - 2].state.gameOver);
    EXPECT_EQ(replay.frames.back().state.lives, -1);

    const ReplayResult result = PlayBack(replay);
    EXPECT_TRUE(result.matched) << "frame " << result.firstDifferentFrame << ": " << result.difference;
    EXPECT_EQ(result.framesPlayed, replay.frames.size());
    EXPECT_FALSE(result.endedEarly);
}

TEST_F(ReplayGame, GameFromTheMenuPlaysBackWithItsSettingsInAnotherWindow)
{
    // Recorded as from the menu (drawn, with the player's settings and window), played
    // back as headless (the defaults, a window of its own).
    struct Case {
        const char* name;
        uint8_t shadows, dust, forceFourThree;
        int recordWidth, playWidth;  // the windows are 240 high
    };
    const Case cases[] = {
        {"shadows and dust off, the view forced to 4:3", 0, 0, 1, 400, 400},
        {"a wider window", 1, 1, 0, 400, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gPlayAreaDraws = true;
        gGamePrefs.shadows = c.shadows;
        gGamePrefs.dust = c.dust;
        gGamePrefs.aspectRatio = c.forceFourThree;
        SDL_SetWindowSize(gSDLWindow, c.recordWidth, 240);
        const Replay replay = Record();
        ASSERT_EQ(replay.frames.size(), size_t(kFrames));
        EXPECT_EQ(replay.viewWidth, c.recordWidth);
        EXPECT_EQ(replay.viewHeight, 240);

        gGamePrefs.shadows = gGamePrefs.dust = 1;
        gGamePrefs.aspectRatio = 0;
        SDL_SetWindowSize(gSDLWindow, c.playWidth, 240);
        const ReplayResult result = PlayBack(replay);
        EXPECT_TRUE(result.matched) << "frame " << result.firstDifferentFrame << ": " << result.difference;
        EXPECT_EQ(result.framesPlayed, uint32_t(kFrames));

        // The settings and the window are given back.
        EXPECT_EQ(gGamePrefs.shadows, 1);
        EXPECT_EQ(gGamePrefs.dust, 1);
        EXPECT_EQ(gGamePrefs.aspectRatio, 0);
        int width = 0, height = 0;
        SDL_GetWindowSize(gSDLWindow, &width, &height);
        EXPECT_EQ(width, c.playWidth);
        EXPECT_EQ(height, 240);
    }
}

TEST_F(ReplayGame, GameAfterAnotherPlaysAsTheFirstDid)
{
    // Drawn, so that what the camera sees decides what is culled. Dusty ground kicks up
    // dust on a timer that runs across frames; three rows of hot ground lie ahead of
    // the start.
    gPlayAreaDraws = true;
    TerrainWriter::Terrain level = FlatTerrain();
    level.attributes[0].flags = TILE_ATTRIB_DUSTY;
    for (int row = kTerrainTiles / 2 - 3; row < kTerrainTiles / 2; row++)
        for (int col = 0; col < kTerrainTiles; col++)
            level.TextureAt(row, col) = 1;
    UseTerrain(level);
    std::vector<BetweenGamesState> first;
    afterEachFrame = [&first] { first.push_back(BetweenGamesState::Now()); };
    const Replay replay = Record();

    // Another game in between, at another frame rate: it takes on fuel (the debug keys),
    // walks over the hot ground, flies without shooting and ends high in the air.
    static uint64_t counter = 0;
    static const FrameClockSource kThirtyFramesPerSecond = {
        [] { return counter += 2000; }, [] { return uint64_t(60000); }, [] {}};
    SetFrameClockSource(&kThirtyFramesPerSecond);
    gSessionCalls = 0;
    gSessionScript = [](int call) {
        constexpr int kScancodeF5 = 62, kScancodeF12 = 69;
        std::vector<int> keys = {KeyFor(kNeed_Forward)};
        if (call < 2)
            keys = call == 0 ? std::vector<int>{kScancodeF12} : std::vector<int>{kScancodeF12, kScancodeF5};
        if (call > 140)
            keys.push_back(KeyFor(kNeed_JetUp));
        return keys;
    };
    SetReplayInputSource(SessionKeys);
    std::vector<BetweenGamesState> middle;
    int hotFrames = 0;
    afterEachFrame = [&middle, &hotFrames] {
        middle.push_back(BetweenGamesState::Now());
        hotFrames += (gTileAttribs & TILE_ATTRIB_HOT) && gHeightAboveGround < 1.0f;
    };
    PlayGame(317);
    SetReplayInputSource(nullptr);
    ASSERT_EQ(middle.size(), 317u);
    EXPECT_GT(hotFrames, 0) << "the game in between never stood on hot ground";
    EXPECT_GT(middle.back().heightAboveGround, 300.0f) << "the game in between did not end high in the air";

    std::vector<BetweenGamesState> again;
    afterEachFrame = [&again] { again.push_back(BetweenGamesState::Now()); };
    const ReplayResult result = PlayBack(replay);
    EXPECT_TRUE(result.matched) << "frame " << result.firstDifferentFrame << ": " << result.difference;
    EXPECT_EQ(result.framesPlayed, uint32_t(kFrames));
    // What the game state leaves out: the camera, the ground under the player and
    // what was culled.
    ASSERT_EQ(again.size(), first.size());
    for (size_t f = 0; f < first.size(); f++)
        ASSERT_EQ(again[f], first[f]) << "frame " << f << ": " << again[f].Describe() << "; first played "
                                      << first[f].Describe();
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
