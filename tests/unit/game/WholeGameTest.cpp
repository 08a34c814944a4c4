// A whole game on a small island driven by the keyboard alone: the player walks to an
// egg of each species in turn, picks it up, carries it into the time portal, and the
// game is won; left unfinished, the clock runs out and the game is lost.
#include "SceneryTestSupport.h"

#include "app/FrameClock.h"
#include "game/Eggs.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "skeleton/Skeleton.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace GameTest;

namespace {

constexpr uint16_t kEggItem = 5, kPortalItem = 9;
constexpr float kPortalAhead = 350.0f;
constexpr float kReach = 50.0f;  // the egg this far ahead is within the mouth's reach
constexpr float kGroundFriction = 500.0f;

// The portal straight ahead, the eggs around it.
TerrainWriter::Terrain Island()
{
    return IslandWith({
        ItemAhead(kEggItem, 100.0f, {0, 0, 0, 0}),
        ItemAhead(kEggItem, kPortalAhead, {1, 0, 0, 0}, 300.0f),
        ItemAhead(kEggItem, kPortalAhead, {2, 0, 0, 0}, -300.0f),
        ItemAhead(kEggItem, 650.0f, {3, 0, 0, 0}),
        ItemAhead(kEggItem, 100.0f, {4, 0, 0, 0}, 300.0f),
        ItemAhead(kPortalItem, kPortalAhead),
    });
}

ObjNode* EggOfSpecies(int species)
{
    for (ObjNode* egg : NodesMovedBy(MoveEgg))
        if (egg->Kind == species)
            return egg;
    return nullptr;
}

// Steers the player by keys alone, reading where things are: to each egg, pick it up,
// into the portal, until the first `species` species are saved.
class Autopilot {
public:
    explicit Autopilot(int numSpecies) : species(numSpecies) {}

    std::vector<int> Keys()
    {
        ObjNode* player = gPlayerNode;
        if (!player || current >= species || gGameOver)
            return {};
        // Nothing until he has beamed in and landed.
        if (gBeamInTimer > 0.0f || !(player->StatusBits & STATUS_ON_GROUND))
            return {};
        if (gEggsSaved[current] > 0) {
            current++;
            phase = kToEgg;
            return {};
        }
        switch (phase) {
        case kToEgg: {
            ObjNode* egg = EggOfSpecies(current);
            if (!egg)
                return {};
            std::vector<int> keys = Steer(egg->Coord.x, egg->Coord.z, kReach);
            if (keys.empty() && player->Speed < 1.0f) {
                phase = kPickingUp;
                pickUpFrames = 0;
                return {KeyFor(kNeed_PickUp)};
            }
            return keys;
        }
        case kPickingUp:
            // The mouth closes halfway through the one-second animation.
            if (player->StatusBits & STATUS_HOLDING)
                phase = kToPortal;
            else if (++pickUpFrames > 90)
                phase = kToEgg;  // missed: go round again
            return {};
        case kToPortal:
            return Steer(kStartWorld, kStartWorld - kPortalAhead, 0.0f);
        }
        return {};
    }

    int current = 0;  // the species being fetched

private:
    enum Phase { kToEgg, kPickingUp, kToPortal };

    // Turn toward the point, then walk up to `stopAt` from it, letting friction bring
    // the player to rest there.
    std::vector<int> Steer(float x, float z, float stopAt)
    {
        const ObjNode* player = gPlayerNode;
        const float dx = x - player->Coord.x, dz = z - player->Coord.z;
        const float distance = std::hypot(dx, dz);
        std::vector<int> keys;
        if (distance < stopAt + 2.0f)
            return keys;
        float diff = std::atan2(-dx, -dz) - player->Rot.y;
        diff = std::remainder(diff, 2.0f * std::numbers::pi_v<float>);
        if (diff > 0.05f)
            keys.push_back(KeyFor(kNeed_TurnLeft));
        else if (diff < -0.05f)
            keys.push_back(KeyFor(kNeed_TurnRight));
        const float stopping = player->Speed * player->Speed / (2.0f * kGroundFriction);
        if (std::fabs(diff) < 0.5f && distance - stopAt > stopping + 4.0f)
            keys.push_back(KeyFor(kNeed_Forward));
        return keys;
    }

    int species;
    Phase phase = kToEgg;
    int pickUpFrames = 0;
};

class WholeGame : public GameTestBase {
protected:
    // Plays the island until the autopilot has saved `species` species or `limit`
    // frames have passed; true when the game ended.
    bool Play(Autopilot& pilot, int limit)
    {
        SetScript([&pilot](int) { return pilot.Keys(); });
        for (int frames = 0; frames < limit; frames++)
            if (Frame())
                return true;
        return false;
    }
};

TEST_F(WholeGame, FetchingAnEggOfEverySpeciesIntoThePortalWinsTheGame)
{
    StartPlayArea(Island());
    ASSERT_EQ(NodesMovedBy(MoveEgg).size(), size_t(NUM_EGG_SPECIES));
    Autopilot pilot(NUM_EGG_SPECIES);
    const bool over = Play(pilot, 60 * 120);
    for (int s = 0; s < NUM_EGG_SPECIES; s++)
        EXPECT_EQ(gEggsSaved[s], 1) << "species " << s;
    ASSERT_TRUE(over) << "the game never ended; fetching species " << pilot.current;
    EXPECT_TRUE(gGameWon);
    EXPECT_GT(gTimeRemaining, 0.0f);
    EXPECT_STREQ(EndOfGameMoviePath(), ":movies:Win.mov");
    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
}

// Four species saved, then the player idles until the clock has run out. The idle part
// runs on quarter-second frames (the longest the frame clock allows) to get through
// twenty minutes of play.
TEST_F(WholeGame, RunningOutOfTimeBeforeTheLastSpeciesLosesTheGame)
{
    StartPlayArea(Island());
    Autopilot pilot(NUM_EGG_SPECIES - 1);
    ASSERT_FALSE(Play(pilot, 60 * 100));
    ASSERT_EQ(pilot.current, NUM_EGG_SPECIES - 1) << "the fetching never finished";
    EXPECT_EQ(gEggsSaved[NUM_EGG_SPECIES - 1], 0);

    static uint64_t counter = 0;
    static const FrameClockSource kQuarterSeconds = {
        [] { return counter += 1000; },
        [] { return uint64_t(4000); },
        [] {},
    };
    SetFrameClockSource(&kQuarterSeconds);
    Hold({});
    int frames = 0;
    while (!Frame() && frames < 6000)
        frames++;
    ASSERT_LT(frames, 6000) << "the clock never ran out";
    EXPECT_EQ(gTimeRemaining, 0.0f);
    EXPECT_FALSE(gGameWon);
    EXPECT_STREQ(EndOfGameMoviePath(), ":movies:Lose.mov");
    CleanupPlayArea();
    inPlayArea = false;
    ExpectNothingLeft();
}

}  // namespace
