// The movie reader on files from our writer and on hand-made variants of them.
#include "MovieTestSupport.h"

#include "TestSupport.h"
#include "toolbox/MemStream.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace MovieTest;
using QuickTimeWriter::Layout;
using QuickTimeWriter::MakeAtom;

namespace {

// By default 3 pictures and 4410 mono samples, 0.2 s.
QuickTimeWriter::Movie SmallMovie(OSType soundFormat = FOUR_CC("twos"), int channels = 1, int frames = 3)
{
    return MakeMovie(frames, 16, 8, soundFormat, channels);
}

// Position of the n-th (0-based) atom type in the file: its type field.
size_t FindType(const std::string& bytes, const char* type, int n = 0)
{
    // Searches the raw bytes instead of walking the atoms, so it also finds four-letter fields
    // inside an atom, and n counts matches in file order. The atom's size field is the 4 bytes
    // before the result.
    size_t at = bytes.find(type);
    for (int i = 0; i < n && at != std::string::npos; i++)
        at = bytes.find(type, at + 1);
    if (at == std::string::npos)
        throw std::runtime_error(std::string("no atom ") + type);
    // Throwing here keeps a misspelt name from turning into a write at npos.
    return at;
}

// Overwrites in place, high byte first, and never grows the string. With width 2, 0xFFFE is stored
// as FF then FE; the bytes from at to at + width must already exist.
void Put(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; i++)
        bytes[at + size_t(i)] = char(value >> (8 * (width - 1 - i)));
}

// Keeps only the message and drops the movie. A test that needs both, or the type of the
// exception, has to do its own reading.
std::string ReadError(const std::string& bytes)
{
    return TestSupport::ErrorOf([&] { ReadMovieBytes(bytes); });
}

// The track's samples as the mixer plays them, left/right pairs per frame.
std::vector<int16_t> Played(Movie& movie)
{
    std::vector<int16_t> out(size_t(movie.audio.GetFrameCount()) * 2);
    // The length counts 16-bit values, not frames, so it is twice the frame count. Pulling from
    // the stream directly leaves out the mixer's master gain, which is why a stereo track can be
    // compared with its source value for value.
    movie.audio.FillBuffer(out.data(), int(out.size()));
    return out;
}

}  // namespace

TEST(QuickTimeReader, ReadsWhatTheWriterWrote)
{
    for (bool soundFirst : {false, true}) {
        QuickTimeWriter::Movie source = SmallMovie(FOUR_CC("twos"), 2);
        Layout layout;
        layout.soundFirst = soundFirst;
        std::unique_ptr<Movie> movie = ReadMovieBytes(QuickTimeWriter::WriteMovie(source, layout));
        EXPECT_EQ(movie->width, 16);
        EXPECT_EQ(movie->height, 8);
        EXPECT_EQ(movie->videoFormat, FOUR_CC("cvid"));
        EXPECT_FLOAT_EQ(movie->fps, 15.0f);
        ASSERT_EQ(movie->frames.size(), source.video.frames.size());
        for (const std::string& frame : source.video.frames) {
            // The frames sit in a queue that shows only its front, so each is compared and then
            // popped; the size check above keeps the loop from running past the end.
            EXPECT_EQ(std::string(movie->frames.front().begin(), movie->frames.front().end()), frame);
            movie->frames.pop();
        }
        EXPECT_EQ(movie->audioFormat, FOUR_CC("twos"));
        EXPECT_EQ(movie->audioSampleRate, 22050);
        EXPECT_EQ(movie->audioBitDepth, 16);
        EXPECT_EQ(movie->audioChannels, 2);
        // Counted per channel: the 8820 interleaved values of this stereo track are 4410 samples.
        EXPECT_EQ(size_t(movie->audioSampleCount), source.sound.samples.size() / 2);
        EXPECT_EQ(Played(*movie), source.sound.samples);
        EXPECT_EQ(movie->audio.GetState(), cmixer::CM_STATE_STOPPED);
    }
}

