/*
 * Walks a 'moov' atom forward in a fixed order, reading two tracks into a Movie. For each track
 * the format headers come first, then the sample table, then the samples themselves, fetched by
 * jumping to the chunk offsets and returning to the table. The order matters: ReadSoundTrack
 * computes byte counts from the format, channels and depth that ParseSoundMinf has stored. Sample
 * data is checked against the stream's length before its buffers are allocated.
 */
#include "toolbox/QuickTime.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/Codec.h"
#include "toolbox/Toolbox.h"

#include <iostream>
#include <optional>
#include <string>

namespace {

using Mirel::BigEndianReader;

// One chunk of a track: a run of samples stored side by side. Its index in the table is the file's
// chunk number minus one.
struct ChunkEntry {
    std::optional<uint32_t> offset;  // unset until 'stco' names it
    uint32_t samples = 0;
};

// A track's sample table: the chunk table and the sample sizes ('stsz').
struct SampleTable {
    // Filled in two passes: 'stsc' creates the entries with their sample counts, 'stco' then adds
    // the offsets.
    std::vector<ChunkEntry> chunks;
    std::vector<uint32_t> sizes;  // per sample, or just the one common size
};

// The start is the position of the size field and the size includes the 8-byte header, so start +
// size is where the next atom begins.
struct Atom {
    OSType type;
    uint64_t start;
    uint32_t size;
};

// A short file raises a different exception type from a malformed one, which raises MoovException.
[[noreturn]] void ThrowReadPastEnd()
{
    throw std::out_of_range("Read past end of stream!");
}

class MoovParser {
public:
    // Finds the length by seeking to the end and back, so the stream must be seekable. The movie
    // is filled in place and must outlive the parser.
    MoovParser(std::istream& stream, Movie& movie) : in_(stream), movie_(movie)
    {
        auto start = stream.tellg();
        stream.seekg(0, std::ios::end);
        streamSize_ = uint64_t(stream.tellg());
        stream.seekg(start);
    }

    void Parse()
    {
        Atom moov = ExpectAtom(FOUR_CC("moov"));
        SkipAtom(ExpectAtom(FOUR_CC("mvhd")));
        // The video and sound tracks may come in either order, as ParseMdia tells them apart by
        // their handler.
        for (int i = 0; i < 2; i++)
            ParseTrak();
        SkipAtomIf(FOUR_CC("udta"));
        EndAtom(moov);
    }

private:
    [[noreturn]] static void ThrowMismatch(const char* description, uint32_t expected, uint32_t found)
    {
        throw MoovException(std::string("moov parser: ") + description + ": incorrect value: expected " +
                            std::to_string(expected) + ", found " + std::to_string(found));
    }

    // Checks and consumes at once. T sets how many bytes are read, so the explicit template
    // argument at each call must match the field's width in the file.
    template <typename T>
    void ExpectValue(const char* description, T expected)
    {
        T found = in_.Read<T>();
        if (found != expected)
            ThrowMismatch(description, expected, found);
    }

    // Leaves the stream just after the header, at the atom's first content byte.
    Atom ExpectAtom(OSType type)
    {
        uint64_t start = in_.Tell();
        uint32_t size = in_.Read<uint32_t>();
        OSType found = in_.Read<OSType>();
        if (found != type)
            ThrowMismatch("expected atom", type, found);
        RequireAtomSize(size);
        return {type, start, size};
    }

    // Only warns and does not move the stream, so parsing goes on from wherever the reads stopped.
    // SkipAtom is the one to use when the rest of an atom is to be passed over.
    void EndAtom(const Atom& atom)
    {
        uint64_t end = atom.start + atom.size;
        uint64_t position = in_.Tell();
        if (position < end)
            std::cerr << "WARNING: didn't reach end of atom " << FourCCString(atom.type, '?') << "\n";
        else if (position > end)
            std::cerr << "WARNING: read past end of atom " << FourCCString(atom.type, '?') << "\n";
    }

    // Counts from the atom's start, so it works from any position inside the atom, even after some
    // fields were read.
    void SkipAtom(const Atom& atom) { in_.Goto(atom.start + atom.size); }

