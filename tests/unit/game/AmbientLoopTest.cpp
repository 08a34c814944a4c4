// The ambience loop across the start of a game: one switched on with its key before
// the game (on the title or the menu) must not play on beside the game's own, and the
// key must silence whatever ambience plays during the game.
#include "GameTestSupport.h"

#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "toolbox/SoundManager.h"

using namespace GameTest;

namespace {

constexpr int32_t kAmbientGain = 70 * 16;  // the ambience plays at volume 70

// Effect channels playing at the ambience's volume; the test's mixer is never pulled,
// so a started sound plays until it is stopped.
int AmbienceLoopsPlaying()
{
    int playing = 0;
    for (int c = 0; c < GetNumEffectChannels(); c++) {
        const cmixer::WavStream& source = GetEffectChannel(c)->voice->source;
        if (source.GetState() == cmixer::CM_STATE_PLAYING && source.GetLeftGain() == kAmbientGain)
            playing++;
    }
    return playing;
}

class AmbientLoop : public GameTestBase {};

TEST_F(AmbientLoop, OneSwitchedOnBeforeTheGameIsNotPlayedTwice)
{
    gGamePrefs.ambientSounds = 1;
    // On the title screen: B switches the ambience on.
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_ToggleAmbient)} : std::vector<int>{}; });
    UpdateInput();
    UpdateSoundEffects();
    ASSERT_NE(gAmbientChannel, -1);
    ASSERT_EQ(AmbienceLoopsPlaying(), 1);

    StartPlayArea();
    EXPECT_NE(gAmbientChannel, -1);
    EXPECT_EQ(AmbienceLoopsPlaying(), 1) << "the ambience from before the game plays on beside the game's";

    // In the game, B silences the ambience.
    SetScript([](int call) { return call == 1 ? std::vector<int>{KeyFor(kNeed_ToggleAmbient)} : std::vector<int>{}; });
    RunFrames(3);
    EXPECT_EQ(gAmbientChannel, -1);
    EXPECT_EQ(AmbienceLoopsPlaying(), 0) << "an ambience loop the key cannot stop";
}

}  // namespace
