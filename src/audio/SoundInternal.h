// Shared by the sound module's files only.
#pragma once

#include "audio/Sound.h"

// Lowest-numbered effect channel that is not busy, or -1.
int16_t FindFreeEffectChannel();

// Forgets every effect handle (start-up; the handles are not disposed).
void ClearSoundEffectTable();

// Loop flag of the current song.
bool IsSongLooping();