    // Skips the next atom when it has the given type; otherwise the position stays.
    bool SkipAtomIf(OSType type)
    {
        uint64_t start = in_.Tell();
        uint32_t size = 0;
        // Stays 0 when nothing can be read, which matches none of the types asked for.
        OSType found = 0;
        // Peeking at the end of the stream finds nothing.
        if (start + 8 <= streamSize_) {
            size = in_.Read<uint32_t>();
            found = in_.Read<OSType>();
        }
        if (found == type) {
            RequireAtomSize(size);
            in_.Goto(start + size);
            return true;
        }
        in_.Goto(start);
        return false;
    }

    // A size below the 8-byte header would make skipping go backwards or stand
    // still (the 'trak' walk would never end).
    static void RequireAtomSize(uint32_t size)
    {
        if (size < 8)
            throw MoovException("moov parser: atom size " + std::to_string(size) + " is below the header size");
    }

    // The track header must come first; after it, only 'mdia' is parsed and other children are
    // skipped by their size.
    void ParseTrak()
    {
        Atom trak = ExpectAtom(FOUR_CC("trak"));
        SkipAtom(ExpectAtom(FOUR_CC("tkhd")));
        uint64_t end = trak.start + trak.size;
        while (in_.Tell() < end) {
            uint64_t start = in_.Tell();
            // Only a peek: the stream goes back to the start because ParseMdia reads the 'mdia'
            // header itself.
            uint32_t size = in_.Read<uint32_t>();
            OSType type = in_.Read<OSType>();
            in_.Goto(start);
            if (type == FOUR_CC("mdia")) {
                ParseMdia();
            } else {
                RequireAtomSize(size);
                in_.Goto(start + size);
            }
            // Once the stream has failed, its position can no longer be relied on to reach the end
            // of the track and stop the loop.
            if (!in_.Stream())
                ThrowReadPastEnd();
        }
        EndAtom(trak);
    }

    void ParseMdia()
    {
        Atom mdia = ExpectAtom(FOUR_CC("mdia"));

        Atom mdhd = ExpectAtom(FOUR_CC("mdhd"));
        ExpectValue<uint32_t>("mdhd version + flags", 0);
        in_.Skip(4 + 4);
        // Time units per second; ParseVideoMinf divides it by the duration of a frame.
        uint32_t timeScale = in_.Read<uint32_t>();
        in_.Skip(4 + 2 + 2);
        EndAtom(mdhd);

        Atom hdlr = ExpectAtom(FOUR_CC("hdlr"));
        in_.Skip(4);
        ExpectValue<uint32_t>("mhlr required here", FOUR_CC("mhlr"));
        OSType subtype = in_.Read<OSType>();
        // The handler's remaining fields are not needed, so the rest is skipped by the atom's size
        // instead of being read.
        SkipAtom(hdlr);

        if (subtype == FOUR_CC("vide"))
            ParseVideoMinf(timeScale);
        else if (subtype == FOUR_CC("soun"))
            ParseSoundMinf();
        else
            throw MoovException("hdlr component type should be either vide or soun");
        EndAtom(mdia);
    }

    // The start of a sample description holding exactly one entry: returns the
    // entry's data format and leaves the stream after its reference index. The two
    // labels name the track kind in the messages ("vide stsd ..." or "soun stsd ...").
    OSType ReadSampleDescriptionHead(const char* versionLabel, const char* entriesLabel)
    {
        ExpectValue<uint32_t>(versionLabel, 0);
        ExpectValue<uint32_t>(entriesLabel, 1);
        in_.Skip(4);
        const OSType format = in_.Read<OSType>();
        in_.Skip(6 + 2);
        return format;
    }

    // The rest of a track's sample table, then its samples read from wherever the
    // table points, and the ends of 'stbl' and 'minf'.
    template <typename ReadSamples>
    void ReadTrackSamples(const Atom& stbl, const Atom& minf, ReadSamples readSamples)
    {
        SampleTable table = ParseSampleTable();
        EndAtom(stbl);
        {
            // The inner block ends the guard before EndAtom looks at the position. Otherwise the
            // check would see a place in the sample data and the next track would be read from
            // there.
            Mirel::StreamPosGuard keepPosition(in_.Stream());
            readSamples(table);
        }
        EndAtom(minf);
    }

