/*
 * Holds the score as an unsigned counter that starts at zero.
 */
#include "game/Score.h"

uint32_t gScore = 0;
