// Locating and describing the sound header of a 'snd ' resource or of the internal form.
#include "toolbox/SoundFormats.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/Codec.h"
#include "toolbox/MemStream.h"
#include "toolbox/Memory.h"
#include "toolbox/SoundHeaderParse.h"
#include "toolbox/Toolbox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Sits where an ordinary header holds its sample pointer. ParseSoundHeader accepts only 0 there,
// so these four bytes cannot be mistaken for a supported header.
constexpr char kInternalMarker[4] = {'M', 'I', 'R', 'L'};
// The longest header a bare address can start: the extended and compressed headers,
// or the internal "MIRL" record.
constexpr size_t kLargestHeader = std::max<size_t>(64, 4 + sizeof(SoundInfo));

// Takes 64 bits so that products of header fields are checked before they are narrowed. The upper
// limit, 2147483647 - 70, leaves room to add the internal form's prefix to a length without
// overflowing int32_t.
int32_t CheckedLength(int64_t length)
{
    if (length < 0 || length > std::numeric_limits<int32_t>::max() - kInternalSndSlack)
        throw std::runtime_error("snd: bad sample data length");
    return int32_t(length);
}

}  // namespace

// Walks the big-endian resource up to its first sound or buffer command. In format 1 the command
// count is at byte 10 and the commands start at 12; in format 2 these are at 4 and 6. Commands
// take 8 bytes each.
OSErr GetSoundHeaderOffset(SndListHandle sndHandle, int32_t* headerOffset)
{
    if (!sndHandle || !*sndHandle)
        return badFormat;
    Mirel::memstream stream(*sndHandle, size_t(GetHandleSize(sndHandle)));
    Mirel::BigEndianReader reader(stream);

    uint16_t format = reader.Read<uint16_t>();
    if (format == 1) {
        int16_t modifierCount = reader.Read<int16_t>();
        int16_t synth = reader.Read<int16_t>();
        int32_t initOptions = reader.Read<int32_t>();
        // Severity 2 makes ReportUnimplemented throw, so parsing stops here. Just one modifier
        // record is read below the count, and with any other number the command list would start
        // elsewhere.
        if (modifierCount != 1)
            ReportUnimplemented("GetSoundHeaderOffset", "only 1 modifier per 'snd ' is supported", 2);
        if (synth != sampledSynth)
            ReportUnimplemented("GetSoundHeaderOffset", "only sampledSynth 'snd ' is supported", 2);
        if (initOptions & initMACE6)
            ReportUnimplemented("GetSoundHeaderOffset", "MACE-6 not supported yet", 2);
    } else if (format == 2) {
        reader.Skip(2);  // reference count
    } else if (format == kInternalSndFormat) {
        *headerOffset = kInternalSndHeaderOffset;
        // The internal form has no command list; its marker follows the format word directly.
        return noErr;
    } else {
        return badFormat;
    }

    // The count is signed, so zero or a negative value skips the loop and ends in badFormat.
    for (int16_t n = reader.Read<int16_t>(); n > 0; n--) {
        uint16_t cmd = reader.Read<uint16_t>();
        reader.Skip(2);  // param1
        int32_t param2 = reader.Read<int32_t>();
        // Drops the flag that resources set on commands: 0x8051 becomes 0x51, which is 81,
        // bufferCmd.
        uint16_t code = cmd & uint16_t(~dataPointerFlag);
        // For these commands param2 is the header's offset from the start of the handle. It is
        // passed on unchecked; GetSoundInfoFromHandle tests its range.
        if (code == soundCmd || code == bufferCmd) {
            *headerOffset = param2;
            return noErr;
        }
    }
    return badFormat;
}

