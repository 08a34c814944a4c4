// Tables of the MACE 3:1 decoder: step adjustments and the per-level magnitudes of
// the 3-bit (A) and 2-bit (B) codes.
#pragma once

#include <cstdint>

namespace Mirel::Sound {

extern const int16_t kMACEStepA[8];
extern const int16_t kMACEStepB[4];
extern const int16_t kMACETableA[128][4];
extern const int16_t kMACETableB[128][2];

}  // namespace Mirel::Sound