TEST(QuickTimeReader, StereoSowtChunksOf1000SamplesHold4000Bytes)
{
    QuickTimeWriter::Movie source = SmallMovie(FOUR_CC("sowt"), 2);
    // With 1000 frames to a chunk this makes chunks of 1000, 1000 and 500, so a wrong chunk size
    // in the reader would shift everything after the first chunk.
    source.sound.samples = MakeSound(2500, 2, 22050);
    Layout layout;
    layout.soundFramesPerChunk = 1000;
    std::string bytes = QuickTimeWriter::WriteMovie(source, layout);
    std::unique_ptr<Movie> movie = ReadMovieBytes(bytes);
    EXPECT_EQ(Played(*movie), source.sound.samples);
    // The second chunk starts 4000 bytes after the first (a video chunk between them).
    size_t stco = FindType(bytes, "stco", 1);
    auto offset = [&](int i) {
        // Skips the type, the version and flags, and the entry count, 4 bytes each; the offsets
        // follow as big-endian 32-bit numbers.
        size_t at = stco + 12 + size_t(i) * 4;
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    // A chunk of 1000 frames takes 1000 x 2 channels x 2 bytes. The second video frame lies
    // between the two sound chunks, so its size is added.
    EXPECT_EQ(offset(1) - offset(0), 4000u + source.video.frames[1].size());
}

TEST(QuickTimeReader, ChunkTableRepeatsTheLastEntryUpToTheNextFirstChunk)
{
    QuickTimeWriter::Movie source = MakeMovie(30, 8, 8, FOUR_CC("twos"), 1);
    Layout layout;
    layout.videoFramesPerChunk = 10;
    // Pairs of first chunk and frames per chunk. The 30 frames make three chunks; chunk 2 has no
    // entry of its own and must take its 10 frames from the entry for chunk 1.
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {3, 10}};
    std::unique_ptr<Movie> movie = ReadMovieBytes(QuickTimeWriter::WriteMovie(source, layout));
    ASSERT_EQ(movie->frames.size(), 30u);
    for (size_t i = 0; i < 30; i++, movie->frames.pop())
        EXPECT_EQ(std::string(movie->frames.front().begin(), movie->frames.front().end()), source.video.frames[i]);

    // One entry for three chunks: 'stco' names chunks the table does not have.
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}};
    std::string bytes = QuickTimeWriter::WriteMovie(source, layout);
    // With no later entry to say how far the first one repeats, the table covers chunk 1 only, so
    // chunk 2 is the first to be refused. The exception type is checked apart because ReadError
    // returns just the text.
    EXPECT_THROW(ReadMovieBytes(bytes), std::out_of_range);
    EXPECT_EQ(ReadError(bytes), "moov parser: stco chunk 2 is not in the sample-to-chunk table");

    // A first chunk past any the file could hold, or a table that does not start at 1.
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {0x7FFFFFFF, 10}};
    // The limit has to be checked before the table is expanded, or the first entry would be
    // repeated for about two billion chunks.
    EXPECT_EQ(ReadError(QuickTimeWriter::WriteMovie(source, layout)),
              "moov parser: stsc first chunk out of range: 2147483647");
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{2, 10}};
    EXPECT_EQ(ReadError(QuickTimeWriter::WriteMovie(source, layout)), "moov parser: stsc first chunk out of range: 2");
    // More chunks in the table than in 'stco'.
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {4, 10}};
    // Chunks 1 to 3 come from the first entry and have offsets; chunk 4 is one more than the three
    // that were written.
    EXPECT_EQ(ReadError(QuickTimeWriter::WriteMovie(source, layout)), "moov parser: chunk 4 has no offset in stco");
    // More frames in the chunks than sizes in 'stsz'.
    layout.videoStsc = std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {3, 11}};
    // 10 + 10 + 11 frames ask for 31 sizes where 30 are listed.
    EXPECT_EQ(ReadError(QuickTimeWriter::WriteMovie(source, layout)),
              "moov parser: video sample sizes must be listed per frame");
}

TEST(QuickTimeReader, TrailingUdtaIsSkippedAnyOtherAtomLeftUnread)
{
    QuickTimeWriter::Movie source = SmallMovie();
    for (OSType type : {FOUR_CC("udta"), FOUR_CC("free")}) {
        Layout layout;
        layout.trailingAtom = MakeAtom(type, "user data");
        std::string bytes = QuickTimeWriter::WriteMovie(source, layout);
        // Read from a stream of its own, not through ReadMovieBytes, because the position after
        // reading is what is tested.
        Mirel::memstream stream(bytes.data(), bytes.size());
        ReadMovie(stream);
        size_t trailing = FindType(bytes, type == FOUR_CC("udta") ? "udta" : "free") - 4;
        // The whole udta atom is 17 bytes, an 8-byte header and 9 of text. For another type the
        // position must be the start of the atom, so a reader that has looked at the header has to
        // go back.
        EXPECT_EQ(size_t(stream.tellg()), type == FOUR_CC("udta") ? trailing + 17 : trailing) << FourCCString(type);
    }
}

TEST(QuickTimeReader, MdatFirstIsRefused)
{
    std::string movie = QuickTimeWriter::WriteMovie(SmallMovie());
    // The numbers are the four letters of moov and mdat read as big-endian integers. A complete
    // movie follows the empty atom, so the order alone causes the refusal.
    EXPECT_EQ(ReadError(MakeAtom(FOUR_CC("mdat"), "") + movie),
              "moov parser: expected atom: incorrect value: expected 1836019574, found 1835295092");
}