// Tries the internal marker first, then reads the 22 bytes that the three header encodings share
// and branches on the encoding byte. info->dataStart ends up pointing into the caller's memory, so
// it is valid only while that memory stays in place.
void Mirel::Sound::ParseSoundHeader(const char* header, size_t available, SoundInfo* info)
{
    Mirel::memstream stream(header, available);
    Mirel::BigEndianReader reader(stream);

    char marker[4];
    reader.Read(marker, sizeof marker);
    if (std::memcmp(marker, kInternalMarker, 4) == 0) {
        // The record is host memory layout; its flags are normalised so that a damaged
        // record can never hold an invalid bool.
        unsigned char raw[sizeof(SoundInfo)];
        reader.Read(raw, sizeof raw);
        raw[offsetof(SoundInfo, bigEndian)] = raw[offsetof(SoundInfo, bigEndian)] != 0;
        raw[offsetof(SoundInfo, isCompressed)] = raw[offsetof(SoundInfo, isCompressed)] != 0;
        std::memcpy(info, raw, sizeof raw);
        // The pointer stored in the record means nothing at the record's present address, so it is
        // replaced by the address just past the record.
        info->dataStart = header + 4 + sizeof(SoundInfo);
        return;
    }
    // The marker test consumed the first four bytes, which belong to the sample pointer in an
    // ordinary header.
    reader.Goto(0);

    uint32_t samplePtr = reader.Read<uint32_t>();
    // Holds the byte count of the samples for stdSH, but the channel count for extSH and cmpSH.
    int32_t lengthOrChannels = reader.Read<int32_t>();
    uint32_t rate = reader.Read<uint32_t>();
    uint32_t loopStart = reader.Read<uint32_t>();
    uint32_t loopEnd = reader.Read<uint32_t>();
    uint8_t encode = reader.Read<uint8_t>();
    uint8_t baseFrequency = reader.Read<uint8_t>();
    if (samplePtr != 0)
        ReportUnimplemented("GetSoundInfo", "expected 0 at the beginning of an snd", 2);

    *info = {};
    // The rate is unsigned 16.16 fixed point: 0xAC440000 gives 44100. A signed read would turn
    // rates from 32768 Hz up negative.
    info->sampleRate = rate / 65536.0;
    info->baseNote = baseFrequency;
    info->loopStart = int32_t(loopStart);
    info->loopEnd = int32_t(loopEnd);

    // A channel count that is not positive would make every frame computation
    // downstream divide by zero.
    auto checkChannels = [](int32_t channels) {
        if (channels < 1 || channels > std::numeric_limits<int16_t>::max())
            throw std::runtime_error("snd: bad channel count");
        return int16_t(channels);
    };

    switch (encode) {
    case stdSH:
        info->compressionType = FOUR_CC("raw ");
        info->codecBitDepth = 8;
        info->nChannels = 1;
        info->nPackets = uint32_t(lengthOrChannels);
        // A negative length throws here, after the cast above has already wrapped it.
        info->compressedLength = CheckedLength(lengthOrChannels);
        info->decompressedLength = info->compressedLength;
        info->dataStart = header + 22;
        break;

    case extSH: {
        info->nPackets = reader.Read<uint32_t>();
        // The packet count ended at byte 26, so this skip reaches the bit depth at 48; the next
        // one ends at 64, where the samples begin.
        reader.Skip(22);
        info->codecBitDepth = reader.Read<int16_t>();
        reader.Skip(14);
        info->bigEndian = true;
        info->compressionType = info->codecBitDepth == 8 ? FOUR_CC("raw ") : FOUR_CC("twos");
        info->nChannels = checkChannels(lengthOrChannels);
        // 16 bits, 2 channels and 1000 frames give 4000 bytes. The factors need at most 15, 15 and
        // 32 bits, so the product cannot overflow 64 bits.
        int64_t bytes = int64_t(info->codecBitDepth) * info->nChannels * int64_t(info->nPackets) / 8;
        info->compressedLength = CheckedLength(bytes);
        info->decompressedLength = info->compressedLength;
        info->dataStart = header + 64;
        break;
    }

    case cmpSH: {
        info->nPackets = reader.Read<uint32_t>();
        // Moves from byte 26 to the format code at 40; the later skip of 20 goes from 44 to the
        // header's end at 64.
        reader.Skip(14);
        OSType format = reader.Read<uint32_t>();
        // A header that names no format is taken as MACE 3:1.
        info->compressionType = format == 0 ? FOUR_CC("MAC3") : format;
        reader.Skip(20);
        auto codec = GetCodec(info->compressionType);
        info->isCompressed = true;
        info->nChannels = checkChannels(lengthOrChannels);
        info->dataStart = header + 64;
        info->codecBitDepth = int16_t(codec->AIFFBitDepth());
        // nPackets counts packets per channel, so the total scales with the channels. With 2-byte
        // packets of 6 samples, 100 mono packets occupy 200 stored bytes and decode to 1200, at
        // two bytes a sample.
        int64_t packets = int64_t(info->nChannels) * int64_t(info->nPackets);
        info->compressedLength = CheckedLength(codec->BytesPerPacket() * packets);
        info->decompressedLength = CheckedLength(codec->SamplesPerPacket() * packets * 2);
        break;
    }

    default:
        ReportUnimplemented("GetSoundInfo", "unsupported snd header encoding " + std::to_string(encode), 2);
    }
}

void GetSoundInfo(const void* soundHeader, SoundInfo* info)
{
    // The caller vouches for the header's memory; only the header itself is parsed.
    Mirel::Sound::ParseSoundHeader(static_cast<const char*>(soundHeader), kLargestHeader, info);
}

// The offset is checked before a pointer is formed from it, and the parser is then limited to the
// bytes from the header to the handle's end.
void GetSoundInfoFromHandle(SndListHandle sndHandle, SoundInfo* info)
{
    int32_t offset = 0;
    if (GetSoundHeaderOffset(sndHandle, &offset) != noErr)
        throw std::runtime_error("snd: no sound header found");

    const int32_t size = GetHandleSize(sndHandle);
    if (offset < 0 || offset >= size)
        throw std::runtime_error("snd: sound header offset out of range");

    const char* header = *sndHandle + offset;
    const size_t available = size_t(size - offset);
    Mirel::Sound::ParseSoundHeader(header, available, info);

    // The sample data must lie inside the handle too.
    int64_t dataOffset = info->dataStart - header;
    // A negative length can come from an internal record, whose fields are copied without
    // CheckedLength. For a header at 14 in a 1000-byte handle, 986 bytes are available, so a
    // standard header with its 22 bytes may claim at most 964 bytes of samples.
    if (info->compressedLength < 0 || dataOffset + info->compressedLength > int64_t(available))
        throw std::runtime_error("snd: sample data runs past the end of the sound");
}