    void ParseVideoMinf(uint32_t timeScale)
    {
        Atom minf = ExpectAtom(FOUR_CC("minf"));
        SkipAtom(ExpectAtom(FOUR_CC("vmhd")));
        SkipAtom(ExpectAtom(FOUR_CC("hdlr")));
        SkipAtom(ExpectAtom(FOUR_CC("dinf")));

        Atom stbl = ExpectAtom(FOUR_CC("stbl"));

        Atom stsd = ExpectAtom(FOUR_CC("stsd"));
        movie_.videoFormat = ReadSampleDescriptionHead("vide stsd version + flags", "vide stsd number of entries");
        ExpectValue<uint16_t>("vide stsd version", 1);
        ExpectValue<uint16_t>("vide stsd revision level", 1);
        in_.Skip(4 + 4 + 4);
        movie_.width = in_.Read<uint16_t>();
        movie_.height = in_.Read<uint16_t>();
        in_.Skip(4 + 4);
        ExpectValue<uint32_t>("vide stsd data size", 0);
        ExpectValue<uint16_t>("vide stsd frame count per sample", 1);
        in_.Skip(32);
        ExpectValue<uint16_t>("pixel depth", 24);
        in_.Skip(2);
        EndAtom(stsd);

        Atom stts = ExpectAtom(FOUR_CC("stts"));
        ExpectValue<uint32_t>("stts version + flags", 0);
        // A single entry means that all frames last equally long, so one rate describes the whole
        // track.
        ExpectValue<uint32_t>("stts number of entries", 1);
        in_.Skip(4);
        uint32_t duration = in_.Read<uint32_t>();
        // A time scale of 600 and a frame duration of 40 give 15 frames per second.
        movie_.fps = float(timeScale) / float(duration);
        EndAtom(stts);

        ReadTrackSamples(stbl, minf, [this](const SampleTable& table) { ReadVideoFrames(table); });
    }

    void ParseSoundMinf()
    {
        Atom minf = ExpectAtom(FOUR_CC("minf"));
        // These three may each be missing, but those present must come in this order. The video
        // track requires its counterparts.
        SkipAtomIf(FOUR_CC("smhd"));
        SkipAtomIf(FOUR_CC("hdlr"));
        SkipAtomIf(FOUR_CC("dinf"));

        Atom stbl = ExpectAtom(FOUR_CC("stbl"));

        Atom stsd = ExpectAtom(FOUR_CC("stsd"));
        movie_.audioFormat = ReadSampleDescriptionHead("soun stsd version + flags", "soun stsd number of entries");
        ExpectValue<uint16_t>("soun stsd version", 0);
        ExpectValue<uint16_t>("soun stsd revision level", 0);
        in_.Skip(4);
        movie_.audioChannels = in_.Read<uint16_t>();
        movie_.audioBitDepth = in_.Read<uint16_t>();
        ExpectValue<uint16_t>("soun stsd compression ID", 0);
        ExpectValue<uint16_t>("soun stsd packet size", 0);
        // The rate is 16.16 fixed point and the fraction is dropped: 0x56220000 gives 22050.
        movie_.audioSampleRate = int32_t(in_.Read<uint32_t>() >> 16);
        EndAtom(stsd);

        Atom stts = ExpectAtom(FOUR_CC("stts"));
        ExpectValue<uint32_t>("stts version + flags", 0);
        ExpectValue<uint32_t>("stts number of entries", 1);
        // Counts sample times, not values: a stereo track has two values for each. The duration of
        // 1 required below makes this the track's length at its sample rate.
        movie_.audioSampleCount = int32_t(in_.Read<uint32_t>());
        ExpectValue<uint32_t>("soun stts: sample duration", 1);
        EndAtom(stts);

        ReadTrackSamples(stbl, minf, [this](const SampleTable& table) { ReadSoundTrack(table); });
    }

