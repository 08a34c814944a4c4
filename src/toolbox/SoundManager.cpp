/*
 * Opens and closes sound channels and turns their commands into settings on a mixer source. Each
 * open channel is paired with a ChannelVoice, and the two point at each other; the voices form a
 * doubly linked list that shutdown empties. SndDoImmediate stores a command's value in the voice
 * and then has ApplyParameters pass on the aspect that changed, while sound commands parse a
 * header and hand it to the voice. A channel without a voice is refused with badChannel.
 */
#include "toolbox/SoundManager.h"

#include "toolbox/SndChannelVoice.h"

#include <algorithm>
#include <cstring>

using namespace Mirel::Sound;

namespace {

// Every open channel's voice, newest first; each channel's nextChan mirrors it.
ChannelVoice* gVoiceListHead = nullptr;
int gVoiceCount = 0;

// voice->channel must be set beforehand, because its nextChan is written here.
void LinkVoice(ChannelVoice* voice)
{
    voice->prev = nullptr;
    voice->next = gVoiceListHead;
    if (gVoiceListHead)
        gVoiceListHead->prev = voice;
    gVoiceListHead = voice;
    voice->channel->nextChan = voice->next ? voice->next->channel : nullptr;
    gVoiceCount++;
}

// Only the newer neighbour's nextChan can point at this channel, so it is the one link to repair;
// the head has no such neighbour.
void UnlinkVoice(ChannelVoice* voice)
{
    if (voice->prev) {
        voice->prev->next = voice->next;
        voice->prev->channel->nextChan = voice->next ? voice->next->channel : nullptr;
    } else {
        gVoiceListHead = voice->next;
    }
    if (voice->next)
        voice->next->prev = voice->prev;
    voice->prev = voice->next = nullptr;
    gVoiceCount--;
}

// The source is a member of the voice, so it leaves the mixer before the voice is deleted. A
// channel struct supplied by the caller survives with a null voice, which makes a second dispose
// return badChannel.
void DestroyVoice(ChannelVoice* voice)
{
    UnlinkVoice(voice);
    SndChannelPtr chan = voice->channel;
    chan->voice = nullptr;
    if (voice->ownsChannel)
        delete chan;
    voice->source.RemoveFromMixer();
    ResetVoiceSource(*voice);
    delete voice;
}

void ApplyInitFlags(ChannelVoice& voice, int32_t init)
{
    voice.interpolate = (init & initNoInterp) == 0;
    ApplyParameters(voice, kApplyInterpolation);
}

}  // namespace

OSErr SndNewChannel(SndChannelPtr* chan, int16_t synth, int32_t init, SndCallBackProcPtr userRoutine)
{
    if (synth != sampledSynth)
        return unimpErr;
    if (!chan)
        return paramErr;

    auto* voice = new ChannelVoice;
    // A null *chan asks for a channel to be allocated, and ownsChannel records that DestroyVoice
    // must free it. Otherwise the caller's struct is used and stays the caller's.
    if (*chan == nullptr) {
        *chan = new SndChannel{};
        voice->ownsChannel = true;
    }
    SndChannelPtr c = *chan;
    c->callBack = userRoutine;
    voice->channel = c;
    LinkVoice(voice);
    c->voice = voice;
    ApplyInitFlags(*voice, init);
    return noErr;
}

OSErr SndDisposeChannel(SndChannelPtr chan, Boolean /*quietNow*/)
{
    if (!chan || !chan->voice)
        return badChannel;
    DestroyVoice(chan->voice);
    return noErr;
}

