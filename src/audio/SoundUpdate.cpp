/*
 * Plays the ambient effect and does the sound upkeep for each call of UpdateSoundEffects. That
 * call handles the two toggle keys, restarts or ends a finished song, then sets the bubbles and
 * steam volumes. Those volumes come from shared distances that are used once and reset, so a
 * source still in range must write its distance again before the next call.
 */
#include "audio/SoundInternal.h"

#include "frontend/Prefs.h"
#include "input/Input.h"

#include <algorithm>

float gBubblesDistance = kNoDistance;
float gSteamDistance = kNoDistance;

namespace {

constexpr float kDistanceReset = 1000000.0f;

// Volume of a distance-controlled loop: silent beyond range, louder as it nears.
uint32_t LoopVolume(float range, float distance, float scale)
{
    // Bubbles at distance 500 give (1500 - 500) * 0.2 = 200; at 1600 the product is -20, clamped
    // to 0.
    return uint32_t(std::clamp(int((range - distance) * scale), 0, 255));
}

}  // namespace

void StartAmbientEffect()
{
    if (gGamePrefs.ambientSounds)
        gAmbientChannel = PlayEffect_Parms(kEffect_Ambient, 70, 60);
}

void UpdateSoundEffects()
{
    if (GetNewNeedState(kNeed_ToggleMusic)) {
        gMusicPaused = !gMusicPaused;
        SndPauseFilePlay(GetMusicChannel());
    }

    if (GetNewNeedState(kNeed_ToggleAmbient)) {
        if (gAmbientChannel != -1)
            StopEffectChannel(&gAmbientChannel);
        else if (gGamePrefs.ambientSounds && IsSoundEffectLoaded(kEffect_Ambient))  // not yet during the boot pictures
            gAmbientChannel = PlayEffect_Parms(kEffect_Ambient, 70, 60);
    }

    if (gSongEnded) {
        gSongEnded = false;
        if (IsSongLooping())
            PlaySong(-1, true);
        else
            KillSong();
    }

    if (gBubblesChannel != -1) {
        SetEffectChannelVolume(gBubblesChannel, LoopVolume(1500.0f, gBubblesDistance, 0.2f));
        gBubblesDistance = kDistanceReset;
    }
    if (gSteamChannel != -1) {
        SetEffectChannelVolume(gSteamChannel, LoopVolume(800.0f, gSteamDistance, 0.6f));
        gSteamDistance = kDistanceReset;
    }
}
