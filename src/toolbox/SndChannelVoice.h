// Internal to the Sound Manager: turning a voice's settings into source parameters
// and setting a sound header on a voice.
#pragma once

#include "toolbox/SoundManager.h"

#include <functional>

namespace Mirel::Sound {

enum : unsigned {
    kApplyVolume = 1,
    kApplyPitch = 2,
    kApplyLoop = 4,
    kApplyInterpolation = 8,
    kApplyAll = 15,
};

void ApplyParameters(ChannelVoice& voice, unsigned flags);

// Stops and clears the voice's source under the mixer lock.
void ResetVoiceSource(ChannelVoice& voice);

// Describes the sound header at an address given by a command (trusted memory).
void ReadSoundHeader(const void* soundHeader, SoundInfo* info);

// Plays the described sound on the voice. With copy set, the samples are copied into
// the voice's own buffer; otherwise they are played in place and must outlive
// playback. onComplete (if any) is installed before playback starts.
void SetVoiceSound(ChannelVoice& voice, const SoundInfo& info, bool copy, std::function<void()> onComplete = nullptr);

}  // namespace Mirel::Sound
