// The game's pseudo-random generator: three 32-bit words of process-wide state,
// shared by MyRandomLong and RandomFloat so their calls interleave one sequence.
#pragma once

#include <cstdint>

void SetMyRandomSeed(uint32_t seed);
uint32_t MyRandomLong();
// One of 4096 evenly spaced values from 0.0 to 1.0 inclusive.
float RandomFloat();
