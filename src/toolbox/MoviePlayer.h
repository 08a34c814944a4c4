// Playback of the win and lose movies.
#pragma once

#include "toolbox/Files.h"

// Plays a movie file to its end or until the player skips it.
void PlayMovie(const FSSpec* spec);
