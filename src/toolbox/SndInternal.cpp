// The internal 'snd ' form and the one-time preparation of a sound for in-place play.
#include "toolbox/SoundFormats.h"

#include "toolbox/Codec.h"
#include "toolbox/Memory.h"
#include "toolbox/StructPack.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Exactly six bytes with no terminator; the last four are the tag that ReadSoundHeader compares.
constexpr char kInternalPrefix[6] = {'p', 'o', 'M', 'I', 'R', 'L'};

// Disposes a new handle unless it is released to the caller.
class HandleGuard {
public:
    explicit HandleGuard(Handle h) : handle_(h) {}
    // Also runs after Release, then with null, so DisposeHandle has to accept a null handle.
    ~HandleGuard() { DisposeHandle(handle_); }
    // A copy would dispose the same handle a second time.
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    Handle Release()
    {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

}  // namespace

// Lays out the prefix, the SoundInfo record and, from kInternalSndDataOffset, the samples. With a
// null dataStart the sample area stays zeroed for the caller to fill through outData, a raw
// pointer that holds only while the block stays where it is.
Handle MakeInternalSnd(const SoundInfo& info, char** outData)
{
    // Keeps the sum of length and slack within int32_t for the allocation below.
    if (info.compressedLength < 0 || info.compressedLength > std::numeric_limits<int32_t>::max() - kInternalSndSlack)
        throw std::runtime_error("snd: bad sample data length");

    Handle h = NewHandleClear(info.compressedLength + kInternalSndSlack);
    char* base = *h;
    std::memcpy(base, kInternalPrefix, sizeof kInternalPrefix);

    SoundInfo stored = info;
    stored.dataStart = nullptr;  // meaningless once the handle moves; recomputed on reading
    // Copied bytewise because the record follows a six-byte prefix and may not be aligned for
    // SoundInfo.
    std::memcpy(base + sizeof kInternalPrefix, &stored, sizeof stored);

    char* data = base + kInternalSndDataOffset;
    if (info.dataStart && info.compressedLength > 0)
        std::memcpy(data, info.dataStart, size_t(info.compressedLength));
    if (outData)
        *outData = data;
    return h;
}

// Replaces the caller's sound with an uncompressed internal one. The new handle is completed
// before the old one is disposed, since the samples are read from the old one; an error up to that
// point leaves *sndHandle unchanged.
bool PrepareSoundHandle(SndListHandle* sndHandle, int32_t* headerOffset)
{
    SoundInfo info;
    GetSoundInfoFromHandle(*sndHandle, &info);
    if (!info.dataStart)
        throw std::runtime_error("cannot decompress snd resource without dataStart");

    SoundInfo prepared = info;
    // Makes MakeInternalSnd reserve the space without copying, as the samples still need decoding
    // or swapping.
    prepared.dataStart = nullptr;
    prepared.isCompressed = false;
    prepared.compressedLength = info.decompressedLength;

    std::unique_ptr<Mirel::Sound::Codec> codec;
    int sampleBytes = 0;
    if (info.isCompressed) {
        codec = Mirel::Sound::GetCodec(info.compressionType);
        // A record may claim any decoded length; allocate no more than its data can
        // decode to (a partial packet counted whole), else a few bytes of a hostile
        // file reserve gigabytes. A smaller mismatch is the codec's to report.
        const int64_t channels = std::max<int16_t>(info.nChannels, 1);
        const int64_t packetBytes = int64_t(codec->BytesPerPacket()) * channels;
        // Rounds up: 70 bytes of mono data in 34-byte packets count as (70 + 33) / 34 = 3 packets.
        // At 64 samples each, they allow at most 3 * 64 * 2 = 384 decoded bytes.
        const int64_t packets = (int64_t(info.compressedLength) + packetBytes - 1) / packetBytes;
        if (info.decompressedLength > packets * codec->SamplesPerPacket() * channels * 2)
            throw std::runtime_error("compressed sound claims more than its data decodes to");
        prepared.compressionType = FOUR_CC("twos");
        prepared.bigEndian = false;
        prepared.codecBitDepth = 16;
        // Each decoded sample frame now counts as a packet: 10 packets of 64 samples become 640.
        prepared.nPackets = uint32_t(codec->SamplesPerPacket()) * info.nPackets;
    } else {
        if (info.decompressedLength != info.compressedLength)
            throw std::runtime_error("decompressedLength != compressedLength???");
        // Rounds bits up to whole bytes, so 12 bits take 2 and 8 bits take 1. Single-byte samples
        // have no byte order and skip the swap.
        sampleBytes = (info.codecBitDepth + 7) / 8;
        if (info.bigEndian && sampleBytes > 1) {
            if (info.compressedLength % sampleBytes != 0)
                throw std::runtime_error("unexpected big-endian raw PCM decompressed length");
            prepared.bigEndian = false;
        }
        prepared.compressionType = 0;
    }

    char* data = nullptr;
    HandleGuard fresh(MakeInternalSnd(prepared, &data));

    const auto* in = reinterpret_cast<const uint8_t*>(info.dataStart);
    if (codec) {
        codec->Decode(info.nChannels, {in, size_t(info.compressedLength)},
                      {reinterpret_cast<uint8_t*>(data), size_t(info.decompressedLength)});
    } else {
        if (info.compressedLength > 0)
            std::memcpy(data, in, size_t(info.compressedLength));
        // Swaps the copy in the new handle, leaving the source samples as they were.
        if (info.bigEndian && sampleBytes > 1)
            ByteswapInts(sampleBytes, info.compressedLength / sampleBytes, data);
    }

    // Released only now, so that a throw while decoding or swapping still disposes the new handle.
    Handle preparedHandle = fresh.Release();
    DisposeHandle(*sndHandle);
    *sndHandle = preparedHandle;
    *headerOffset = kInternalSndHeaderOffset;

    // Parses the result again to confirm that the header is found at the offset reported to the
    // caller. *sndHandle already holds the new handle here, so the caller owns it even if this
    // throws.
    int32_t check = -1;
    if (GetSoundHeaderOffset(preparedHandle, &check) != noErr || check != kInternalSndHeaderOffset)
        throw std::runtime_error("Incorrect decompressed sound header offset");
    return true;
}
