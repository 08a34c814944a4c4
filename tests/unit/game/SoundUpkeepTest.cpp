// The sound upkeep runs at the end of every MoveObjects of the play area: the ambient
// toggle pressed in a frame takes effect there and nowhere earlier in the frame.
#include "GameTestSupport.h"

#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "objects/Objects.h"

using namespace GameTest;

namespace {

using SoundUpkeep = SettledGameTest;

TEST_F(SoundUpkeep, MoveObjectsEndsWithTheSoundToggles)
{
    gGamePrefs.ambientSounds = 1;
    ASSERT_EQ(gAmbientChannel, -1);
    SetScript([](int call) { return call % 2 == 0 ? std::vector<int>{KeyFor(kNeed_ToggleAmbient)} : std::vector<int>{}; });
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        UpdateInput();  // the press
        const int16_t before = gAmbientChannel;
        MoveObjects();
        EXPECT_EQ(before != -1, !playing) << "toggled before MoveObjects";
        EXPECT_EQ(gAmbientChannel != -1, playing);
        UpdateInput();  // let go
        MoveObjects();
        EXPECT_EQ(gAmbientChannel != -1, playing);
    }

    // The steam loop's distance report is consumed (reset) by every pass.
    gSteamDistance = 100.0f;
    gSteamChannel = PlayEffect_Parms(kEffect_Steam, 10, 60);
    ASSERT_NE(gSteamChannel, -1);
    MoveObjects();
    EXPECT_GT(gSteamDistance, 100000.0f);
    StopEffectChannel(&gSteamChannel);
}

}  // namespace
