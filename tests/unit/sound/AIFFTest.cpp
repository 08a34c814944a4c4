// The AIFF/AIFF-C reader, fed by files from the writer and by files built by hand.
#include "SoundTestUtil.h"

#include "TestSupport.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/Memory.h"
#include "toolbox/MemStream.h"
#include "toolbox/SoundFormats.h"
#include "toolbox/Toolbox.h"
#include "writers/AIFFWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

using TestSupport::ErrorOf;

using namespace AIFFWriter;
using SoundTest::Be16;
using SoundTest::Be32;

namespace {

// Parses just the headers of an AIFF image held in a string and returns what the reader found. The
// position of the sound data is handed out only if the caller asks for it, and stays untouched
// when ReadAIFF throws, so callers test errors by wrapping this call in ErrorOf or EXPECT_THROW.
SoundInfo ReadInfo(const std::string& file, uint64_t* dataPosition = nullptr)
{
    // The spare byte keeps the block non-empty for an empty file. It is never filled and lies
    // outside the stream, which is given only file.size() bytes.
    std::unique_ptr<char[]> copy(new char[file.size() + 1]);
    std::memcpy(copy.get(), file.data(), file.size());
    Mirel::memstream stream(copy.get(), file.size());
    SoundInfo info;
    uint64_t position = ReadAIFF(stream, &info);
    if (dataPosition)
        *dataPosition = position;
    return info;
}


// A mono IMA4 sound of 2000 frames whose sustain loop runs from marker 1 to marker 2, that is from
// frame 500 to 1500. Only the play mode varies, so tests can compare looping, non-looping and
// rejected modes on otherwise equal files.
Sound LoopedSound(int16_t playMode)
{
    Sound s;
    s.format = FOUR_CC("ima4");
    s.channels = 1;
    s.sampleRate = 22050;
    s.samples = SoundTest::MakeSignal(2000, 1);
    s.markers = {{1, 500, "start"}, {2, 1500, "end of loop"}};
    Instrument inst;
    inst.baseNote = 64;
    // The loop holds marker IDs, not frame numbers; the reader has to look 1 and 2 up in the
    // marker table.
    inst.sustainLoop = {playMode, 1, 2};
    s.instrument = inst;
    return s;
}

// A plain AIFF COMM payload (18 bytes) for hand-built files.
std::string CommPayload(int16_t channels, uint32_t frames, int16_t bits, double rate = 22050)
{
    return Be16(uint16_t(channels)) + Be32(frames) + Be16(uint16_t(bits)) + Make80BitFloat(rate);
}

// The AIFF-C form of COMM: the 18 plain bytes, the compression type, then a Pascal string of
// length 3. The literal is split after \x03 because a, b and c are hex digits and would otherwise
// be taken into the escape. Length byte and text make 4 bytes, so the payload stays even at 26.
std::string AIFCComm(OSType compression, int16_t channels, uint32_t frames)
{
    return CommPayload(channels, frames, 16) + Be32(compression) + std::string("\x03" "abc", 4);
}

}  // namespace

TEST(AIFFWriter, SampleRateIsWrittenAsAn80BitFloat)
{
    // 44100 is 0xAC44, whose top bit is bit 15. The exponent is therefore 16383 + 15 = 0x400E, and
    // the mantissa starts with AC 44. The explicit length 10 is needed because the literal
    // contains zero bytes.
    EXPECT_EQ(Make80BitFloat(44100), std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10));
    // The format has a 64-bit mantissa, enough for the 53 bits of a double, so fractional rates
    // and rates below 1 must come back too.
    for (double rate : {44100.0, 22050.0, 22254.545454545455, 11127.2727, 8000.0, 1.0, 0.5, 96000.0}) {
        std::string bytes = Make80BitFloat(rate);
        Mirel::memstream in(bytes.data(), bytes.size());
        EXPECT_DOUBLE_EQ(Mirel::BigEndianReader(in).Read80BitFloat(), rate);
    }
}

