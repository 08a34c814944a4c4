// What the autopilot measures after each game: the Memory Manager's live blocks and
// bytes and the host heap in use, against their figures from before the first game.
#pragma once

#include "app/HeadlessRunner.h"

#include <cstdint>

namespace Autopilot {

struct MemoryFigures {
    int32_t blocks = 0;
    int32_t bytes = 0;
    long long heap = 0;
};

// Plays the first frame of a game as `run` plays it, before the baseline is taken, so
// that what is allocated once for good is part of the baseline.
void WarmUpForBaseline(const HeadlessOptions& run);

MemoryFigures TakeMemoryFigures();

}  // namespace Autopilot
