/*
 * Turns 16-bit samples, or sound data already encoded, into the bytes of an AIFF or AIFF-C file.
 * WriteAIFF checks the sound, picks an encoder by format and fills a Container; WriteAIFFContainer
 * then joins the chunks made by the Make functions and wraps them in a FORM. Everything is
 * assembled in strings, with multi-byte header fields written high byte first. Unsupported input
 * is reported by exceptions, and WriteAIFFFile is the one function that touches the disk.
 */
#include "writers/AIFFWriter.h"

#include "writers/AudioEncoders.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace AIFFWriter {
namespace {

constexpr uint32_t kAIFCVersion1 = 0xA2805140;

void PutU8(std::string& out, uint8_t v)
{
    out.push_back(char(v));
}

void PutU16(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v & 0xFF));
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v & 0xFFFF));
}

// Pascal string whose length byte and text together take an even number of bytes.
void PutPString(std::string& out, const std::string& text)
{
    // The length has to fit in one byte.
    if (text.size() > 255)
        throw std::invalid_argument("AIFF: string longer than 255 bytes");
    PutU8(out, uint8_t(text.size()));
    out += text;
    // The pad byte is not included in the length byte. "not compressed" has 14 characters, so with
    // its length byte it takes 15 bytes and gets one zero, making 16.
    if ((text.size() + 1) % 2 != 0)
        PutU8(out, 0);
}

std::string CompressionName(OSType type)
{
    switch (type) {
    case FOUR_CC("NONE"): return "not compressed";
    case FOUR_CC("twos"): return "big endian";
    case FOUR_CC("sowt"): return "little endian";
    case FOUR_CC("ima4"): return "IMA 4:1";
    case FOUR_CC("ulaw"): return "uLaw 2:1";
    case FOUR_CC("alaw"): return "aLaw 2:1";
    case FOUR_CC("MAC3"): return "MACE 3-to-1";
    // An unlisted type gets an empty name, which MakeCOMM still writes as a length byte and a pad
    // byte.
    default: return "";
    }
}

std::string EncodePCM(const Sound& sound, bool littleEndian)
{
    std::string out;
    if (sound.bitDepth == 8) {
        if (littleEndian)
            throw std::invalid_argument("AIFF: 'sowt' holds 16-bit samples");
        // Keeps the high byte and drops the low one without rounding: 0x1234 is written as 0x12.
        for (int16_t s : sound.samples)
            PutU8(out, uint8_t(s >> 8));  // signed 8-bit
    } else if (sound.bitDepth == 16) {
        for (int16_t s : sound.samples) {
            auto u = uint16_t(s);
            if (littleEndian) {
                out.push_back(char(u & 0xFF));
                out.push_back(char(u >> 8));
            } else {
                PutU16(out, u);
            }
        }
    } else {
        throw std::invalid_argument("AIFF: only 8- and 16-bit PCM can be written");
    }
    return out;
}

}  // namespace

// Gives the ten-byte extended float that COMM uses for the sample rate: sign and exponent in two
// bytes, then a 64-bit mantissa. Zero and NaN both come out as ten zero bytes.
std::string Make80BitFloat(double value)
{
    std::string out(10, '\0');
    if (value == 0.0 || std::isnan(value))
        return out;
    bool negative = value < 0;
    value = std::fabs(value);

    int exponent = 0;
    double mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent, mantissa in [0.5, 1)
    // frexp's mantissa is below 1 while the format's lies in [1, 2), hence the exponent less one.
    // For 44100 frexp gives exponent 16, so the field is 16 - 1 + 16383 = 16398, or 0x400E.
    uint16_t biased = uint16_t((exponent - 1 + 16383) | (negative ? 0x8000 : 0));
    // A mantissa of at least 0.5 scaled by 2^64 sets the top bit and still fits 64 bits. 44100 is
    // 0xAC44, so its mantissa bytes begin AC 44 and the rest are zero.
    auto bits = uint64_t(std::ldexp(mantissa, 64));  // explicit integer bit on top

    out[0] = char(biased >> 8);
    out[1] = char(biased & 0xFF);
    for (int i = 0; i < 8; i++)
        out[size_t(2 + i)] = char((bits >> (56 - 8 * i)) & 0xFF);
    return out;
}

std::string MakeChunk(OSType id, std::string_view payload)
{
    std::string out;
    PutU32(out, id);
    // The size leaves out the eight header bytes and the pad byte: a 5-byte payload records size 5
    // but takes 14 bytes in all.
    PutU32(out, uint32_t(payload.size()));
    out += payload;
    if (payload.size() % 2 != 0)
        PutU8(out, 0);
    return out;
}

std::string MakeForm(OSType formType, std::string_view chunks)
{
    std::string body;
    // The form type is part of the payload, so the FORM size counts its four bytes as well.
    PutU32(body, formType);
    body += chunks;
    return MakeChunk(FOUR_CC("FORM"), body);
}

std::string MakeFVER()
{
    std::string payload;
    PutU32(payload, kAIFCVersion1);
    return MakeChunk(FOUR_CC("FVER"), payload);
}

