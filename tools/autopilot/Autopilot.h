// The autopilot: a player that reads the game state and answers with keys through the
// input snapshot, as a person at the keyboard would. It fetches an egg of every species
// not yet saved, carries it into the nearest time portal, shoots the enemies worth a
// shot, walks round the big herbivores, picks up power-ups nearby when health or
// ammunition runs low, and jumps or flies its way out when the ground stops it.
#pragma once

#include "input/Input.h"

namespace Autopilot {

// Back to the start of a game: no target, nothing given up.
void Reset();
// The input hook: fills the snapshot with the keys for this frame.
void Decide(InputSnapshot& snapshot);
// What the pilot is doing, for a log line.
const char* Activity();

}  // namespace Autopilot