TEST(AIFFReader, ReadsEveryWrittenFormat)
{
    // Expected values for 100 stereo frames. 16-bit PCM takes 100 * 2 * 2 = 400 bytes, and the two
    // laws take one byte per sample but decode to two. IMA4 rounds 100 frames up to 2 packets of
    // 64, each 34 bytes per channel, and decodes each to 128 bytes per channel, padding included.
    struct Case {
        OSType format;
        int16_t bits;
        bool compressed, bigEndian;
        OSType type;
        int32_t compressedLength, decompressedLength;
        uint32_t packets;
    } cases[] = {
        {kPlainAIFF, 16, false, true, FOUR_CC("NONE"), 400, 400, 100},
        {kPlainAIFF, 8, false, true, FOUR_CC("NONE"), 200, 200, 100},
        {FOUR_CC("NONE"), 16, false, true, FOUR_CC("NONE"), 400, 400, 100},
        {FOUR_CC("twos"), 16, false, true, FOUR_CC("twos"), 400, 400, 100},
        {FOUR_CC("sowt"), 16, false, false, FOUR_CC("sowt"), 400, 400, 100},
        {FOUR_CC("ima4"), 16, true, false, FOUR_CC("ima4"), 2 * 2 * 34, 2 * 2 * 128, 2},
        {FOUR_CC("ulaw"), 16, true, false, FOUR_CC("ulaw"), 200, 400, 100},
        {FOUR_CC("alaw"), 16, true, false, FOUR_CC("alaw"), 200, 400, 100},
    };
    for (const Case& c : cases) {
        Sound s;
        s.format = c.format;
        s.channels = 2;
        s.bitDepth = c.bits;
        s.sampleRate = 11025;
        s.samples = SoundTest::MakeSignal(100, 2);
        std::string file = WriteAIFF(s);
        uint64_t dataPosition = 0;
        SoundInfo info = ReadInfo(file, &dataPosition);
        EXPECT_EQ(info.compressionType, c.type) << c.format;
        EXPECT_EQ(info.isCompressed, c.compressed) << c.format;
        EXPECT_EQ(info.bigEndian, c.bigEndian) << c.format;
        EXPECT_EQ(info.nChannels, 2) << c.format;
        EXPECT_EQ(info.nPackets, c.packets) << c.format;
        EXPECT_EQ(info.compressedLength, c.compressedLength) << c.format;
        EXPECT_EQ(info.decompressedLength, c.decompressedLength) << c.format;
        EXPECT_EQ(info.sampleRate, 11025.0) << c.format;
        // The sound has no instrument, so this is the note reported in its absence.
        EXPECT_EQ(info.baseNote, 60) << c.format;
        // The reader reports the data as a stream position only; the pointer stays null.
        EXPECT_EQ(info.dataStart, nullptr) << c.format;
        // The sound data comes last in these files and has an even length in every case, so no pad
        // byte follows and it must end exactly at the end of the file.
        EXPECT_EQ(dataPosition + uint64_t(info.compressedLength), file.size()) << c.format;
    }
}

TEST(AIFFReader, UncompressedPCMPlaysBackExactly)
{
    // 'sowt' is used as is; big-endian 16-bit data is swapped once by the preparation.
    std::vector<int16_t> pcm = SoundTest::MakeSignal(300, 2);
    for (OSType format : {FOUR_CC("sowt"), FOUR_CC("twos"), FOUR_CC("NONE"), kPlainAIFF}) {
        Sound s;
        s.format = format;
        s.channels = 2;
        s.samples = pcm;
        SoundInfo info;
        EXPECT_EQ(SoundTest::DecodeAIFF(WriteAIFF(s), &info), pcm) << format;
        // The info describes the prepared sound, not the file: for all four formats the byte order
        // flag is cleared and the compression type becomes 0.
        EXPECT_FALSE(info.bigEndian);
        EXPECT_EQ(info.compressionType, 0u);
    }
}

TEST(AIFFReader, InstrumentSustainLoopUsesTheMarkers)
{
    SoundInfo info = ReadInfo(WriteAIFF(LoopedSound(1)));
    EXPECT_EQ(info.loopStart, 500);
    EXPECT_EQ(info.loopEnd, 1500);
    EXPECT_EQ(info.baseNote, 64);

    // Play mode 0 means no loop. Both ends stay 0 although the markers exist, while the base note
    // of the same chunk is still read.
    SoundInfo noLoop = ReadInfo(WriteAIFF(LoopedSound(0)));
    EXPECT_EQ(noLoop.loopStart, 0);
    EXPECT_EQ(noLoop.loopEnd, 0);
    EXPECT_EQ(noLoop.baseNote, 64);

    EXPECT_EQ(ErrorOf([] { ReadInfo(WriteAIFF(LoopedSound(2))); }), "unsupported AIFF INST playMode");

    // The loop survives into the prepared sound.
    SoundInfo prepared;
    SoundTest::DecodeAIFF(WriteAIFF(LoopedSound(1)), &prepared);
    EXPECT_EQ(prepared.loopStart, 500);
    EXPECT_EQ(prepared.loopEnd, 1500);
    // After preparation the packet count is in decoded frames: 2000 frames need 32 IMA4 packets,
    // and 32 * 64 = 2048.
    EXPECT_EQ(prepared.nPackets, 2048u);
}

