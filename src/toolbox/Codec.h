// Decoders of the compressed sound formats. Every decoder turns a whole buffer of
// stored data into signed 16-bit samples in host byte order, interleaved by frame.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Mirel::Sound {

class Codec {
public:
    virtual ~Codec() = default;
    virtual int SamplesPerPacket() const = 0;
    virtual int BytesPerPacket() const = 0;
    virtual int AIFFBitDepth() const = 0;
    // Decodes all of input into exactly the output's length; a size mismatch throws.
    virtual void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const = 0;
};

// MACE 3:1: 2-byte packets per channel, 3 samples per byte.
class MACE : public Codec {
public:
    int SamplesPerPacket() const override { return 6; }
    int BytesPerPacket() const override { return 2; }
    int AIFFBitDepth() const override { return 8; }
    void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const override;
};

// Apple IMA4: 34-byte packets of 64 IMA ADPCM samples per channel.
class IMA4 : public Codec {
public:
    int SamplesPerPacket() const override { return 64; }
    int BytesPerPacket() const override { return 34; }
    int AIFFBitDepth() const override { return 16; }
    void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const override;
};

// G.711 mu-law ('ulaw') or A-law ('alaw'), one byte per sample.
class xlaw : public Codec {
public:
    explicit xlaw(OSType fourCC);
    int SamplesPerPacket() const override { return 1; }
    int BytesPerPacket() const override { return 1; }
    int AIFFBitDepth() const override { return 8; }
    void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) const override;

private:
    const int16_t* table_;  // 128 magnitudes indexed by the low 7 bits of a code
};

// A decoder for a compression type: 0 or 'MAC3', 'ima4', 'ulaw', 'alaw'.
std::unique_ptr<Codec> GetCodec(OSType fourCC);

}  // namespace Mirel::Sound
