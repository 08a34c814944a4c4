// Reader of AIFF and AIFF-C sound files.
#include "toolbox/SoundFormats.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/Codec.h"

#include <istream>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

// The one format version accepted in an FVER chunk.
constexpr uint32_t kAIFCVersion1 = 0xA2805140;

uint32_t MarkerPosition(const std::map<uint16_t, uint32_t>& markers, uint16_t id)
{
    auto it = markers.find(id);
    if (it == markers.end())
        throw std::out_of_range("AIFF: INST loop refers to a missing marker");
    return it->second;
}

// Reads the fields in file order and fills in the format part of info. The sample layout is
// settled here, before SSND needs it to work out lengths.
void ReadCOMM(Mirel::BigEndianReader& in, bool isAIFC, SoundInfo* info)
{
    info->nChannels = in.Read<int16_t>();
    info->nPackets = in.Read<uint32_t>();
    info->codecBitDepth = in.Read<int16_t>();
    info->sampleRate = in.Read80BitFloat();
    // Every frame computation divides by the channel count.
    if (info->nChannels < 1)
        throw std::runtime_error("AIFF: bad channel count");

    // Only AIFF-C stores a compression type. For plain AIFF the NONE set by ReadAIFF stays in
    // force and is handled by the switch below.
    if (isAIFC) {
        info->compressionType = in.Read<uint32_t>();
        // The name is not used, but it must be consumed with its padding so that the chunk ends
        // where its size says.
        in.ReadPascalString(2);  // compression name
    }

    switch (info->compressionType) {
    case FOUR_CC("sowt"):
        info->bigEndian = false;
        info->isCompressed = false;
        break;
    case FOUR_CC("twos"):
    case FOUR_CC("NONE"):
    case FOUR_CC("raw "):
        info->bigEndian = true;
        info->isCompressed = false;
        break;
    case FOUR_CC("MAC3"):
    case FOUR_CC("ima4"):
    case FOUR_CC("ulaw"):
    case FOUR_CC("alaw"):
        info->isCompressed = true;
        break;
    default:
        throw std::runtime_error("unknown AIFF-C compression type");
    }
}

// Loop points are stored as marker ids, not positions. A MARK chunk must therefore come before an
// INST chunk that has a loop, or the lookup throws.
void ReadINST(Mirel::BigEndianReader& in, const std::map<uint16_t, uint32_t>& markers, SoundInfo* info)
{
    info->baseNote = in.Read<uint8_t>();
    in.Skip(5);  // detune, low/high note, low/high velocity
    in.Skip(2);  // gain
    int16_t playMode = in.Read<int16_t>();
    uint16_t beginMarker = in.Read<uint16_t>();
    uint16_t endMarker = in.Read<uint16_t>();
    in.Skip(6);  // release loop

    // Without a loop, loopStart and loopEnd keep the zeros from the reset in ReadAIFF.
    if (playMode == 0)
        return;
    if (playMode != 1)
        throw std::runtime_error("unsupported AIFF INST playMode");
    info->loopStart = int32_t(MarkerPosition(markers, beginMarker));
    info->loopEnd = int32_t(MarkerPosition(markers, endMarker));
}

}  // namespace

