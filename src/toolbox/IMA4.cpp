/*
 * Turns each 34-byte packet into 64 samples of 16 bits for one channel. Packets of the channels
 * alternate in the input, while the output interleaves the channels sample by sample. Each
 * channel's state is advanced by ExpandIMANibble and carries over from one packet to the next.
 */
#include "toolbox/Codec.h"
#include "toolbox/IMA4.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Mirel::Sound {

void IMA4::Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const
{
    constexpr size_t kPacketBytes = 34;
    constexpr size_t kPacketFrames = 64;

    if (nChannels < 1)
        throw std::invalid_argument("bad channel count");
    const size_t channels = size_t(nChannels);
    if (input.size() % kPacketBytes != 0)
        throw std::invalid_argument("odd input buffer size");
    const size_t packets = input.size() / (kPacketBytes * channels);
    // Stereo input of 68 bytes is one packet per channel and needs 2 * 1 * 64 * 2 = 256 output
    // bytes.
    if (output.size() != channels * packets * kPacketFrames * 2)
        throw std::invalid_argument("incorrect output size");

    std::vector<IMAState> states(channels);
    const uint8_t* in = input.data();
    const size_t frameStride = 2 * channels;

    for (size_t p = 0; p < packets; p++) {
        uint8_t* packetOut = output.data() + p * kPacketFrames * frameStride;
        for (size_t ch = 0; ch < channels; ch++, in += kPacketBytes) {
            IMAState& state = states[ch];

            // Header: the top 9 bits of the predictor and a 7-bit step index. The running
            // state is kept unless the header disagrees with it noticeably.
            int header = int16_t(uint16_t((in[0] << 8) | in[1]));
            int headerPredictor = header & ~0x7F;
            int headerIndex = header & 0x7F;
            // The header lacks the predictor's low 7 bits. 0x1234 gives predictor 4608 and index
            // 52: a running 4700 at index 52 is kept for its finer value, while 4800 is replaced
            // by 4608.
            if (state.stepIndex != headerIndex || std::abs(headerPredictor - state.predictor) > 0x7F) {
                state.stepIndex = int16_t(headerIndex);
                state.predictor = headerPredictor;
            }
            // Seven bits reach 127 but the step table ends at 88. ExpandIMANibble clamps the index
            // afterwards, so one check per packet is enough.
            if (state.stepIndex > kIMAMaxStepIndex)
                throw std::invalid_argument("step_index[chan]>88!");

            uint8_t* out = packetOut + 2 * ch;
            for (size_t i = 0; i < 32; i++) {
                uint8_t b = in[2 + i];
                // The low nibble holds the earlier sample.
                int16_t low = ExpandIMANibble(state, b & 0x0F);
                std::memcpy(out, &low, 2);
                out += frameStride;
                int16_t high = ExpandIMANibble(state, b >> 4);
                std::memcpy(out, &high, 2);
                out += frameStride;
            }
        }
    }
}

}  // namespace Mirel::Sound