TEST(AIFFReader, MarkerTableRules)
{
    // A repeated marker ID keeps its last position.
    Sound s = LoopedSound(1);
    // The table now lists ID 1 twice, at 500 and then at 700, and the loop start follows the later
    // entry.
    s.markers.push_back({1, 700, "moved"});
    EXPECT_EQ(ReadInfo(WriteAIFF(s)).loopStart, 700);

    // A loop on a marker that does not exist.
    s.instrument->sustainLoop.endMarker = 9;
    EXPECT_THROW(ReadInfo(WriteAIFF(s)), std::out_of_range);

    // INST before MARK finds no markers.
    Container c;
    c.aifc = false;
    c.numSampleFrames = 2;
    Instrument inst;
    inst.sustainLoop = {1, 1, 2};
    // Both marker IDs are present in this file, so only the chunk order can make the lookup fail:
    // the loop is resolved while INST is read, before MARK has filled the table.
    std::string file = MakeForm(FOUR_CC("AIFF"), MakeCOMM(c) + MakeINST(inst) + MakeMARK({{1, 0, ""}, {2, 1, ""}}) +
                                                      MakeSSND(std::string(4, '\0')));
    EXPECT_THROW(ReadInfo(file), std::out_of_range);
}

TEST(AIFFReader, OddChunksArePadded)
{
    // An odd-sized chunk before COMM and odd 8-bit mono sound data: both padded.
    Container c;
    c.aifc = false;
    c.sampleSize = 8;
    c.numSampleFrames = 5;
    // "odd" has 3 bytes. If its pad byte were not skipped, the COMM header would be read one byte
    // off.
    std::string file =
        MakeForm(FOUR_CC("AIFF"), MakeChunk(FOUR_CC("ANNO"), "odd") + MakeCOMM(c) + MakeSSND("\x01\x02\x03\x04\x05"));
    uint64_t position = 0;
    SoundInfo info = ReadInfo(file, &position);
    // The length counts the 5 sound bytes without their padding.
    EXPECT_EQ(info.compressedLength, 5);
    EXPECT_EQ(file.substr(position, 5), "\x01\x02\x03\x04\x05");
    EXPECT_EQ(SoundTest::DecodeAIFF(file).size(), 2u);  // 5 bytes read as 16-bit pairs
}

