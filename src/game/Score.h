// The score of the game in progress.
#pragma once

#include <cstdint>

extern uint32_t gScore;
