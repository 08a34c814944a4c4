/*
 * Builds a QuickTime movie in memory: a 'moov' atom with the tables of one video and one sound
 * track, then an 'mdat' atom with their data. WriteMovie cuts both tracks into chunks, builds
 * 'moov' once to learn its size, derives the chunk offsets from that and builds it again with the
 * real values. Atoms are strings nested from the inside out, because an atom's length precedes its
 * contents. Layout can replace the default chunk sizes, tables and track order, and failures are
 * reported as exceptions.
 */
#include "writers/QuickTimeWriter.h"

#include "writers/AudioEncoders.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace QuickTimeWriter {

namespace {

// Units per second for the movie and track headers. Each media header keeps its own scale, and
// ToMovieTime converts between them.
constexpr uint32_t kMovieTimeScale = 600;

std::string Be16(uint32_t v)
{
    // Writes the high byte first, as QuickTime atoms require, and drops anything above 16 bits.
    return {char(v >> 8), char(v)};
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string FourCC(OSType type)
{
    return Be32(type);
}

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// The identity transformation matrix of movie and track headers.
std::string Matrix()
{
    // The entries are 16.16 fixed point, where 0x10000 is 1, except the last column, which is
    // 2.30, where 0x40000000 is 1.
    return Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) + Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) +
           Be32(0x40000000);
}

// One track cut into chunks; the three lists run in parallel, with index i naming the same chunk
// in each. WriteMovie sizes `offsets` before the first Moov call, since its length affects the
// size of the atom.
struct TrackData {
    std::vector<uint32_t> chunkSamples;  // samples per chunk
    std::vector<std::string> chunks;     // bytes per chunk
    std::vector<uint32_t> offsets;       // filled when the media is laid out
};

TrackData VideoChunks(const VideoTrack& video, const Layout& layout)
{
    // A zero step would keep the loop below from ever advancing.
    if (layout.videoFramesPerChunk == 0)
        throw std::invalid_argument("QuickTimeWriter: zero video frames per chunk");
    TrackData t;
    for (size_t i = 0; i < video.frames.size(); i += layout.videoFramesPerChunk) {
        // The last chunk takes what is left: 10 frames at 4 per chunk give 4, 4 and 2. Frames are
        // joined without separators, so a reader needs the sizes in 'stsz' to split them.
        size_t n = std::min<size_t>(layout.videoFramesPerChunk, video.frames.size() - i);
        std::string bytes;
        for (size_t k = 0; k < n; k++)
            bytes += video.frames[i + k];
        t.chunkSamples.push_back(uint32_t(n));
        t.chunks.push_back(std::move(bytes));
    }
    return t;
}

bool IsIMA4(const SoundTrack& sound)
{
    return sound.format == FOUR_CC("ima4");
}

uint32_t SoundFrameCount(const SoundTrack& sound)
{
    // Samples are interleaved, so 200 values in stereo are 100 frames. WriteMovie has already
    // rejected a channel count below 1.
    size_t frames = sound.samples.size() / size_t(sound.channels);
    // Compressed sound is counted in whole packets, so the track's length is always a multiple of
    // the packet length.
    if (IsIMA4(sound))
        return AudioEncoders::IMA4PacketCount(frames) * AudioEncoders::kIMA4FramesPerPacket;
    return uint32_t(frames);
}

// The stored sound data for all frames, in the track's format.
std::string EncodeSound(const SoundTrack& sound)
{
    if (IsIMA4(sound))
        return AudioEncoders::EncodeIMA4(sound.samples, sound.channels);
    // 'twos' stores the high byte first and 'sowt' the low byte first; at 8 bits the two give the
    // same data.
    const bool bigEndian = sound.format == FOUR_CC("twos");
    if (!bigEndian && sound.format != FOUR_CC("sowt"))
        throw std::invalid_argument("QuickTimeWriter: sound format must be 'twos', 'sowt' or 'ima4'");
    if (sound.bitDepth != 8 && sound.bitDepth != 16)
        throw std::invalid_argument("QuickTimeWriter: PCM sound must have 8 or 16 bits");
    std::string out;
    out.reserve(sound.samples.size() * 2);
    for (int16_t s : sound.samples) {
        if (sound.bitDepth == 8) {
            // Keeps the high byte only: 0x1234 is stored as 0x12, without rounding.
            out += char(uint16_t(s) >> 8);  // signed, like the 16-bit forms
            continue;
        }
        auto u = uint16_t(s);
        if (bigEndian)
            out += Be16(u);
        else
            out += std::string{char(u), char(u >> 8)};
    }
    return out;
}