TEST(AIFFReader, MalformedFilesThrow)
{
    // This COMM announces 2 mono 16-bit frames, which matches the 4 bytes of ssnd, so a case built
    // from the two fails for its own defect and not for a size mismatch.
    const std::string comm = MakeChunk(FOUR_CC("COMM"), CommPayload(1, 2, 16));
    const std::string ssnd = MakeSSND(std::string(4, '\0'));
    const std::string fver = MakeFVER();
    // Each case names the exact message, so the first check that a file trips matters. A COMM
    // declared as 16 or 20 bytes still has 18 read from it and ends in the wrong place. The FORM
    // cut at 30 bytes keeps 12 bytes of FORM header, 8 of COMM header and 10 of COMM content, so
    // reading stops inside the sample rate.
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"not a FORM", "RIFF" + Be32(4) + "WAVE", "AIFF: invalid FORM"},
        {"not AIFF", MakeForm(FOUR_CC("WAVE"), comm), "AIFF: not an AIFF or AIFC file"},
        {"SSND before COMM", MakeForm(FOUR_CC("AIFF"), ssnd + comm), "AIFF: reached SSND before COMM"},
        {"bad FVER", MakeForm(FOUR_CC("AIFC"), MakeChunk(FOUR_CC("FVER"), Be32(0xA2805141)) + comm),
         "AIFF: unrecognized FVER"},
        {"SSND offset", MakeForm(FOUR_CC("AIFF"), comm + MakeChunk(FOUR_CC("SSND"), Be32(4) + Be32(0) + "abcd")),
         "AIFF: unexpected offset/blockSize in SSND"},
        {"SSND block size", MakeForm(FOUR_CC("AIFF"), comm + MakeChunk(FOUR_CC("SSND"), Be32(0) + Be32(8) + "abcd")),
         "AIFF: unexpected offset/blockSize in SSND"},
        {"unknown compression", MakeForm(FOUR_CC("AIFC"), fver + MakeChunk(FOUR_CC("COMM"), AIFCComm(FOUR_CC("fl32"), 1, 2))),
         "unknown AIFF-C compression type"},
        {"COMM longer than its content",
         MakeForm(FOUR_CC("AIFF"), MakeChunk(FOUR_CC("COMM"), CommPayload(1, 2, 16) + "xx") + ssnd),
         "AIFF: incorrect end-of-chunk position"},
        {"COMM shorter than its content", MakeForm(FOUR_CC("AIFF"), "COMM" + Be32(16) + CommPayload(1, 2, 16) + ssnd),
         "AIFF: incorrect end-of-chunk position"},
        {"chunk past the end", MakeForm(FOUR_CC("AIFF"), comm + "SSND" + Be32(1000) + std::string(12, '\0')),
         "AIFF: incorrect end-of-chunk position"},
        {"SSND smaller than its header", MakeForm(FOUR_CC("AIFF"), comm + "SSND" + Be32(4) + std::string(8, '\0')),
         "AIFF: incorrect end-of-chunk position"},
        {"huge frame count", MakeForm(FOUR_CC("AIFC"), MakeChunk(FOUR_CC("COMM"), AIFCComm(FOUR_CC("ima4"), 2, 0xFFFFFFFF)) + ssnd),
         "AIFF: sound data too large"},
        {"no channels", MakeForm(FOUR_CC("AIFF"), MakeChunk(FOUR_CC("COMM"), CommPayload(0, 2, 16)) + ssnd),
         "AIFF: bad channel count"},
        {"no COMM", MakeForm(FOUR_CC("AIFF"), MakeChunk(FOUR_CC("ANNO"), "hi")), "AIFF: no COMM chunk"},
        {"FORM cut short", MakeForm(FOUR_CC("AIFF"), comm + ssnd).substr(0, 30), "Read past end of stream!"},
        {"INST cut short", MakeForm(FOUR_CC("AIFF"), comm + MakeChunk(FOUR_CC("INST"), std::string(8, '\0'))),
         "Read past end of stream!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { ReadInfo(c.file); }), c.message) << c.what;
}

TEST(AIFFReader, CompressedDataCutShortFailsToDecode)
{
    // One class decodes both laws, so alaw expects the message that says ulaw.
    struct Case {
        OSType format;
        std::string message;
    } cases[] = {
        {FOUR_CC("ima4"), "odd input buffer size"},
        {FOUR_CC("ulaw"), "ulaw: incorrect input/output buffer sizes"},
        {FOUR_CC("alaw"), "ulaw: incorrect input/output buffer sizes"},
    };
    for (const Case& c : cases) {
        Container container;
        container.compressionType = c.format;
        container.channels = 1;
        container.numSampleFrames = 2;  // claims 2 packets
        // For IMA4, 40 bytes are one 34-byte block and 6 left over. For the two laws they are 40
        // samples, which do not fit an output sized for 2.
        container.soundData = std::string(40, '\x11');
        EXPECT_EQ(ErrorOf([&] { SoundTest::DecodeAIFF(WriteAIFFContainer(container)); }), c.message) << c.format;
    }
    // A MACE stream whose byte count is not whole packets.
    Container mace;
    mace.compressionType = FOUR_CC("MAC3");
    mace.channels = 2;
    // One stereo packet takes 2 bytes per channel, so 4 bytes, and the data has 3.
    mace.numSampleFrames = 1;
    mace.soundData = "abc";
    EXPECT_EQ(ErrorOf([&] { SoundTest::DecodeAIFF(WriteAIFFContainer(mace)); }), "odd input buffer size");
}

