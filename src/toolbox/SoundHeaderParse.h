// Sound-header parsing shared by GetSoundInfo (trusted memory) and
// GetSoundInfoFromHandle (bounded by the handle).
#pragma once

#include "toolbox/SoundFormats.h"

#include <cstddef>

namespace Mirel::Sound {

// Describes the header at `header`, reading no more than `available` bytes of it.
// Reads past that limit throw.
void ParseSoundHeader(const char* header, size_t available, SoundInfo* info);

}  // namespace Mirel::Sound