TrackData SoundChunks(const Movie& movie, const Layout& layout)
{
    const SoundTrack& sound = movie.sound;
    // Zero in the layout asks for the default, which is at least 1, so the chunk loop below always
    // advances.
    uint32_t perChunk = layout.soundFramesPerChunk ? layout.soundFramesPerChunk : DefaultSoundFramesPerChunk(movie);
    // A packet cannot be split. Without this check the division in bytesFor would round down, and
    // the chunks would drift from the frame counts in the tables.
    if (IsIMA4(sound) && perChunk % AudioEncoders::kIMA4FramesPerPacket != 0)
        throw std::invalid_argument("QuickTimeWriter: 'ima4' chunks must hold whole packets");

    // The whole track is encoded before it is cut, so the chunk size has no influence on the
    // encoded bytes.
    const std::string data = EncodeSound(sound);
    const uint32_t total = SoundFrameCount(sound);
    const size_t channels = size_t(sound.channels);
    // Converts frames to stored bytes: 100 frames of 16-bit stereo PCM take 400. For 'ima4' the
    // count is turned into packets, and each channel has its own packet.
    auto bytesFor = [&](uint32_t frames) {
        if (IsIMA4(sound))
            return size_t(frames) / AudioEncoders::kIMA4FramesPerPacket * AudioEncoders::kIMA4BytesPerPacket * channels;
        return size_t(frames) * channels * size_t(sound.bitDepth / 8);
    };

    TrackData t;
    size_t at = 0;
    // `start` counts frames while `at` counts bytes. For 'ima4' both total and perChunk are whole
    // packets, so the shorter last chunk is too.
    for (uint32_t start = 0; start < total; start += perChunk) {
        uint32_t n = std::min(perChunk, total - start);
        size_t bytes = bytesFor(n);
        t.chunkSamples.push_back(n);
        t.chunks.push_back(data.substr(at, bytes));
        at += bytes;
    }
    return t;
}

// Sample-to-chunk entries: one where the count changes, and one for the last chunk
// (the game's reader builds its chunk table only up to the last entry).
std::vector<std::pair<uint32_t, uint32_t>> DefaultStsc(const TrackData& t)
{
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (size_t i = 0; i < t.chunkSamples.size(); i++) {
        bool last = i + 1 == t.chunkSamples.size();
        // Chunk numbers start at 1. Counts 4, 4, 4, 2 give the entries (1, 4) and (4, 2); counts
        // 4, 4, 4 give (1, 4) and (3, 4), the second only because that chunk is the last.
        if (entries.empty() || entries.back().second != t.chunkSamples[i] || last)
            entries.push_back({uint32_t(i + 1), t.chunkSamples[i]});
    }
    return entries;
}

// The version takes the top byte of `versionFlags` and the flags the lower 24 bits.
std::string FullAtom(OSType type, uint32_t versionFlags, std::string_view payload)
{
    return MakeAtom(type, Be32(versionFlags) + std::string(payload));
}

// Builds the three tables that close the sample table of either track. The caller supplies `stsz`
// complete, since video lists a size per frame and sound gives one common size. The 1 ending each
// 'stsc' entry selects the only sample description.
std::string SampleTableTail(const TrackData& t, const std::vector<std::pair<uint32_t, uint32_t>>& stscEntries,
                            std::string stsz)
{
    std::string stsc = Be32(uint32_t(stscEntries.size()));
    for (auto [first, samples] : stscEntries)
        stsc += Be32(first) + Be32(samples) + Be32(1);
    // Each offset takes four bytes whatever its value, which is why the size measured with zeros
    // still holds for the real offsets.
    std::string stco = Be32(uint32_t(t.offsets.size()));
    for (uint32_t offset : t.offsets)
        stco += Be32(offset);
    return FullAtom(FOUR_CC("stsc"), 0, stsc) + FullAtom(FOUR_CC("stsz"), 0, stsz) +
           FullAtom(FOUR_CC("stco"), 0, stco);
}