// Walks the chunks and fills info, but skips the sample data and returns its position in the
// stream. Bad input is reported by exceptions, after which info may be half filled.
uint64_t ReadAIFF(std::istream& stream, SoundInfo* info)
{
    Mirel::BigEndianReader in(stream);

    if (in.Read<uint32_t>() != FOUR_CC("FORM"))
        throw std::runtime_error("AIFF: invalid FORM");
    uint32_t formSize = in.Read<uint32_t>();
    // The size counts from just after the size field, so the form type read next is part of it.
    const uint64_t formEnd = in.Tell() + formSize;

    OSType formType = in.Read<uint32_t>();
    if (formType != FOUR_CC("AIFF") && formType != FOUR_CC("AIFC"))
        throw std::runtime_error("AIFF: not an AIFF or AIFC file");
    const bool isAIFC = formType == FOUR_CC("AIFC");

    *info = {};
    // Defaults for files that lack the matching fields: plain AIFF has no compression type, and
    // INST is optional.
    info->compressionType = FOUR_CC("NONE");
    info->baseNote = 60;
    std::map<uint16_t, uint32_t> markers;
    bool haveCOMM = false;
    uint64_t sampleDataPosition = 0;

    while (in.Tell() != formEnd) {
        OSType chunkID = in.Read<uint32_t>();
        // Sizes are unsigned so that a hostile size can never move the reader backwards.
        uint32_t chunkSize = in.Read<uint32_t>();
        // The check after the switch compares against this position, so each case must consume
        // exactly chunkSize bytes. An INST chunk, for instance, passes only at 20 bytes.
        const uint64_t chunkStart = in.Tell();

        switch (chunkID) {
        case FOUR_CC("COMM"):
            ReadCOMM(in, isAIFC, info);
            haveCOMM = true;
            break;

        case FOUR_CC("FVER"):
            if (in.Read<uint32_t>() != kAIFCVersion1)
                throw std::runtime_error("AIFF: unrecognized FVER");
            break;

        case FOUR_CC("MARK"): {
            int16_t count = in.Read<int16_t>();
            for (int i = 0; i < count; i++) {
                uint16_t id = in.Read<uint16_t>();
                uint32_t position = in.Read<uint32_t>();
                in.ReadPascalString(2);  // name
                // If an id occurs twice, the later position replaces the earlier.
                markers[id] = position;
            }
            break;
        }

        case FOUR_CC("INST"):
            ReadINST(in, markers, info);
            break;

        case FOUR_CC("SSND"): {
            // The lengths below depend on the compression type, channel count and packet count
            // from COMM.
            if (!haveCOMM)
                throw std::runtime_error("AIFF: reached SSND before COMM");
            // One 64-bit read covers both the offset and the block size, and both have to be zero.
            if (in.Read<uint64_t>() != 0)
                throw std::runtime_error("AIFF: unexpected offset/blockSize in SSND");
            // Must be tested before the subtraction, which is unsigned and would wrap to a huge
            // length.
            if (chunkSize < 8)
                throw std::runtime_error("AIFF: incorrect end-of-chunk position");
            if (chunkSize - 8 > uint32_t(std::numeric_limits<int32_t>::max()))
                throw std::runtime_error("AIFF: sound data too large");
            sampleDataPosition = in.Tell();
            info->compressedLength = int32_t(chunkSize - 8);
            if (info->isCompressed) {
                auto codec = Mirel::Sound::GetCodec(info->compressionType);
                // The output is 16-bit, hence the 2. Two channels, 1000 packets and 64 samples per
                // packet give 256000 bytes. The sum is done in 64 bits so that the limit check
                // sees the true size.
                uint64_t bytes = uint64_t(info->nChannels) * info->nPackets * uint64_t(codec->SamplesPerPacket()) * 2;
                if (bytes > uint64_t(std::numeric_limits<int32_t>::max()))
                    throw std::runtime_error("AIFF: sound data too large");
                info->decompressedLength = int32_t(bytes);
            } else {
                info->decompressedLength = info->compressedLength;
            }
            // The samples are only stepped over here. LoadAIFFStreamIntoHandle reads them later,
            // once it has checked the length and made the handle.
            in.Skip(info->compressedLength);
            break;
        }

        default:
            in.Skip(int64_t(chunkSize));
            break;
        }

        // A failed seek leaves the stream failed, and its position reads as -1.
        if (in.Tell() != chunkStart + chunkSize)
            throw std::runtime_error("AIFF: incorrect end-of-chunk position");
        // Chunks start on even positions, and the pad byte is not counted in the chunk size.
        if (in.Tell() % 2 != 0)
            in.Skip(1);
    }

    if (!haveCOMM)
        throw std::runtime_error("AIFF: no COMM chunk");

    // Leaves the stream at the first sample byte, so a caller can start reading at once.
    in.Goto(sampleDataPosition);
    return sampleDataPosition;
}
