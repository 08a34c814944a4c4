/*
 * Owns the music channel and the pool of effect channels. InitSoundChannels fills the pool and
 * hooks the sound maintenance into the object services; after that, effect channels are known by
 * their index, with -1 for none. FindFreeEffectChannel picks an idle one to play on, and the stop,
 * rate and volume calls ignore an index outside the pool.
 */
#include "audio/Sound.h"

#include "app/Alerts.h"
#include "audio/SoundInternal.h"
#include "objects/ObjectServices.h"

namespace {

SndChannelPtr gEffectChannels[MAX_EFFECT_CHANNELS];
int16_t gNumEffectChannels = 0;
SndChannelPtr gMusicChannel = nullptr;

bool IsChannelBusy(SndChannelPtr chan)
{
    SCStatus status;
    OSErr err = SndChannelStatus(chan, sizeof status, &status);
    if (err != noErr)
        ShowSystemErr(err);
    return status.scChannelBusy;
}

void SendCommand(SndChannelPtr chan, uint16_t cmd, int16_t param1 = 0, intptr_t param2 = 0)
{
    SndCommand command{cmd, param1, param2};
    SndDoImmediate(chan, &command);
}

}  // namespace

int16_t gAmbientChannel = -1;
int16_t gBubblesChannel = -1;
int16_t gSteamChannel = -1;

void InitSoundChannels()
{
    ClearSoundEffectTable();
    gMusicChannel = nullptr;
    SndNewChannel(&gMusicChannel, sampledSynth, initStereo, nullptr);

    gNumEffectChannels = 0;
    // The first channel that cannot be created ends the pool: if the ninth fails, the count is 8
    // and the valid indices are 0 to 7.
    while (gNumEffectChannels < MAX_EFFECT_CHANNELS) {
        SndChannelPtr chan = nullptr;
        if (SndNewChannel(&chan, sampledSynth, initMono | initNoInterp, nullptr) != noErr)
            break;
        gEffectChannels[gNumEffectChannels++] = chan;
    }

    // Every screen's MoveObjects ends with the toggles, song endings and loop volumes.
    gObjectServices.updateSoundEffects = UpdateSoundEffects;
}

int GetNumEffectChannels()
{
    return gNumEffectChannels;
}

SndChannelPtr GetEffectChannel(int channel)
{
    return channel >= 0 && channel < gNumEffectChannels ? gEffectChannels[channel] : nullptr;
}

SndChannelPtr GetMusicChannel()
{
    return gMusicChannel;
}

// Lowest-numbered channel that is not busy, or -1.
int16_t FindFreeEffectChannel()
{
    // The channel itself is asked each time, so one whose effect has finished becomes free without
    // being handed back.
    for (int16_t i = 0; i < gNumEffectChannels; i++) {
        if (!IsChannelBusy(gEffectChannels[i]))
            return i;
    }
    return -1;
}

// Takes the caller's variable by address and leaves -1 in it even if nothing was playing, so the
// caller cannot later stop another effect that was given the same channel.
void StopEffectChannel(int16_t* channel)
{
    int16_t c = *channel;
    if (c >= 0 && c < gNumEffectChannels && IsChannelBusy(gEffectChannels[c])) {
        // Flush drops the commands still queued, then quiet ends the current sound; the other way
        // round, a queued command could start after the silence.
        SendCommand(gEffectChannels[c], flushCmd);
        SendCommand(gEffectChannels[c], quietCmd);
    }
    *channel = -1;
}

void StopAllEffects()
{
    for (int i = 0; i < gNumEffectChannels; i++) {
        if (IsChannelBusy(gEffectChannels[i])) {
            SendCommand(gEffectChannels[i], flushCmd);
            SendCommand(gEffectChannels[i], quietCmd);
        }
    }
    // The loops were silenced with the rest, and their old numbers may soon belong to other
    // effects.
    gAmbientChannel = -1;
    gBubblesChannel = -1;
    gSteamChannel = -1;
}

void SetEffectChannelRate(int16_t channel, uint32_t rate)
{
    if (channel < 0 || channel >= gNumEffectChannels)
        return;
    SendCommand(gEffectChannels[channel], rateCmd, 0, intptr_t(rate));
}

void SetEffectChannelVolume(int16_t channel, uint32_t volume)
{
    if (channel < 0 || channel >= gNumEffectChannels)
        return;
    SendCommand(gEffectChannels[channel], ampCmd, int16_t(volume));
}

void PauseAllSound(bool pause)
{
    const uint16_t cmd = pause ? pauseExtCmd : resumeExtCmd;
    for (int i = 0; i < gNumEffectChannels; i++)
        SendCommand(gEffectChannels[i], cmd);
    if (gMusicChannel)
        SendCommand(gMusicChannel, cmd);
}