    // 'stss' if present, 'stsc', 'stsz', 'stco', 'stsh' if present.
    SampleTable ParseSampleTable()
    {
        SampleTable table;
        SkipAtomIf(FOUR_CC("stss"));

        Atom stsc = ExpectAtom(FOUR_CC("stsc"));
        ExpectValue<uint32_t>("bad stsc version + flags", 0);
        uint32_t entries = in_.Read<uint32_t>();
        for (uint32_t i = 0; i < entries; i++) {
            uint32_t firstChunk = in_.Read<uint32_t>();
            uint32_t samples = in_.Read<uint32_t>();
            ExpectValue<uint32_t>("sample description ID", 1);
            // Every chunk needs its own 4-byte offset in this file, which bounds the
            // table before a hostile chunk number makes it enormous; and with no entry
            // yet there is nothing to repeat.
            if (firstChunk > streamSize_ / 4 || (firstChunk > 1 && table.chunks.empty()))
                throw MoovException("moov parser: stsc first chunk out of range: " + std::to_string(firstChunk));
            // An entry holds for its first chunk and those after it until the next entry's first
            // chunk. With entries (1, 10 samples) and (4, 5 samples), chunks 2 and 3 are filled in
            // here as copies of chunk 1, and chunk 4 is then added with 5.
            while (firstChunk > 0 && table.chunks.size() < firstChunk - 1)
                table.chunks.push_back({std::nullopt, table.chunks.back().samples});
            table.chunks.push_back({std::nullopt, samples});
        }
        EndAtom(stsc);

        Atom stsz = ExpectAtom(FOUR_CC("stsz"));
        ExpectValue<uint32_t>("stsz version + flags", 0);
        uint32_t commonSize = in_.Read<uint32_t>();
        uint32_t count = in_.Read<uint32_t>();
        // A non-zero common size applies to every sample and no list follows. Zero means that
        // count separate sizes come next.
        if (commonSize != 0) {
            table.sizes.push_back(commonSize);
        } else {
            for (uint32_t i = 0; i < count; i++)
                table.sizes.push_back(in_.Read<uint32_t>());
        }
        EndAtom(stsz);

        Atom stco = ExpectAtom(FOUR_CC("stco"));
        ExpectValue<uint32_t>("stco version + flags", 0);
        uint32_t chunkCount = in_.Read<uint32_t>();
        for (uint32_t i = 0; i < chunkCount; i++) {
            uint32_t offset = in_.Read<uint32_t>();
            if (i >= table.chunks.size())
                throw std::out_of_range("moov parser: stco chunk " + std::to_string(i + 1) +
                                        " is not in the sample-to-chunk table");
            // Offsets count from the start of the stream, not from an atom.
            table.chunks[i].offset = offset;
        }
        EndAtom(stco);

        SkipAtomIf(FOUR_CC("stsh"));
        return table;
    }

    // Tells a chunk that 'stco' did not list from one whose offset is 0. Messages use the file's
    // numbering from 1.
    uint32_t ChunkOffset(const SampleTable& table, size_t chunk) const
    {
        if (!table.chunks[chunk].offset)
            throw MoovException("moov parser: chunk " + std::to_string(chunk + 1) + " has no offset in stco");
        return *table.chunks[chunk].offset;
    }

    // Reads count bytes at the current position, refusing before allocating when the
    // stream cannot hold them.
    void ReadAt(uint64_t offset, uint8_t* destination, uint64_t count)
    {
        // Written as a subtraction because offset + count could wrap around; the first test keeps
        // the subtraction from going below zero.
        if (offset > streamSize_ || count > streamSize_ - offset)
            ThrowReadPastEnd();
        in_.Goto(offset);
        in_.Read(destination, size_t(count));
    }

    // The frame number runs on across chunks while the offset restarts with each one. A chunk at
    // 1000 with frames of 100 and 60 bytes is read at 1000 and 1100.
    void ReadVideoFrames(const SampleTable& table)
    {
        size_t frame = 0;
        uint64_t totalBytes = 0;
        for (size_t c = 0; c < table.chunks.size(); c++) {
            uint64_t offset = ChunkOffset(table, c);
            for (uint32_t s = 0; s < table.chunks[c].samples; s++, frame++) {
                // A table with one common size holds a single element, so it passes only for a
                // track of one frame.
                if (frame >= table.sizes.size())
                    throw MoovException("moov parser: video sample sizes must be listed per frame");
                uint32_t size = table.sizes[frame];
                // Frames lie side by side in the file: chunks that name the same bytes
                // over and over must not multiply a small file into gigabytes.
                totalBytes += size;
                if (totalBytes > streamSize_)
                    throw MoovException("moov parser: video frames hold more bytes than the file");
                std::vector<uint8_t> bytes(size);
                ReadAt(offset, bytes.data(), size);
                offset += size;
                movie_.frames.push(std::move(bytes));
            }
        }
    }

