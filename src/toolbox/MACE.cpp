#include "toolbox/Codec.h"
#include "toolbox/MACETables.h"

#include <cstring>
#include <stdexcept>

namespace Mirel::Sound {
namespace {

struct MACEState {
    int level = 0;     // adaptive step level; its bits 4..10 pick the table row
    int previous = 0;  // decayed previous sample
};

// One code of a packet byte. table has `width` columns; codes of width and above are
// the negative mirror images of the codes below.
template <int width>
int DecodeMACECode(MACEState& state, int code, const int16_t (*table)[width], const int16_t* steps)
{
    int row = (state.level >> 4) & 0x7F;
    int value = code < width ? table[row][code] : ~table[row][2 * width - 1 - code];

    state.level += steps[code] - (state.level >> 5);
    if (state.level < 0)
        state.level = 0;

    int sample = state.previous + value;
    if (sample > 32767)
        sample = 32767;
    else if (sample < -32768)
        sample = -32767;
    state.previous = sample - (sample >> 3);
    return sample;
}

void PutMACESample(uint8_t* out, int sample)
{
    // The decoder's precision is 8 bits: widen the high byte by repeating it.
    uint8_t high = uint8_t((sample >> 8) & 0xFF);
    int16_t value = int16_t(uint16_t((high << 8) | high));
    std::memcpy(out, &value, sizeof value);
}

}  // namespace

void MACE::Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const
{
    if (nChannels < 1)
        throw std::invalid_argument("bad channel count");
    const size_t channels = size_t(nChannels);
    if (input.size() % (2 * channels) != 0)
        throw std::invalid_argument("odd input buffer size");
    if (output.size() != 6 * input.size())
        throw std::invalid_argument("incorrect output size");

    const size_t packets = input.size() / (2 * channels);
    const size_t frameStride = 2 * channels;  // output bytes per frame

    for (size_t ch = 0; ch < channels; ch++) {
        MACEState state;
        uint8_t* out = output.data() + 2 * ch;
        for (size_t p = 0; p < packets; p++) {
            const uint8_t* packet = input.data() + (p * channels + ch) * 2;
            for (int k = 0; k < 2; k++) {
                uint8_t b = packet[k];
                PutMACESample(out, DecodeMACECode<4>(state, b & 7, kMACETableA, kMACEStepA));
                out += frameStride;
                PutMACESample(out, DecodeMACECode<2>(state, (b >> 3) & 3, kMACETableB, kMACEStepB));
                out += frameStride;
                PutMACESample(out, DecodeMACECode<4>(state, b >> 5, kMACETableA, kMACEStepA));
                out += frameStride;
            }
        }
    }
}

}  // namespace Mirel::Sound