// An atom whose length disagrees with what was read in it only warns on stderr; the
// movie is read as usual.
TEST(QuickTimeReader, AtomLengthMismatchesWarnAndReadOn)
{
    struct Case {
        const char* atom;
        int occurrence;  // 0: the first (the video track's), 1: the sound track's
        int change;      // added to the atom's size
        const char* warning;
    };
    // Only the atom's own size field changes; its contents and the sizes of the atoms around it
    // stay as written. A larger size leaves bytes unread at the claimed end, a smaller one puts
    // that end before the last field. The final case changes nothing and shows that an intact file
    // gives no warning.
    const Case cases[] = {
        {"moov", 0, 4, "WARNING: didn't reach end of atom moov\n"},
        {"mdhd", 0, 4, "WARNING: didn't reach end of atom mdhd\n"},
        {"mdhd", 0, -4, "WARNING: read past end of atom mdhd\n"},
        {"stts", 1, 8, "WARNING: didn't reach end of atom stts\n"},
        {"stts", 1, -1, "WARNING: read past end of atom stts\n"},
        {"stsd", 0, -2, "WARNING: read past end of atom stsd\n"},
        {"mdhd", 0, 0, ""},
    };
    const QuickTimeWriter::Movie source = SmallMovie();
    const std::string good = QuickTimeWriter::WriteMovie(source);
    for (const Case& c : cases) {
        std::string bytes = good;
        const size_t size = FindType(bytes, c.atom, c.occurrence) - 4;
        const uint32_t old = uint32_t(uint8_t(bytes[size])) << 24 | uint32_t(uint8_t(bytes[size + 1])) << 16 |
                             uint32_t(uint8_t(bytes[size + 2])) << 8 | uint8_t(bytes[size + 3]);
        // Summed in 64 bits so that a negative change is a plain subtraction.
        Put(bytes, size, uint32_t(int64_t(old) + c.change), 4);
        testing::internal::CaptureStderr();
        std::unique_ptr<Movie> movie;
        const std::string error = TestSupport::ErrorOf([&] { movie = ReadMovieBytes(bytes); });
        // The whole output is compared, so a second warning from an enclosing atom would fail too.
        // Ending the capture before the assertion below matters, as that one can leave the test.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.atom << " " << c.change;
        // Must stop the test on an error, since movie is then still null and the next lines use
        // it.
        ASSERT_EQ(error, "") << c.atom << " " << c.change;
        EXPECT_EQ(movie->frames.size(), source.video.frames.size());
        EXPECT_EQ(movie->audioSampleCount, int32_t(source.sound.samples.size()));
    }
}