OSErr SndDoImmediate(SndChannelPtr chan, const SndCommand* cmd)
{
    if (!chan || !chan->voice || !cmd)
        return badChannel;
    ChannelVoice& voice = *chan->voice;
    cmixer::WavStream& src = voice.source;

    // Clears dataPointerFlag, so commands copied from a resource match too.
    switch (cmd->cmd & 0x7FFF) {
    case quietCmd:
        src.Stop();
        // Wait out a mixing pass that may still be reading the old samples: once
        // quiet returns, data played in place may be freed.
        cmixer::WithLock([] {});
        break;

    case initCmd:
        // Only the low byte is kept, and of that just initNoInterp has an effect.
        ApplyInitFlags(voice, int32_t(cmd->param2 & 0xFF));
        break;

    case freqCmd:
        voice.playbackNote = uint8_t(cmd->param2 & 0xFF);
        ApplyParameters(voice, kApplyPitch);
        break;

    case ampCmd:
        // 256 is full gain, so 128 gives 0.5. The pan stays as it was.
        voice.gain = cmd->param1 / 256.0;
        ApplyParameters(voice, kApplyVolume);
        break;

    case volumeCmd: {
        // The low half is the left level and the high half the right. 0x01000080 means left 128
        // and right 256: gain 1.0 from the louder side, pan 256 / 384 * 2 - 1, about 0.33. Two
        // zero levels get a centred pan, avoiding 0 / 0.
        const uint32_t both = uint32_t(uint64_t(cmd->param2) & 0xFFFFFFFFu);
        const double left = double(both & 0xFFFF);
        const double right = double(both >> 16);
        voice.pan = (left + right) == 0 ? 0.0 : right / (left + right) * 2.0 - 1.0;
        voice.gain = std::max(left, right) / 256.0;
        ApplyParameters(voice, kApplyVolume);
        break;
    }

    case soundCmd:
    case bufferCmd: {
        // Here param2 is the header's address, not the handle offset that a resource's stored
        // command carries.
        if (cmd->param2 == 0)
            return paramErr;
        SoundInfo info;
        ReadSoundHeader(reinterpret_cast<const void*>(cmd->param2), &info);
        SetVoiceSound(voice, info, false);
        break;
    }

    case rateCmd:
    case rateMultiplierCmd:
        // 16.16 fixed point: 0x20000 doubles the pitch factor. Each command replaces the previous
        // factor instead of multiplying it.
        voice.pitchMult = double(cmd->param2) / 65536.0;
        ApplyParameters(voice, kApplyPitch);
        break;

    case loopExtCmd:
        voice.loop = cmd->param1 != 0;
        ApplyParameters(voice, kApplyLoop);
        break;

    case pauseExtCmd:
        if (src.GetState() == cmixer::CM_STATE_PLAYING)
            src.Pause();
        break;

    case resumeExtCmd:
        // Only a paused source resumes; a stopped one is not restarted.
        if (src.GetState() == cmixer::CM_STATE_PAUSED)
            src.Play();
        break;

    // Unknown commands are ignored as well and still return noErr.
    default:  // flushCmd included: there is no queue to flush
        break;
    }
    return noErr;
}

OSErr SndChannelStatus(SndChannelPtr chan, int16_t theLength, SCStatus* theStatus)
{
    if (theLength < int16_t(sizeof(SCStatus)) || !theStatus)
        return paramErr;
    if (!chan || !chan->voice)
        return badChannel;
    std::memset(theStatus, 0, sizeof(SCStatus));
    const int state = chan->voice->source.GetState();
    // A paused channel counts as busy too.
    theStatus->scChannelBusy = state != cmixer::CM_STATE_STOPPED;
    theStatus->scChannelPaused = state == cmixer::CM_STATE_PAUSED;
    return noErr;
}

OSErr SndPauseFilePlay(SndChannelPtr chan)
{
    if (!chan || !chan->voice)
        return badChannel;
    // This toggles, so a second call resumes playback.
    chan->voice->source.TogglePause();
    return noErr;
}

OSErr SndStopFilePlay(SndChannelPtr chan, Boolean /*quietNow*/)
{
    if (!chan || !chan->voice)
        return badChannel;
    chan->voice->source.Stop();
    return noErr;
}

OSErr GetDefaultOutputVolume(int32_t* level)
{
    // A gain of 1.0 becomes 0x0100, and the multiplication copies it into both halves: 0x01000100.
    const uint32_t u = uint16_t(int32_t(cmixer::GetMasterGain() * 256.0));
    *level = int32_t(u * 0x10001u);
    return noErr;
}

OSErr SetDefaultOutputVolume(int32_t level)
{
    // Only the low half counts, as there is a single master gain.
    cmixer::SetMasterGain(double(uint32_t(level) & 0xFFFF) / 256.0);
    return noErr;
}

void Mirel::Sound::DisposeAllChannels()
{
    // DestroyVoice moves the head on by unlinking it, which ends the loop.
    while (gVoiceListHead)
        DestroyVoice(gVoiceListHead);
}

int Mirel::Sound::GetChannelCount()
{
    return gVoiceCount;
}
