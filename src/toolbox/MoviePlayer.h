// Playback of the win and lose movies.
#pragma once

#include "toolbox/Files.h"

#include <cstdint>
#include <functional>

// Plays a movie file to its end or until the player skips it. A movie that cannot be
// opened, read or decoded is reported on the error console and playback ends; the
// game goes on.
void PlayMovie(const FSSpec* spec);

// Where playback gets its time: SDL's tick counter and delay in the game, a scripted
// clock in tests. Null restores SDL.
struct MovieClock {
    std::function<uint32_t()> getTicks;          // milliseconds
    std::function<void(uint32_t)> delay;         // sleeps that many milliseconds
};
void SetMovieClock(const MovieClock* clock);

// Largest picture the player shows.
constexpr int32_t kMaxMovieWidth = 640;
constexpr int32_t kMaxMovieHeight = 480;