TEST(QuickTimeReader, EveryRefusalHasItsMessage)
{
    struct Case {
        const char* atom;
        int occurrence;  // 0: video track, 1: sound track
        int offset;      // from the atom's type field
        uint32_t value;
        int width;
        const char* message;
    };
    // Offset 4 is the version and flags, 8 the entry count of a table, and -4 the atom's size. In
    // stsd, 16 is the format of the first entry, and in the video stsz, 16 is the size of the
    // first frame. mhlr and vide are fields inside the handler atom, which FindType finds by their
    // letters.
    const Case cases[] = {
        {"mdhd", 0, 4, 1, 4, "moov parser: mdhd version + flags: incorrect value: expected 0, found 1"},
        {"mhlr", 0, 0, FOUR_CC("xhlr"), 4, "moov parser: mhlr required here: incorrect value: expected 1835560050, found 2020109426"},
        {"vide", 0, 0, FOUR_CC("text"), 4, "hdlr component type should be either vide or soun"},
        {"vmhd", 0, 0, FOUR_CC("xmhd"), 4, "moov parser: expected atom: incorrect value: expected 1986881636, found 2020436068"},
        {"stsd", 0, 4, 1, 4, "moov parser: vide stsd version + flags: incorrect value: expected 0, found 1"},
        {"stsd", 0, 8, 2, 4, "moov parser: vide stsd number of entries: incorrect value: expected 1, found 2"},
        {"stsd", 0, 28, 0, 2, "moov parser: vide stsd version: incorrect value: expected 1, found 0"},
        {"stsd", 0, 30, 2, 2, "moov parser: vide stsd revision level: incorrect value: expected 1, found 2"},
        {"stsd", 0, 56, 4, 4, "moov parser: vide stsd data size: incorrect value: expected 0, found 4"},
        {"stsd", 0, 60, 2, 2, "moov parser: vide stsd frame count per sample: incorrect value: expected 1, found 2"},
        {"stsd", 0, 94, 32, 2, "moov parser: pixel depth: incorrect value: expected 24, found 32"},
        {"stts", 0, 4, 1, 4, "moov parser: stts version + flags: incorrect value: expected 0, found 1"},
        {"stts", 0, 8, 2, 4, "moov parser: stts number of entries: incorrect value: expected 1, found 2"},
        {"stsc", 0, 4, 1, 4, "moov parser: bad stsc version + flags: incorrect value: expected 0, found 1"},
        {"stsc", 0, 20, 2, 4, "moov parser: sample description ID: incorrect value: expected 1, found 2"},
        {"stsz", 0, 4, 1, 4, "moov parser: stsz version + flags: incorrect value: expected 0, found 1"},
        {"stco", 0, 4, 1, 4, "moov parser: stco version + flags: incorrect value: expected 0, found 1"},
        {"stsd", 1, 4, 1, 4, "moov parser: soun stsd version + flags: incorrect value: expected 0, found 1"},
        {"stsd", 1, 8, 0, 4, "moov parser: soun stsd number of entries: incorrect value: expected 1, found 0"},
        {"stsd", 1, 28, 1, 2, "moov parser: soun stsd version: incorrect value: expected 0, found 1"},
        {"stsd", 1, 30, 1, 2, "moov parser: soun stsd revision level: incorrect value: expected 0, found 1"},
        {"stsd", 1, 40, 0xFFFE, 2, "moov parser: soun stsd compression ID: incorrect value: expected 0, found 65534"},
        {"stsd", 1, 42, 1, 2, "moov parser: soun stsd packet size: incorrect value: expected 0, found 1"},
        {"stsd", 1, 16, FOUR_CC("abcd"), 4, "Unknown audio codec: abcd"},
        {"stts", 1, 16, 2, 4, "moov parser: soun stts: sample duration: incorrect value: expected 1, found 2"},
        {"stts", 1, 12, 1, 4, "csd length != total length"},
        {"stsz", 1, 8, 2, 4, "in the sound track, all samples are expected to be of size 1"},
        {"stsz", 0, 16, 0x7FFFFFFF, 4, "moov parser: video frames hold more bytes than the file"},
        {"trak", 0, -4, 4, 4, "moov parser: atom size 4 is below the header size"},
    };
    const std::string good = QuickTimeWriter::WriteMovie(SmallMovie());
    for (const Case& c : cases) {
        // A fresh copy for each case, so that just one field is wrong and no earlier damage can be
        // refused first.
        std::string bytes = good;
        // Added as a signed number because the offset can be negative, then turned back into a
        // position.
        Put(bytes, size_t(std::ptrdiff_t(FindType(bytes, c.atom, c.occurrence)) + c.offset), c.value, c.width);
        EXPECT_EQ(ReadError(bytes), c.message) << c.atom << " +" << c.offset;
    }
}

TEST(QuickTimeReader, FilesCutAnywhereEndInReadPastEnd)
{
    for (OSType format : {FOUR_CC("twos"), FOUR_CC("ima4")}) {
        QuickTimeWriter::Movie source = MakeMovie(2, 8, 4, format, 2);
        // Cut to 300 stereo frames because the file is parsed again for every possible length,
        // which grows with the square of its size.
        source.sound.samples.resize(300 * 2);
        const std::string bytes = QuickTimeWriter::WriteMovie(source);
        for (size_t cut = 0; cut < bytes.size(); cut++)
            ASSERT_EQ(ReadError(bytes.substr(0, cut)), "Read past end of stream!") << FourCCString(format) << " cut " << cut;
    }
}

TEST(QuickTimeReader, CompressedSoundIsDecodedIntoTheStream)
{
    QuickTimeWriter::Movie source = SmallMovie(FOUR_CC("ima4"), 2);
    std::unique_ptr<Movie> movie = ReadMovieBytes(QuickTimeWriter::WriteMovie(source));
    EXPECT_EQ(movie->audioFormat, FOUR_CC("ima4"));
    // Whole packets of 64 frames; IMA4 is lossy but close.
    ASSERT_EQ(movie->audio.GetFrameCount(), (int32_t(source.sound.samples.size() / 2) + 63) / 64 * 64);
    std::vector<int16_t> played = Played(*movie);
    double error = 0;
    // Runs over the source's length, which leaves the padding out of the sum.
    for (size_t i = 0; i < source.sound.samples.size(); i++)
        error += std::abs(played[i] - source.sound.samples[i]);
    // The mean error per value; the source itself reaches at most 12000, so this allows 2.5
    // percent of that.
    EXPECT_LT(error / double(source.sound.samples.size()), 300.0);
}