// A packet count far beyond the data (here 2 GB of decoded sound for one packet) is
// refused before the decoded sound is allocated.
TEST(AIFFReader, PacketCountBeyondTheDataIsRefusedBeforeAllocating)
{
    for (OSType format : {FOUR_CC("ima4"), FOUR_CC("ulaw"), FOUR_CC("MAC3")}) {
        Container container;
        container.compressionType = format;
        container.channels = 1;
        // For mono IMA4 this claims 16777215 * 128 = 2147483520 decoded bytes, just below the
        // signed 32-bit limit. The size therefore passes as a number, and only a comparison with
        // the 34 bytes present can refuse it.
        container.numSampleFrames = 0x00FFFFFF;
        container.soundData = std::string(34, '\x11');
        EXPECT_EQ(ErrorOf([&] { SoundTest::DecodeAIFF(WriteAIFFContainer(container)); }),
                  "compressed sound claims more than its data decodes to")
            << FourCCString(format);
    }
}

TEST(AIFFLoader, DataLengthIsCheckedAgainstTheFile)
{
    // A file stream can seek past its end, so a huge SSND whose size matches the FORM
    // passes the chunk checks; the loader must refuse it before allocating.
    std::string comm = MakeChunk(FOUR_CC("COMM"), CommPayload(1, 2, 16));
    // Chosen so that the sizes derived from it stay positive as signed 32-bit values: 8 more for
    // SSND, and 46 more for FORM.
    const uint32_t claimed = 0x7FFFFF00;
    std::string body = Be32(FOUR_CC("AIFF")) + comm + "SSND" + Be32(8 + claimed) + std::string(8, '\0');
    // FORM counts the claimed bytes although they are not written; the file itself is only 54
    // bytes long.
    std::string file = "FORM" + Be32(uint32_t(body.size()) + claimed) + body;

    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "huge.aiff", file);
    std::ifstream in(dir / "huge.aiff", std::ios::binary);
    EXPECT_EQ(ErrorOf([&] { DisposeHandle(LoadAIFFStreamIntoHandle(in)); }),
              "AIFF: sound data runs past the end of the file");
}

TEST(AIFFLoader, TruncatedAndCorruptFilesEndInErrors)
{
    // Every prefix and many byte corruptions of small valid files either load or throw;
    // the sanitizer build checks that nothing reads or writes out of bounds.
    std::vector<std::string> files;
    for (OSType format : {kPlainAIFF, FOUR_CC("sowt"), FOUR_CC("ima4"), FOUR_CC("ulaw"), FOUR_CC("alaw")}) {
        Sound s = LoopedSound(1);
        s.format = format;
        s.channels = 2;
        s.bitDepth = format == kPlainAIFF ? 8 : 16;
        s.samples = SoundTest::MakeSignal(70, 2);
        // The markers of LoopedSound lie at 500 and 1500, beyond these 70 frames, so they are
        // replaced. The names have an odd and an even length, which exercises both paddings of a
        // Pascal string.
        s.markers = {{1, 3, "a"}, {2, 60, "bc"}};
        files.push_back(WriteAIFF(s));
    }
    Container mace;
    mace.compressionType = FOUR_CC("MAC3");
    mace.channels = 2;
    // 4 packets of 2 bytes for 2 channels make the 16 bytes below, so the intact file is
    // consistent.
    mace.numSampleFrames = 4;
    mace.soundData = std::string(16, '\x6B');
    files.push_back(WriteAIFFContainer(mace));

    // Loading may succeed or throw a std::exception; any other exception type escapes and fails
    // the test.
    auto tryLoad = [](const std::string& bytes) {
        try {
            SoundTest::DecodeAIFF(bytes);
        } catch (const std::exception&) {
        }
    };
    // Taken after the files are built, so a difference at the end can only come from the loads.
    const int32_t liveBefore = Mirel::Memory::GetLiveBlockCount();
    for (const std::string& file : files) {
        for (size_t cut = 0; cut < file.size(); cut++)
            tryLoad(file.substr(0, cut));
        // Each byte in turn becomes 0, 0xFF and itself with the lowest bit flipped. In size fields
        // this gives tiny, huge or negative, and off-by-one values. A byte that already holds 0 or
        // 0xFF leaves the file intact for that pass.
        for (size_t i = 0; i < file.size(); i++)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(file[i] ^ 0x01)}) {
                std::string corrupt = file;
                corrupt[i] = char(value);
                tryLoad(corrupt);
            }
    }
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), liveBefore);  // no handle leaks on errors
}