// The name is stored with a length byte in front, so it can have at most 255 characters.
std::string Hdlr(OSType componentType, OSType subtype, std::string_view name)
{
    return FullAtom(FOUR_CC("hdlr"), 0,
                    FourCC(componentType) + FourCC(subtype) + FourCC(FOUR_CC("appl")) + Be32(0) + Be32(0) +
                        char(name.size()) + std::string(name));
}

std::string Dinf()
{
    // Flag 1 marks the reference as self-contained, so the alias has no payload.
    std::string dref = Be32(1) + FullAtom(FOUR_CC("alis"), 1, "");  // the data is in this file
    return MakeAtom(FOUR_CC("dinf"), FullAtom(FOUR_CC("dref"), 0, dref));
}

std::string Mdhd(uint32_t timeScale, uint32_t duration)
{
    // The duration here is in units of `timeScale`, unlike the one in Tkhd, which is in movie
    // units.
    return FullAtom(FOUR_CC("mdhd"), 0, Be32(0) + Be32(0) + Be32(timeScale) + Be32(duration) + Be16(0) + Be16(0));
}

std::string Tkhd(uint32_t trackID, uint32_t movieDuration, bool sound, uint16_t width, uint16_t height)
{
    // The volume is 8.8 fixed point, so 0x100 is full volume, and video gets 0. Width and height
    // are 16.16, hence the shift by 16.
    return FullAtom(FOUR_CC("tkhd"), 0xF,
                    Be32(0) + Be32(0) + Be32(trackID) + Be32(0) + Be32(movieDuration) + Zeros(8) + Be16(0) + Be16(0) +
                        Be16(sound ? 0x100 : 0) + Be16(0) + Matrix() + Be32(uint32_t(width) << 16) +
                        Be32(uint32_t(height) << 16));
}

uint32_t ToMovieTime(uint64_t duration, uint32_t timeScale)
{
    // Multiplies in 64 bits before dividing, so long tracks do not overflow, and rounds down:
    // 22051 frames at 44100 per second give 300. A zero time scale gives 0 instead of a division
    // by zero.
    return timeScale ? uint32_t(duration * kMovieTimeScale / timeScale) : 0;
}

std::string VideoTrak(const VideoTrack& v, const TrackData& t, const Layout& layout)
{
    const uint32_t count = uint32_t(v.frames.size());
    const uint32_t duration = count * v.frameDuration;

    std::string compressorName = "Cinepak";
    // The name field is always 32 bytes: the length byte 7, the seven letters and zeros up to the
    // end. Any other length would shift the fields after it.
    std::string name = char(compressorName.size()) + compressorName;
    name.resize(32, '\0');
    // The resolution is 72 dpi in 16.16 fixed point, the depth is 24 bits, and 0xFFFF says that
    // there is no colour table.
    std::string description = FourCC(v.format) + Zeros(6) + Be16(1) + Be16(1) + Be16(1) + FourCC(FOUR_CC("appl")) +
                              Be32(0) + Be32(512) + Be16(v.width) + Be16(v.height) + Be32(72 << 16) +
                              Be32(72 << 16) + Be32(0) + Be16(1) + name + Be16(24) + Be16(0xFFFF);
    // The extra 4 counts the size field itself: the description is 82 bytes, so 86 is stored.
    std::string stsd = Be32(1) + Be32(uint32_t(description.size() + 4)) + description;

    std::string stss;
    // An empty key frame list makes every frame a key frame, while frames beyond the end of a
    // shorter list are not. Numbers start at 1, so flags 1, 0, 0, 1 list frames 1 and 4.
    for (uint32_t i = 0; i < count; i++)
        if (v.keyFrames.empty() || (i < v.keyFrames.size() && v.keyFrames[i]))
            stss += Be32(i + 1);
    // The entry count comes from the byte length, so it must be taken before the count is put in
    // front.
    stss = Be32(uint32_t(stss.size() / 4)) + stss;

    // A common size of 0 tells the reader that a size for each frame follows.
    std::string stsz = Be32(0) + Be32(count);
    for (const std::string& frame : v.frames)
        stsz += Be32(uint32_t(frame.size()));

    std::string stbl = FullAtom(FOUR_CC("stsd"), 0, stsd) +
                       FullAtom(FOUR_CC("stts"), 0, Be32(1) + Be32(count) + Be32(v.frameDuration)) +
                       FullAtom(FOUR_CC("stss"), 0, stss) +
                       SampleTableTail(t, layout.videoStsc.value_or(DefaultStsc(t)), stsz);

    std::string minf = FullAtom(FOUR_CC("vmhd"), 1, Be16(0x40) + Be16(0x8000) + Be16(0x8000) + Be16(0x8000)) +
                       Hdlr(FOUR_CC("dhlr"), FOUR_CC("alis"), "") + Dinf() + MakeAtom(FOUR_CC("stbl"), stbl);
    std::string mdia = Mdhd(v.timeScale, duration) + Hdlr(FOUR_CC("mhlr"), FOUR_CC("vide"), "Video") +
                       MakeAtom(FOUR_CC("minf"), minf);
    return MakeAtom(FOUR_CC("trak"), Tkhd(1, ToMovieTime(duration, v.timeScale), false, v.width, v.height) +
                                         MakeAtom(FOUR_CC("mdia"), mdia));
}

