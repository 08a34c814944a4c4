/*
 * Steps three words modulo 2^32 in an order that matters, as each new word feeds the next result;
 * seeding resets all three, so equal seeds give equal sequences.
 */
#include "app/Random.h"

namespace {

uint32_t gRandomState0 = 0;
uint32_t gRandomState1 = 0;
uint32_t gRandomState2 = 0;

uint32_t AdvanceRandomState()
{
    gRandomState1 ^= (gRandomState2 >> 5) * 1568397607u;
    gRandomState0 = (gRandomState0 + 1u) * 3141592621u;
    gRandomState2 ^= ((gRandomState1 >> 7) + gRandomState0) * 2435386481u;
    return gRandomState2;
}

}  // namespace

void SetMyRandomSeed(uint32_t seed)
{
    gRandomState0 = seed;
    gRandomState1 = 0;
    gRandomState2 = 0;
}

uint32_t MyRandomLong()
{
    return AdvanceRandomState();
}

float RandomFloat()
{
    return float(double(AdvanceRandomState() & 0xFFFu) / 4095.0);
}