std::string MakeCOMM(const Container& c)
{
    std::string payload;
    PutU16(payload, uint16_t(c.channels));
    PutU32(payload, c.numSampleFrames);
    PutU16(payload, uint16_t(c.sampleSize));
    payload += Make80BitFloat(c.sampleRate);
    // Plain AIFF stops after the sample rate, at 18 bytes. AIFF-C adds the compression type and
    // name, and a name supplied by the caller wins over the built-in one.
    if (c.aifc) {
        PutU32(payload, c.compressionType);
        PutPString(payload, c.compressionName.empty() ? CompressionName(c.compressionType) : c.compressionName);
    }
    return MakeChunk(FOUR_CC("COMM"), payload);
}

std::string MakeMARK(const std::vector<Marker>& markers)
{
    std::string payload;
    PutU16(payload, uint16_t(markers.size()));
    for (const Marker& m : markers) {
        // Loops refer to markers by this id, not by their place in the list.
        PutU16(payload, m.id);
        PutU32(payload, m.position);
        PutPString(payload, m.name);
    }
    return MakeChunk(FOUR_CC("MARK"), payload);
}

std::string MakeINST(const Instrument& inst)
{
    std::string payload;
    PutU8(payload, uint8_t(inst.baseNote));
    PutU8(payload, uint8_t(inst.detune));
    PutU8(payload, uint8_t(inst.lowNote));
    PutU8(payload, uint8_t(inst.highNote));
    PutU8(payload, uint8_t(inst.lowVelocity));
    PutU8(payload, uint8_t(inst.highVelocity));
    PutU16(payload, uint16_t(inst.gain));
    // Both loops are written even when unused, sustain first, which keeps the payload at a fixed
    // 20 bytes.
    for (const Loop* loop : {&inst.sustainLoop, &inst.releaseLoop}) {
        PutU16(payload, uint16_t(loop->playMode));
        PutU16(payload, loop->beginMarker);
        PutU16(payload, loop->endMarker);
    }
    return MakeChunk(FOUR_CC("INST"), payload);
}

std::string MakeSSND(std::string_view soundData)
{
    // These eight bytes count towards the chunk size; an offset of 0 means the sound starts right
    // after them.
    std::string payload(8, '\0');  // offset and block size: 0
    payload += soundData;
    return MakeChunk(FOUR_CC("SSND"), payload);
}

// Takes the sound data as it is, so the caller must have set the frame count, sample size and
// compression type to match it. Empty markers and an absent instrument leave out their chunks.
std::string WriteAIFFContainer(const Container& c)
{
    std::string chunks;
    if (c.aifc)
        chunks += MakeFVER();
    chunks += MakeCOMM(c);
    if (!c.markers.empty())
        chunks += MakeMARK(c.markers);
    if (c.instrument)
        chunks += MakeINST(*c.instrument);
    chunks += MakeSSND(c.soundData);
    return MakeForm(c.aifc ? FOUR_CC("AIFC") : FOUR_CC("AIFF"), chunks);
}

std::string WriteAIFF(const Sound& sound)
{
    // Testing the channel count first keeps the remainder from dividing by zero. An empty sample
    // list passes and gives zero frames.
    if (sound.channels < 1 || sound.samples.size() % size_t(sound.channels) != 0)
        throw std::invalid_argument("AIFF: sample count is not a whole number of frames");
    const size_t frames = sound.samples.size() / size_t(sound.channels);

    Container c;
    c.aifc = sound.format != kPlainAIFF;
    // Plain AIFF is mapped to 'NONE' so that it shares the PCM case below; the aifc flag alone
    // keeps the two file types apart.
    c.compressionType = c.aifc ? sound.format : FOUR_CC("NONE");
    c.channels = sound.channels;
    c.sampleRate = sound.sampleRate;
    c.markers = sound.markers;
    c.instrument = sound.instrument;
    c.numSampleFrames = uint32_t(frames);
    // The compressed formats keep 16, the width of the samples before encoding; 'NONE' and 'twos'
    // replace it with the sound's own bit depth.
    c.sampleSize = 16;

    switch (c.compressionType) {
    case FOUR_CC("NONE"):
    case FOUR_CC("twos"):
        c.sampleSize = sound.bitDepth;
        c.soundData = EncodePCM(sound, false);
        break;
    case FOUR_CC("sowt"):
        c.soundData = EncodePCM(sound, true);
        break;
    case FOUR_CC("ima4"):
        c.soundData = AudioEncoders::EncodeIMA4(sound.samples, sound.channels);
        // Replaces the frame count set above, since COMM counts packets for this codec.
        c.numSampleFrames = AudioEncoders::IMA4PacketCount(frames);
        break;
    case FOUR_CC("ulaw"):
        c.soundData = AudioEncoders::EncodeULaw(sound.samples);
        break;
    case FOUR_CC("alaw"):
        c.soundData = AudioEncoders::EncodeALaw(sound.samples);
        break;
    default:
        throw std::invalid_argument("AIFF: no encoder for this format");
    }
    return WriteAIFFContainer(c);
}

void WriteAIFFFile(const std::filesystem::path& path, const Sound& sound)
{
    // Encoding comes before opening, so a sound that is refused does not truncate an existing
    // file.
    std::string bytes = WriteAIFF(sound);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("AIFF: cannot write " + path.string());
}

}  // namespace AIFFWriter