std::string SoundTrak(const SoundTrack& s, const TrackData& t, const Layout& layout)
{
    const uint32_t count = SoundFrameCount(s);
    // The rate is 16.16 fixed point, so it must be below 65536 to fit. 'ima4' declares 16 bits
    // whatever `bitDepth` holds, since that is the depth of the samples before compression.
    std::string description = FourCC(s.format) + Zeros(6) + Be16(1) + Be16(0) + Be16(0) + Be32(0) +
                              Be16(uint16_t(s.channels)) + Be16(uint16_t(IsIMA4(s) ? 16 : s.bitDepth)) + Be16(0) + Be16(0) + Be32(s.sampleRate << 16);
    std::string stsd = Be32(1) + Be32(uint32_t(description.size() + 4)) + description;

    // Every sound frame is a sample lasting one unit, as the media time scale is the sample rate.
    // One second at 22050 thus has a count and a duration of 22050, and no table of sizes is
    // needed.
    std::string stbl = FullAtom(FOUR_CC("stsd"), 0, stsd) +
                       FullAtom(FOUR_CC("stts"), 0, Be32(1) + Be32(count) + Be32(1)) +
                       SampleTableTail(t, layout.soundStsc.value_or(DefaultStsc(t)), Be32(1) + Be32(count));

    std::string minf = FullAtom(FOUR_CC("smhd"), 0, Be16(0) + Be16(0)) + Hdlr(FOUR_CC("dhlr"), FOUR_CC("alis"), "") +
                       Dinf() + MakeAtom(FOUR_CC("stbl"), stbl);
    std::string mdia = Mdhd(s.sampleRate, count) + Hdlr(FOUR_CC("mhlr"), FOUR_CC("soun"), "Sound") +
                       MakeAtom(FOUR_CC("minf"), minf);
    return MakeAtom(FOUR_CC("trak"),
                    Tkhd(2, ToMovieTime(count, s.sampleRate), true, 0, 0) + MakeAtom(FOUR_CC("mdia"), mdia));
}

std::string Moov(const Movie& movie, const TrackData& video, const TrackData& sound, const Layout& layout)
{
    const VideoTrack& v = movie.video;
    // The movie lasts as long as its longer track, with both compared in movie units.
    uint32_t duration = std::max(ToMovieTime(uint64_t(v.frames.size()) * v.frameDuration, v.timeScale),
                                 ToMovieTime(SoundFrameCount(movie.sound), movie.sound.sampleRate));
    // The final 3 is the next free track ID, after 1 for video and 2 for sound; it must rise if a
    // track is added.
    std::string mvhd = FullAtom(FOUR_CC("mvhd"), 0,
                                Be32(0) + Be32(0) + Be32(kMovieTimeScale) + Be32(duration) + Be32(0x10000) +
                                    Be16(0x100) + Zeros(10) + Matrix() + Zeros(24) + Be32(3));
    std::string videoTrak = VideoTrak(v, video, layout);
    std::string soundTrak = SoundTrak(movie.sound, sound, layout);
    // The order changes only the position in 'moov', not the track IDs. The trailing atom must be
    // complete, header included, because it is appended as it stands and counts towards the size
    // of 'moov'.
    std::string traks = layout.soundFirst ? soundTrak + videoTrak : videoTrak + soundTrak;
    return MakeAtom(FOUR_CC("moov"), mvhd + traks + layout.trailingAtom.value_or(""));
}

}  // namespace

