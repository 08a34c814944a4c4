// Encoders for the compressed AIFF-C sound formats the game reads: IMA4 (QuickTime
// IMA ADPCM), G.711 mu-law and A-law.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace AudioEncoders {

constexpr int kIMA4FramesPerPacket = 64;
constexpr int kIMA4BytesPerPacket = 34;

// Interleaved 16-bit PCM to IMA4 packets: per packet of 64 frames, one 34-byte block
// per channel in channel order. The last packet is completed with silence.
std::string EncodeIMA4(std::span<const int16_t> samples, int channels);

// Number of IMA4 packets (per channel) that hold the given number of frames.
uint32_t IMA4PacketCount(size_t frames);

uint8_t LinearToULaw(int16_t sample);
uint8_t LinearToALaw(int16_t sample);
std::string EncodeULaw(std::span<const int16_t> samples);
std::string EncodeALaw(std::span<const int16_t> samples);

}  // namespace AudioEncoders
