/*
 * Turns 16-bit PCM into IMA4 packets or into one G.711 byte per sample. The IMA4 path keeps one
 * predictor state per channel for the whole sound, and ExpandIMANibble advances it after each
 * code, so the next difference is taken from the decoded value rather than the true one. The G.711
 * paths hold no state: each sample is scaled down, placed in one of eight segments and packed as
 * sign, segment and four bits of position.
 */
#include "writers/AudioEncoders.h"

#include "toolbox/IMA4.h"

#include <stdexcept>
#include <vector>

namespace AudioEncoders {
namespace {

// Index of the first segment end the value does not exceed, or 8.
int FindSegment(int value, const int (&ends)[8])
{
    for (int i = 0; i < 8; i++)
        if (value <= ends[i])
            return i;
    return 8;
}

// Chooses the 4-bit code that best approaches the sample from the current state and
// advances the state exactly as a decoder will.
uint8_t EncodeIMANibble(Mirel::Sound::IMAState& state, int sample)
{
    int delta = sample - state.predictor;
    int nibble = 0;
    if (delta < 0) {
        nibble = 8;
        delta = -delta;
    }
    // The three magnitude bits are worth the step, its half and its quarter. With step 16 and
    // delta 21, the first takes 16, 8 exceeds the remaining 5, and 4 fits, giving code 5.
    int step = Mirel::Sound::kIMAStepTable[size_t(state.stepIndex)];
    if (delta >= step) {
        nibble |= 4;
        delta -= step;
    }
    step >>= 1;
    if (delta >= step) {
        nibble |= 2;
        delta -= step;
    }
    step >>= 1;
    if (delta >= step)
        nibble |= 1;
    Mirel::Sound::ExpandIMANibble(state, nibble);
    return uint8_t(nibble);
}

}  // namespace

// Rounds up: 65 frames need 2 packets, 0 frames none.
uint32_t IMA4PacketCount(size_t frames)
{
    return uint32_t((frames + kIMA4FramesPerPacket - 1) / kIMA4FramesPerPacket);
}

std::string EncodeIMA4(std::span<const int16_t> samples, int channels)
{
    if (channels < 1 || samples.size() % size_t(channels) != 0)
        throw std::invalid_argument("EncodeIMA4: sample count is not a whole number of frames");
    const size_t nch = size_t(channels);
    const size_t frames = samples.size() / nch;
    const size_t packets = IMA4PacketCount(frames);

    std::vector<Mirel::Sound::IMAState> states(nch);
    std::string out;
    out.reserve(packets * nch * kIMA4BytesPerPacket);

    for (size_t p = 0; p < packets; p++) {
        for (size_t ch = 0; ch < nch; ch++) {
            auto& state = states[ch];
            // Header: the predictor's top 9 bits and the step index. A decoder keeps its
            // own (identical) full-precision state, since the two differ by less than 128.
            uint16_t header = uint16_t((state.predictor & ~0x7F) | state.stepIndex);
            out.push_back(char(header >> 8));
            out.push_back(char(header & 0xFF));

            auto sampleAt = [&](size_t i) -> int {
                size_t frame = p * kIMA4FramesPerPacket + i;
                return frame < frames ? samples[frame * nch + ch] : 0;
            };
            for (size_t i = 0; i < kIMA4FramesPerPacket; i += 2) {
                uint8_t low = EncodeIMANibble(state, sampleAt(i));
                uint8_t high = EncodeIMANibble(state, sampleAt(i + 1));
                // The earlier sample goes in the low half of the byte.
                out.push_back(char(low | (high << 4)));
            }
        }
    }
    return out;
}

// G.711 encoders after the classic reference implementation.
uint8_t LinearToULaw(int16_t sample)
{
    static const int kSegmentEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    constexpr int kBias = 0x84;
    constexpr int kClip = 8159;

    int value = sample >> 2;
    int mask = 0xFF;
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    if (value > kClip)
        value = kClip;
    // The bias makes 33 the smallest value, so the shift below always leaves a leading one bit for
    // the mask to drop. Sample 1000 becomes 250, then 283: segment 3, position 1, code 0x31,
    // returned as 0xCE.
    value += kBias >> 2;

    int segment = FindSegment(value, kSegmentEnds);
    // Clipped samples end up here, as 8159 + 33 is 8192, one past the last segment end.
    if (segment >= 8)
        return uint8_t(0x7F ^ mask);
    int code = (segment << 4) | ((value >> (segment + 1)) & 0x0F);
    return uint8_t(code ^ mask);
}

uint8_t LinearToALaw(int16_t sample)
{
    static const int kSegmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // The extra -1 maps -4096 to 4095, which still fits the last segment.
        value = -value - 1;
    }
    int segment = FindSegment(value, kSegmentEnds);
    if (segment >= 8)
        return uint8_t(0x7F ^ mask);
    int code = segment << 4;
    // Segments 0 and 1 share one step size, hence the same shift.
    code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return uint8_t(code ^ mask);
}

std::string EncodeULaw(std::span<const int16_t> samples)
{
    std::string out(samples.size(), '\0');
    for (size_t i = 0; i < samples.size(); i++)
        out[i] = char(LinearToULaw(samples[i]));
    return out;
}

std::string EncodeALaw(std::span<const int16_t> samples)
{
    std::string out(samples.size(), '\0');
    for (size_t i = 0; i < samples.size(); i++)
        out[i] = char(LinearToALaw(samples[i]));
    return out;
}

}  // namespace AudioEncoders
