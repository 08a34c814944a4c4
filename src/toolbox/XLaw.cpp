/*
 * Decodes 8-bit u-law and A-law samples to 16-bit host-order PCM. Two tables of 128 entries are
 * built at compile time, the constructor picks one by format code, and Decode gets the other 128
 * codes by negation.
 */
#include "toolbox/Codec.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace Mirel::Sound {
namespace {

// G.711 expansion of the codes 0..127; a code with the top bit set is the negation.
constexpr int16_t ExpandULaw(uint8_t code)
{
    constexpr int kBias = 0x84;
    int u = uint8_t(~code);
    // Code 0 inverts to 0xFF: (120 + 132) << 7 is 32256, and removing the bias gives -32124.
    int t = (((u & 0x0F) << 3) + kBias) << ((u & 0x70) >> 4);
    return int16_t((u & 0x80) ? kBias - t : t - kBias);
}

constexpr int16_t ExpandALaw(uint8_t code)
{
    int a = code ^ 0x55;
    int t = a & 0x0F;
    int segment = (a & 0x70) >> 4;
    // Segment 0 is linear and lacks the added 32. Code 0 becomes 0x55, segment 5, so 43 << 7 gives
    // -5504.
    t = segment ? (t + t + 1 + 32) << (segment + 2) : (t + t + 1) << 3;
    return int16_t((a & 0x80) ? t : -t);
}

template <int16_t (*expand)(uint8_t)>
constexpr std::array<int16_t, 128> MakeTable()
{
    std::array<int16_t, 128> table{};
    for (int i = 0; i < 128; i++)
        table[size_t(i)] = expand(uint8_t(i));
    return table;
}

constexpr std::array<int16_t, 128> kULawTable = MakeTable<ExpandULaw>();
constexpr std::array<int16_t, 128> kALawTable = MakeTable<ExpandALaw>();

static_assert(kULawTable[0] == -32124 && kALawTable[0] == -5504);

}  // namespace

xlaw::xlaw(OSType fourCC)
{
    if (fourCC == FOUR_CC("ulaw"))
        table_ = kULawTable.data();
    else if (fourCC == FOUR_CC("alaw"))
        table_ = kALawTable.data();
    else
        throw std::runtime_error("unknown xlaw fourCC");
}

void xlaw::Decode(int, std::span<const uint8_t> input, std::span<uint8_t> output) const
{
    if (output.size() != 2 * input.size())
        throw std::runtime_error("ulaw: incorrect input/output buffer sizes");

    uint8_t* out = output.data();
    for (uint8_t code : input) {
        int16_t magnitude = table_[code & 0x7F];
        // Table entries are zero or negative, down to -32124, so negating them cannot overflow.
        int16_t sample = (code & 0x80) ? int16_t(-magnitude) : magnitude;
        // Copying bytes avoids any alignment demand on the output.
        std::memcpy(out, &sample, 2);
        out += 2;
    }
}

}  // namespace Mirel::Sound
