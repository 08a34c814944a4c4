// Sound Manager channels over the software mixer: each channel owns one voice, which
// owns one WavStream. Commands run at once; there is no command queue.
#pragma once

#include "toolbox/MacTypes.h"
#include "toolbox/SoundFormats.h"
#include "toolbox/cmixer.h"

#include <cstdint>

struct SndChannel;
struct ChannelVoice;
using SndChannelPtr = SndChannel*;
using SndCallBackProcPtr = void (*)(SndChannelPtr chan, SndCommand* cmd);
using FilePlayCompletionProcPtr = void (*)(SndChannelPtr chan);

struct SndChannel {
    SndChannelPtr nextChan;
    SndCallBackProcPtr callBack;  // kept, never called
    intptr_t userInfo;
    ChannelVoice* voice;
};

// Status as the caller allocates it: 24 bytes.
struct SCStatus {
    uint32_t scStartTime;
    uint32_t scEndTime;
    uint32_t scCurrentTime;
    Boolean scChannelBusy;
    Boolean scChannelDisposed;
    Boolean scChannelPaused;
    Boolean scUnused;
    uint32_t scChannelAttributes;
    int32_t scCPULoad;
};
static_assert(sizeof(SCStatus) == 24);

struct AudioSelection;
using AudioSelectionPtr = AudioSelection*;

enum : int32_t {
    initChanLeft = 0x0002,
    initChanRight = 0x0003,
    initNoInterp = 0x0004,
    initMono = 0x0080,
    initStereo = 0x00C0,
};

// One channel's player and the settings its commands accumulate.
struct ChannelVoice {
    ChannelVoice* prev = nullptr;
    ChannelVoice* next = nullptr;
    SndChannelPtr channel = nullptr;
    bool ownsChannel = false;
    cmixer::WavStream source;
    double pan = 0;
    double gain = 1.0;
    uint8_t baseNote = 60;
    uint8_t playbackNote = 60;
    double pitchMult = 1.0;
    bool loop = false;
    bool interpolate = false;
};

OSErr SndNewChannel(SndChannelPtr* chan, int16_t synth, int32_t init, SndCallBackProcPtr userRoutine);
OSErr SndDisposeChannel(SndChannelPtr chan, Boolean quietNow);
OSErr SndDoImmediate(SndChannelPtr chan, const SndCommand* cmd);
OSErr SndChannelStatus(SndChannelPtr chan, int16_t theLength, SCStatus* theStatus);
OSErr SndStartFilePlay(SndChannelPtr chan, int16_t fRefNum, int16_t resNum, int32_t bufferSize, void* theBuffer,
                       AudioSelectionPtr theSelection, FilePlayCompletionProcPtr theCompletion, Boolean async);
OSErr SndPauseFilePlay(SndChannelPtr chan);
OSErr SndStopFilePlay(SndChannelPtr chan, Boolean quietNow);
OSErr GetDefaultOutputVolume(int32_t* level);
OSErr SetDefaultOutputVolume(int32_t level);

namespace Mirel::Sound {

// Disposes every channel still open, newest first (toolbox shutdown).
void DisposeAllChannels();
int GetChannelCount();

}  // namespace Mirel::Sound
