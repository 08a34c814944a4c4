// Sampled-sound data of the Sound Manager: 'snd ' resources and their sound headers,
// the layer's own in-memory 'snd ' form ("poMIRL"), and AIFF/AIFF-C sound files.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>
#include <iosfwd>

// One sound's description, as read from a sound header or a sound file.
struct SoundInfo {
    int16_t nChannels;           // 1 or 2
    uint32_t nPackets;           // frames for PCM, codec packets per channel when compressed
    int16_t codecBitDepth;       // bits of stored PCM (8 or 16), or the codec's nominal depth
    bool bigEndian;              // 16-bit PCM is big-endian
    double sampleRate;           // Hz
    bool isCompressed;           // data must go through a codec
    OSType compressionType;      // 'raw ', 'twos', 'sowt', 'NONE', 'MAC3', 'ima4', 'ulaw', 'alaw' or 0
    const char* dataStart;       // first byte of the sample data
    int32_t compressedLength;    // bytes of data as stored
    int32_t decompressedLength;  // bytes of 16-bit PCM after decoding (= compressedLength for PCM)
    uint8_t baseNote;            // MIDI note of the recorded pitch
    int32_t loopStart;           // loop points in frames; a loop exists when
    int32_t loopEnd;             // loopEnd - loopStart > 1
};

// A Sound Manager command. param2 is pointer-sized so that it can carry the address
// of a sound header.
struct SndCommand {
    uint16_t cmd;
    int16_t param1;
    intptr_t param2;
};

using SndListHandle = Handle;

enum : uint16_t {
    nullCmd = 0,
    quietCmd = 3,
    flushCmd = 4,
    initCmd = 5,
    freqCmd = 42,
    ampCmd = 43,
    volumeCmd = 46,
    soundCmd = 80,
    bufferCmd = 81,
    rateCmd = 82,
    rateMultiplierCmd = 86,
    loopExtCmd = 0x7001,
    pauseExtCmd = 0x7002,
    resumeExtCmd = 0x7003,
    dataPointerFlag = 0x8000,  // top bit of a command stored in a resource
};

enum : int16_t {
    sampledSynth = 5,
};

// Sound header encodings (the byte at offset 20 of a sound header).
enum : uint8_t {
    stdSH = 0x00,
    extSH = 0xFF,
    cmpSH = 0xFE,
};

constexpr int32_t initMACE6 = 0x0400;

// The internal form: "po" (read as format 0x706F), "MIRL", a SoundInfo in host
// layout, then the sample data. kInternalSndSlack is the room a new handle of this
// form reserves in front of the data.
constexpr uint16_t kInternalSndFormat = 0x706F;  // 'po'
constexpr int32_t kInternalSndHeaderOffset = 2;
constexpr int32_t kInternalSndSlack = 70;
constexpr int32_t kInternalSndDataOffset = 6 + int32_t(sizeof(SoundInfo));
static_assert(kInternalSndDataOffset <= kInternalSndSlack, "SoundInfo no longer fits in front of the data");

// Finds the sound header of a 'snd ' handle (or of the internal form).
// noErr with the header's offset from the start of the handle, or badFormat.
OSErr GetSoundHeaderOffset(SndListHandle sndHandle, int32_t* headerOffset);

// Describes the sound header at the given address. The header's memory is trusted.
void GetSoundInfo(const void* soundHeader, SoundInfo* info);

// Both of the above on a handle; the header and its sample data must lie inside the
// handle, else it throws.
void GetSoundInfoFromHandle(SndListHandle sndHandle, SoundInfo* info);

// A cleared handle in the internal form with room for compressedLength bytes of data;
// the data is copied in when info.dataStart is set. *outData (when given) receives
// the address of the data area inside the new handle.
Handle MakeInternalSnd(const SoundInfo& info, char** outData);

// Replaces *sndHandle by an internal form holding 16-bit host-order PCM (decoded
// or byte-swapped) or 8-bit PCM, ready to play in place; the old handle is disposed.
// *headerOffset receives the new header offset (2). Returns true.
bool PrepareSoundHandle(SndListHandle* sndHandle, int32_t* headerOffset);

// Reads the sound file open on refNum into an internal 'snd ' handle. AIFF and AIFF-C
// files (by extension) are read; any other file type gives null.
Handle LoadAudioFileIntoHandle(int16_t refNum);

// The part of the above that does not depend on the File Manager: reads an AIFF or
// AIFF-C file from the stream's current position into an internal 'snd ' handle.
Handle LoadAIFFStreamIntoHandle(std::istream& stream);

// Parses an AIFF or AIFF-C file from the stream's current position, fills info (with
// no dataStart) and leaves the stream at the sample data, whose position it returns.
uint64_t ReadAIFF(std::istream& stream, SoundInfo* info);
