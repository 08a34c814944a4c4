// The IMA ADPCM step rule shared by the IMA4 decoder and the encoder of the writers,
// so that an encoder can track exactly what a decoder will reconstruct.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace Mirel::Sound {

constexpr int kIMAMaxStepIndex = 88;

inline constexpr std::array<int16_t, 89> kIMAStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

inline constexpr std::array<int8_t, 16> kIMAIndexTable = {
    -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8,
};

// One channel's decoder state.
struct IMAState {
    int32_t predictor = 0;
    int16_t stepIndex = 0;
};

// Applies one 4-bit code to the state and returns the new sample. The state's index
// must be in 0..88.
inline int16_t ExpandIMANibble(IMAState& state, int nibble)
{
    int step = kIMAStepTable[size_t(state.stepIndex)];
    int diff = step >> 3;
    if (nibble & 4)
        diff += step;
    if (nibble & 2)
        diff += step >> 1;
    if (nibble & 1)
        diff += step >> 2;
    int predictor = (nibble & 8) ? state.predictor - diff : state.predictor + diff;
    state.predictor = std::clamp(predictor, -32768, 32767);
    state.stepIndex = int16_t(std::clamp(state.stepIndex + kIMAIndexTable[size_t(nibble)], 0, kIMAMaxStepIndex));
    return int16_t(state.predictor);
}

}  // namespace Mirel::Sound