std::string MakeAtom(OSType type, std::string_view payload)
{
    // The stored size includes the 8 bytes of size and type, so an empty atom has size 8.
    return Be32(uint32_t(payload.size() + 8)) + FourCC(type) + std::string(payload);
}

// Gives each chunk the sound that plays during one video frame, rounded up: at 22050 Hz, a frame
// of 40 units at 600 per second gives 1470. With no video time scale it falls back to one second
// of sound.
uint32_t DefaultSoundFramesPerChunk(const Movie& movie)
{
    const VideoTrack& v = movie.video;
    uint64_t perFrame = v.timeScale ? (uint64_t(movie.sound.sampleRate) * v.frameDuration + v.timeScale - 1) / v.timeScale
                                    : movie.sound.sampleRate;
    perFrame = std::max<uint64_t>(perFrame, 1);
    if (IsIMA4(movie.sound)) {
        const uint64_t packet = AudioEncoders::kIMA4FramesPerPacket;
        // Rounds up to whole packets, which SoundChunks requires of every 'ima4' chunk size.
        perFrame = (perFrame + packet - 1) / packet * packet;
    }
    return uint32_t(perFrame);
}

std::string WriteMovie(const Movie& movie, const Layout& layout)
{
    // Must come first, because counting sound frames divides by the number of channels.
    if (movie.sound.channels < 1)
        throw std::invalid_argument("QuickTimeWriter: the sound track needs at least one channel");
    TrackData video = VideoChunks(movie.video, layout);
    TrackData sound = SoundChunks(movie, layout);

    // Chunks alternate video and sound; the offsets are known once the 'moov' size is,
    // which does not depend on their values.
    std::string media;
    // Lists chunks in file order: three video and two sound chunks become video, sound, video,
    // sound, video. The pointers refer to the two local tracks, so those must stay in place until
    // the loop below is done.
    std::vector<std::pair<TrackData*, size_t>> order;
    for (size_t i = 0; i < std::max(video.chunks.size(), sound.chunks.size()); i++) {
        if (i < video.chunks.size())
            order.push_back({&video, i});
        if (i < sound.chunks.size())
            order.push_back({&sound, i});
    }
    // The placeholders give the offset tables their final length; measuring 'moov' without them
    // would make every offset too small.
    video.offsets.assign(video.chunks.size(), 0);
    sound.offsets.assign(sound.chunks.size(), 0);
    const size_t moovSize = Moov(movie, video, sound, layout).size();
    // Skips the 8-byte header of 'mdat': after a 'moov' of 1000 bytes the first chunk starts at
    // 1008.
    size_t offset = moovSize + 8;
    for (auto [track, i] : order) {
        track->offsets[i] = uint32_t(offset);
        offset += track->chunks[i].size();
        media += track->chunks[i];
    }
    // After the loop `offset` equals the size of the whole file, so one test covers every chunk,
    // and it throws before any bytes are returned.
    if (offset > UINT32_MAX)
        throw std::length_error("QuickTimeWriter: movie too large for 32-bit chunk offsets");
    return Moov(movie, video, sound, layout) + MakeAtom(FOUR_CC("mdat"), media);
}

void WriteMovieFile(const std::filesystem::path& path, const Movie& movie, const Layout& layout)
{
    // The movie is complete before the disk is touched, so invalid input leaves an existing file
    // as it was.
    std::string bytes = WriteMovie(movie, layout);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the platform from translating bytes that look like line ends.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A stream that failed to open stays in a failed state, so this test reports that case as well
    // as a failed write.
    if (!out)
        throw std::runtime_error("QuickTimeWriter: cannot write " + path.string());
}

}  // namespace QuickTimeWriter