    void ReadSoundTrack(const SampleTable& table)
    {
        // The size of 1 is a nominal unit, not a byte count; bytesFor works out the real lengths
        // from the format.
        if (table.sizes.size() != 1 || table.sizes[0] != 1)
            throw MoovException("in the sound track, all samples are expected to be of size 1");

        const bool pcm = movie_.audioFormat == FOUR_CC("twos") || movie_.audioFormat == FOUR_CC("sowt");
        // Stays null for uncompressed sound, so each use below must be guarded by pcm.
        std::unique_ptr<Mirel::Sound::Codec> codec;
        if (!pcm)
            codec = Mirel::Sound::GetCodec(movie_.audioFormat);

        const uint64_t channels = uint64_t(movie_.audioChannels);
        // Bytes taken by a number of sample times over all channels. For 16-bit stereo, 1000
        // samples take 1000 x 2 x 16 / 8 = 4000 bytes. With a codec packing 64 samples into 34
        // bytes, 640 mono samples take 340. Multiplying first keeps the division from rounding too
        // early.
        auto bytesFor = [&](uint64_t samples) {
            if (pcm)
                return samples * channels * uint64_t(movie_.audioBitDepth) / 8;
            return samples * channels * uint64_t(codec->BytesPerPacket()) / uint64_t(codec->SamplesPerPacket());
        };

        // Each product stays below 2^64 (32 x 16 x 16 bits); the running sum is checked
        // against the file before anything is allocated.
        uint64_t chunkBytes = 0;
        for (const ChunkEntry& chunk : table.chunks) {
            uint64_t n = bytesFor(chunk.samples);
            // The sum so far has passed this same test, so it is at most the stream size and the
            // subtraction cannot wrap.
            if (n > streamSize_ - chunkBytes)
                ThrowReadPastEnd();
            chunkBytes += n;
        }

        // The chunks are joined into one block in table order, so the codec gets continuous data
        // even where chunks are scattered through the file.
        std::vector<uint8_t> stored(chunkBytes);
        uint64_t at = 0;
        for (size_t c = 0; c < table.chunks.size(); c++) {
            uint64_t n = bytesFor(table.chunks[c].samples);
            ReadAt(ChunkOffset(table, c), stored.data() + at, n);
            at += n;
        }

        // The count is kept in a signed field; going through uint32_t stops a value above 2^31 - 1
        // from being sign-extended to almost 2^64.
        const uint64_t sampleCount = uint32_t(movie_.audioSampleCount);
        // The chunk table and 'stts' state the length independently. They must agree, since the
        // decoded buffer is sized from the 'stts' count while the input comes from the chunks.
        if (at != bytesFor(sampleCount))
            throw MoovException("csd length != total length");

        cmixer::WavStream& audio = movie_.audio;
        if (pcm) {
            // The local block ends with this method, so the samples are copied into a buffer
            // obtained from the audio stream.
            uint8_t* data = audio.ResizeOwnedData(stored.size());
            std::copy(stored.begin(), stored.end(), data);
            // 8-bit 'twos' and 'sowt' samples are signed, the mixer's 8-bit samples are
            // offset by 128: played as they stand, they would be loud noise.
            if (movie_.audioBitDepth == 8)
                for (size_t i = 0; i < stored.size(); i++)
                    data[i] ^= 0x80;
            // 'twos' stores the high byte first and 'sowt' the low byte first; the comparison
            // passes that difference on.
            audio.Init(movie_.audioSampleRate, movie_.audioBitDepth, movie_.audioChannels,
                       movie_.audioFormat == FOUR_CC("twos"), data, stored.size());
        } else {
            // Decoded samples are 16-bit, so 1000 stereo samples need 1000 x 2 x 2 = 4000 bytes.
            size_t decodedLength = size_t(sampleCount * channels * 2);
            uint8_t* data = audio.ResizeOwnedData(decodedLength);
            codec->Decode(movie_.audioChannels, stored, std::span<uint8_t>(data, decodedLength));
            // Describes the decoded data, hence 16 bits instead of the depth read from the file,
            // which stays unchanged in audioBitDepth.
            audio.Init(movie_.audioSampleRate, 16, movie_.audioChannels, false, data, decodedLength);
        }
    }

    BigEndianReader in_;
    Movie& movie_;
    // Length of the whole stream, the upper bound for offsets, frame totals, sound totals and
    // chunk numbers.
    uint64_t streamSize_ = 0;
};

}  // namespace

std::unique_ptr<Movie> ReadMovie(std::istream& stream)
{
    // If parsing throws, the partly filled movie is freed here and the caller receives nothing.
    auto movie = std::make_unique<Movie>();
    MoovParser(stream, *movie).Parse();
    return movie;
}
