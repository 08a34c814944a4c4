// 'snd ' resources: finding the sound header, the three header encodings, the
// internal form and the preparation of sounds for in-place play.
#include "SoundTestUtil.h"

#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include "TestSupport.h"
#include "../../fuzz/Regressions.h"

using TestSupport::ErrorOf;

using SoundTest::Be16;
using SoundTest::Be32;
using SoundTest::MakeHandle;

namespace {

// One sound command, 8 bytes once CommandList has written it: 2 for cmd, 2 for param1 and 4 for
// param2.
struct Command {
    uint16_t cmd;
    int16_t param1;
    uint32_t param2;
};

// Writes a 16-bit count and then the commands, so n commands take 2 + 8n bytes.
std::string CommandList(const std::vector<Command>& commands)
{
    std::string s = Be16(uint16_t(commands.size()));
    for (const Command& c : commands)
        s += Be16(c.cmd) + Be16(uint16_t(c.param1)) + Be32(c.param2);
    return s;
}

// The defaults are values GetSoundHeaderOffset accepts. The modifiers argument changes only the
// count field: one synth and init pair is written whatever it says, so the command list starts at
// byte 10 in each case.
std::string Format1(const std::vector<Command>& commands, int16_t modifiers = 1, int16_t synth = 5, uint32_t init = 0)
{
    return Be16(1) + Be16(uint16_t(modifiers)) + Be16(uint16_t(synth)) + Be32(init) + CommandList(commands);
}

// Two 16-bit words come before the command list, so the first command starts at byte 6, after the
// count.
std::string Format2(const std::vector<Command>& commands)
{
    return Be16(2) + Be16(0) + CommandList(commands);
}

// The 22 bytes every sound header starts with.
std::string HeaderStart(uint32_t lengthOrChannels, uint32_t rate, uint32_t loopStart, uint32_t loopEnd, uint8_t encode,
                        uint8_t baseNote = 60, uint32_t samplePtr = 0)
{
    // Five 4-byte fields and two single bytes make the 22. The second field depends on the
    // encoding: a byte length for stdSH, a channel count for extSH and cmpSH. The rate is 16.16
    // fixed point, which is why callers shift 22050 left by 16.
    return Be32(samplePtr) + Be32(lengthOrChannels) + Be32(rate) + Be32(loopStart) + Be32(loopEnd) +
           std::string{char(encode), char(baseNote)};
}

// The header is 22 + 4 + 22 + 2 + 14 = 64 bytes, with the bit depth at byte 48. Nothing ties data
// to the frame count, so a caller must pass channels * frames * bits / 8 bytes for a consistent
// sound.
std::string ExtendedHeader(uint32_t channels, uint32_t frames, uint16_t bits, const std::string& data)
{
    return HeaderStart(channels, 22050u << 16, 0, 0, extSH) + Be32(frames) + std::string(22, '\0') + Be16(bits) +
           std::string(14, '\0') + data;
}

// Also 64 bytes (22 + 4 + 14 + 4 + 20), but with the format code at byte 40. The count is in
// packets per channel, not in sample frames.
std::string CompressedHeader(uint32_t channels, uint32_t packets, uint32_t format, const std::string& data)
{
    return HeaderStart(channels, 22050u << 16, 0, 0, cmpSH) + Be32(packets) + std::string(14, '\0') + Be32(format) +
           std::string(20, '\0') + data;
}

// A format-2 'snd ' whose only command points at the header right after it.
std::string SndWithHeader(const std::string& header)
{
    // Format word, second word, command count and one 8-byte command: the header starts at byte
    // 14. Adding a command to the list below would move it.
    const uint32_t headerOffset = 2 + 2 + 2 + 8;
    return Format2({{bufferCmd | dataPointerFlag, 0, headerOffset}}) + header;
}

// Disposes the handle on both paths and rethrows, so a test can look at the error through ErrorOf
// without leaking a block.
OSErr OffsetOf(const std::string& bytes, int32_t* offset)
{
    Handle h = MakeHandle(bytes);
    try {
        OSErr err = GetSoundHeaderOffset(h, offset);
        DisposeHandle(h);
        return err;
    } catch (...) {
        DisposeHandle(h);
        throw;
    }
}

// The handle is gone when this returns, so the dataStart of the result must not be followed. The
// other fields are plain values and stay usable.
SoundInfo InfoOf(const std::string& sndBytes)
{
    Handle h = MakeHandle(sndBytes);
    SoundInfo info;
    try {
        GetSoundInfoFromHandle(h, &info);
    } catch (...) {
        DisposeHandle(h);
        throw;
    }
    DisposeHandle(h);
    return info;
}


}  // namespace

TEST(SndHeaderOffset, FindsTheFirstSoundOrBufferCommand)
{
    // The command is accepted with or without the data-pointer bit, and its param2 is the offset
    // returned. In the internal form the header follows a two-byte prefix, hence offset 2 without
    // any command list.
    struct Case {
        const char* what;
        std::string bytes;
        OSErr err;
        int32_t offset;
    } cases[] = {
        {"format 2, one bufferCmd", Format2({{bufferCmd, 0, 20}}), noErr, 20},
        {"format 1, soundCmd with the data-pointer bit", Format1({{soundCmd | dataPointerFlag, 0, 42}}), noErr, 42},
        {"first of several", Format2({{quietCmd, 0, 1}, {soundCmd, 0, 30}, {bufferCmd, 0, 50}}), noErr, 30},
        {"only quietCmd", Format2({{quietCmd, 0, 20}, {quietCmd, 0, 20}}), badFormat, -1},
        {"no commands", Format2({}), badFormat, -1},
        {"unknown format", Be16(3) + CommandList({{bufferCmd, 0, 20}}), badFormat, -1},
        {"internal form", "poMIRL", noErr, 2},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the badFormat cases also check that no offset is reported.
        int32_t offset = -1;
        EXPECT_EQ(OffsetOf(c.bytes, &offset), c.err) << c.what;
        EXPECT_EQ(offset, c.offset) << c.what;
    }
}

TEST(SndHeaderOffset, UnsupportedFormat1ModifiersAreReported)
{
    // Each case moves one argument away from Format1's accepted defaults: the modifier count, the
    // synth, then the init options.
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {Format1({{bufferCmd, 0, 20}}, 2), "only 1 modifier per 'snd ' is supported"},
        {Format1({{bufferCmd, 0, 20}}, 1, 3), "only sampledSynth 'snd ' is supported"},
        {Format1({{bufferCmd, 0, 20}}, 1, 5, 0x0480), "MACE-6 not supported yet"},
    };
    for (const Case& c : cases) {
        int32_t offset;
        std::string error = ErrorOf([&] { OffsetOf(c.bytes, &offset); });
        // The escape sequences switch bold on and off around the function name and are part of the
        // message text.
        EXPECT_EQ(error, std::string("[TODO] \x1b[1mGetSoundHeaderOffset\x1b[22m: ") + c.message);
    }
    // MACE 3:1 init options are fine.
    int32_t offset = 0;
    EXPECT_EQ(OffsetOf(Format1({{bufferCmd, 0, 20}}, 1, 5, 0x0300), &offset), noErr);
}

TEST(SndHeaderOffset, TruncatedCommandListThrows)
{
    // The only bufferCmd is the last command, so no proper prefix of these 22 bytes holds a
    // complete one. With the bufferCmd first, a cut after it could still find a header.
    std::string bytes = Format2({{quietCmd, 0, 0}, {bufferCmd, 0, 20}});
    // Cut 0 gives an empty handle, which must fail in the same way as a cut inside a field.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        int32_t offset;
        EXPECT_EQ(ErrorOf([&] { OffsetOf(bytes.substr(0, cut), &offset); }), "Read past end of stream!") << cut;
    }
}

TEST(SndHeader, StandardHeader)
{
    std::string data(1000, '\x80');
    // In 16.16 fixed point 0x56EE is 22254 and 0x8BA3 / 65536 is about 0.54546, which gives the
    // rate expected below.
    std::string snd = SndWithHeader(HeaderStart(1000, 0x56EE8BA3, 100, 900, stdSH, 64) + data);
    SoundInfo info = InfoOf(snd);
    EXPECT_EQ(info.nPackets, 1000u);
    // A standard header has no channel field; its sounds are reported as mono, 8 bits.
    EXPECT_EQ(info.nChannels, 1);
    EXPECT_EQ(info.codecBitDepth, 8);
    EXPECT_NEAR(info.sampleRate, 22254.5455, 1e-4);
    EXPECT_EQ(info.compressionType, FOUR_CC("raw "));
    EXPECT_FALSE(info.isCompressed);
    EXPECT_FALSE(info.bigEndian);
    EXPECT_EQ(info.compressedLength, 1000);
    EXPECT_EQ(info.decompressedLength, 1000);
    EXPECT_EQ(info.baseNote, 64);
    EXPECT_EQ(info.loopStart, 100);
    EXPECT_EQ(info.loopEnd, 900);
}

TEST(SndHeader, ExtendedHeader)
{
    SoundInfo info = InfoOf(SndWithHeader(ExtendedHeader(2, 100, 16, std::string(400, '\0'))));
    EXPECT_EQ(info.nChannels, 2);
    EXPECT_EQ(info.nPackets, 100u);
    EXPECT_EQ(info.codecBitDepth, 16);
    EXPECT_EQ(info.compressionType, FOUR_CC("twos"));
    EXPECT_TRUE(info.bigEndian);
    EXPECT_FALSE(info.isCompressed);
    // 100 frames * 2 channels * 2 bytes. Uncompressed sounds have equal lengths on both sides.
    EXPECT_EQ(info.compressedLength, 400);
    EXPECT_EQ(info.decompressedLength, 400);
    EXPECT_DOUBLE_EQ(info.sampleRate, 22050.0);

    // The same header with 8-bit samples is reported as 'raw ' instead of 'twos': the type follows
    // from the bit depth.
    EXPECT_EQ(InfoOf(SndWithHeader(ExtendedHeader(1, 10, 8, std::string(10, '\0')))).compressionType,
              FOUR_CC("raw "));
}

TEST(SndHeader, CompressedHeader)
{
    // Format 0 means MACE 3:1; 100 stereo packets of 2 bytes decode to 6 samples each.
    SoundInfo info = InfoOf(SndWithHeader(CompressedHeader(2, 100, 0, std::string(400, '\0'))));
    EXPECT_EQ(info.compressionType, FOUR_CC("MAC3"));
    EXPECT_TRUE(info.isCompressed);
    EXPECT_EQ(info.codecBitDepth, 8);
    // 100 packets * 2 channels * 2 bytes = 400. Decoded samples are 16-bit, so the length below is
    // 100 * 2 * 6 * 2 = 2400 although the codec's own depth is 8.
    EXPECT_EQ(info.compressedLength, 400);
    EXPECT_EQ(info.decompressedLength, 2400);

    SoundInfo ima = InfoOf(SndWithHeader(CompressedHeader(1, 3, FOUR_CC("ima4"), std::string(102, '\0'))));
    // An IMA4 packet is 34 bytes and decodes to 64 samples: 3 * 34 = 102 bytes in, 3 * 64 * 2 =
    // 384 bytes out.
    EXPECT_EQ(ima.compressedLength, 102);
    EXPECT_EQ(ima.decompressedLength, 384);
    EXPECT_EQ(ima.codecBitDepth, 16);
}

TEST(SndHeader, DataStartFollowsTheHeader)
{
    std::string header = ExtendedHeader(1, 4, 16, "ABCDEFGH");
    SoundInfo info;
    // GetSoundInfo takes the address of the header itself, not of the resource, and dataStart
    // points into the caller's buffer, which must outlive the info.
    GetSoundInfo(header.data(), &info);
    EXPECT_EQ(info.dataStart, header.data() + 64);

    std::string standard = HeaderStart(4, 0, 0, 0, stdSH) + "ABCD";
    GetSoundInfo(standard.data(), &info);
    EXPECT_EQ(info.dataStart, standard.data() + 22);
}

TEST(SndHeader, MalformedHeadersThrow)
{
    // The length cases cover sign and overflow. 0xFFFFFFF0 is -16 as a signed 32-bit value, and
    // 0x7FFFFFFF stereo MACE packets of 2 bytes come to 8589934588 bytes, more than 32 bits hold.
    // The last case supplies 22 of the 64 bytes an extended header needs.
    struct Case {
        const char* what;
        std::string snd;
        std::string message;
    } cases[] = {
        {"sample pointer set", SndWithHeader(HeaderStart(4, 0, 0, 0, stdSH, 60, 0x1000) + "abcd"),
         "[TODO] \x1b[1mGetSoundInfo\x1b[22m: expected 0 at the beginning of an snd"},
        {"unknown encoding", SndWithHeader(HeaderStart(4, 0, 0, 0, 1) + "abcd"),
         "[TODO] \x1b[1mGetSoundInfo\x1b[22m: unsupported snd header encoding 1"},
        {"unknown codec", SndWithHeader(CompressedHeader(1, 1, FOUR_CC("abcd"), "xx")), "Unknown audio codec: abcd"},
        {"data past the end", SndWithHeader(HeaderStart(1000, 0, 0, 0, stdSH) + "short"),
         "snd: sample data runs past the end of the sound"},
        {"negative length", SndWithHeader(HeaderStart(0xFFFFFFF0, 0, 0, 0, stdSH)), "snd: bad sample data length"},
        {"huge packet count", SndWithHeader(CompressedHeader(2, 0x7FFFFFFF, 0, "")), "snd: bad sample data length"},
        {"no channels", SndWithHeader(ExtendedHeader(0, 4, 16, "")), "snd: bad channel count"},
        {"header offset past the end", Format2({{bufferCmd, 0, 5000}}), "snd: sound header offset out of range"},
        {"negative header offset", Format2({{bufferCmd, 0, 0xFFFFFFFF}}), "snd: sound header offset out of range"},
        {"no header command", Format2({{quietCmd, 0, 0}}), "snd: no sound header found"},
        {"header cut short", SndWithHeader(HeaderStart(4, 0, 0, 0, extSH)), "Read past end of stream!"},
    };
    // InfoOf goes through a handle, whose size gives the limit for the offset and the sample data.
    // A bare header address, as in the test above, carries no such limit.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { InfoOf(c.snd); }), c.message) << c.what;
}

TEST(InternalSnd, MakeInternalSndRoundTripsTheInfo)
{
    const char samples[] = "0123456789";
    // The braces zero the fields not set below, so the sound counts as uncompressed and not
    // big-endian.
    SoundInfo info{};
    info.nChannels = 2;
    info.nPackets = 5;
    info.codecBitDepth = 8;
    info.sampleRate = 11025.0;
    info.compressionType = FOUR_CC("raw ");
    info.dataStart = samples;
    // 5 frames * 2 channels * 1 byte; the string's terminating null is not part of the sound.
    info.compressedLength = 10;
    info.decompressedLength = 10;
    info.baseNote = 72;
    info.loopStart = 1;
    info.loopEnd = 4;

    char* data = nullptr;
    Handle h = MakeInternalSnd(info, &data);
    // The internal form puts 70 bytes in front of the samples, and the second argument receives
    // the address just after them, inside the handle.
    EXPECT_EQ(GetHandleSize(h), 10 + 70);
    EXPECT_EQ(std::string(*h, 6), "poMIRL");
    EXPECT_EQ(std::string(data, 10), "0123456789");

    int32_t offset = 0;
    ASSERT_EQ(GetSoundHeaderOffset(h, &offset), noErr);
    EXPECT_EQ(offset, 2);
    SoundInfo back;
    GetSoundInfoFromHandle(h, &back);
    EXPECT_EQ(back.dataStart, data);
    EXPECT_EQ(back.nChannels, 2);
    EXPECT_EQ(back.nPackets, 5u);
    EXPECT_EQ(back.sampleRate, 11025.0);
    EXPECT_EQ(back.compressionType, FOUR_CC("raw "));
    EXPECT_EQ(back.compressedLength, 10);
    EXPECT_EQ(back.baseNote, 72);
    EXPECT_EQ(back.loopStart, 1);
    EXPECT_EQ(back.loopEnd, 4);

    // The header's address alone describes the same sound.
    SoundInfo fromAddress;
    GetSoundInfo(*h + offset, &fromAddress);
    EXPECT_EQ(fromAddress.dataStart, data);
    EXPECT_EQ(fromAddress.loopEnd, 4);
    DisposeHandle(h);

    // Without dataStart the data area is left cleared.
    info.dataStart = nullptr;
    h = MakeInternalSnd(info, &data);
    EXPECT_EQ(std::string(data, 10), std::string(10, '\0'));
    DisposeHandle(h);
}

TEST(PrepareSoundHandle, BigEndianPCMIsSwappedToHostOrder)
{
    std::string data = Be16(0x0102) + Be16(0xFFFE) + Be16(0x7FFF) + Be16(0x8000);
    // Two stereo frames of 2-byte samples match the 8 bytes of data.
    Handle h = MakeHandle(SndWithHeader(ExtendedHeader(2, 2, 16, data)));
    // Taken with the source handle already allocated, so an equal count afterwards means that one
    // block took the place of another.
    const int32_t liveBefore = Mirel::Memory::GetLiveBlockCount();

    int32_t offset = -1;
    // The handle is passed by address because it is replaced: after success only the new value of
    // h may be used or disposed.
    EXPECT_TRUE(PrepareSoundHandle(&h, &offset));
    // The result is in the internal form, so its header is at 2 and no longer at 14.
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), liveBefore);  // the old handle was disposed

    SoundInfo info;
    GetSoundInfoFromHandle(h, &info);
    EXPECT_FALSE(info.bigEndian);
    EXPECT_FALSE(info.isCompressed);
    // Swapped PCM comes back with type 0, whereas decoded sounds come back as 'twos' with
    // bigEndian false. The byte order must therefore be read from the flag, not from the type.
    EXPECT_EQ(info.compressionType, 0u);
    EXPECT_EQ(info.nChannels, 2);
    EXPECT_EQ(info.nPackets, 2u);
    // Read as signed values, 0xFFFE is -2 and 0x8000 is -32768.
    EXPECT_EQ(SoundTest::HandlePCM(h), (std::vector<int16_t>{0x0102, -2, 32767, -32768}));
    DisposeHandle(h);
}

TEST(PrepareSoundHandle, EightBitPCMIsCopiedAsIs)
{
    // The explicit length 5 is needed because the data contains a zero byte, at which a plain
    // literal would end. The odd length also cannot be taken for whole 16-bit samples.
    Handle h = MakeHandle(SndWithHeader(HeaderStart(5, 22050u << 16, 0, 0, stdSH) + std::string("\x80\x81\x7F\x00\xFF", 5)));
    int32_t offset;
    PrepareSoundHandle(&h, &offset);
    SoundInfo info;
    GetSoundInfoFromHandle(h, &info);
    EXPECT_EQ(info.compressedLength, 5);
    EXPECT_EQ(info.codecBitDepth, 8);
    EXPECT_EQ(std::string(info.dataStart, 5), std::string("\x80\x81\x7F\x00\xFF", 5));
    DisposeHandle(h);
}

TEST(PrepareSoundHandle, CompressedDataIsDecoded)
{
    // One stereo IMA4 packet whose headers reset the predictors to 0x1000 / -0x1000 with
    // step index 0 and whose nibbles are all 0: each sample moves by step 7 >> 3 = 0.
    std::string left = Be16(0x1000) + std::string(32, '\0');
    // 0xF000 is -0x1000 as a signed 16-bit value. Its low 7 bits, which hold the step index, are
    // 0, as they are in 0x1000.
    std::string right = Be16(0xF000) + std::string(32, '\0');
    // Each channel has a whole 34-byte packet of its own, left before right; only the decoded
    // samples are interleaved.
    Handle h = MakeHandle(SndWithHeader(CompressedHeader(2, 1, FOUR_CC("ima4"), left + right)));
    int32_t offset;
    PrepareSoundHandle(&h, &offset);

    SoundInfo info;
    GetSoundInfoFromHandle(h, &info);
    EXPECT_FALSE(info.isCompressed);
    EXPECT_FALSE(info.bigEndian);
    EXPECT_EQ(info.compressionType, FOUR_CC("twos"));
    EXPECT_EQ(info.codecBitDepth, 16);
    // After decoding a packet is one sample frame, so the single IMA4 packet becomes 64, and 64
    // frames * 2 channels * 2 bytes = 256.
    EXPECT_EQ(info.nPackets, 64u);
    EXPECT_EQ(info.compressedLength, 256);
    EXPECT_EQ(info.decompressedLength, 256);
    std::vector<int16_t> pcm = SoundTest::HandlePCM(h);
    ASSERT_EQ(pcm.size(), 128u);
    // Even positions are the left channel, odd ones the right.
    for (size_t i = 0; i < pcm.size(); i += 2) {
        EXPECT_EQ(pcm[i], 0x1000);
        EXPECT_EQ(pcm[i + 1], -0x1000);
    }
    DisposeHandle(h);
}

TEST(PrepareSoundHandle, InconsistentLengthsThrowAndKeepTheHandle)
{
    // One mono IMA4 packet, good for 64 samples or 128 decoded bytes. That is why 130 claims too
    // much, also for the 30-byte partial packet, which is allowed no more than a whole one, and
    // why 64 is too short. No case may have a compressedLength above 34, since that many bytes are
    // copied from here.
    const char bytes[34] = {};
    const std::string kOverClaim = "compressed sound claims more than its data decodes to";
    struct Case {
        const char* what;
        int32_t compressedLength, decompressedLength;
        bool bigEndian;
        int16_t bits;
        std::string message;
    } cases[] = {
        {"odd big-endian length", 5, 5, true, 16, "unexpected big-endian raw PCM decompressed length"},
        {"uncompressed size change", 4, 8, false, 16, "decompressedLength != compressedLength???"},
        // Compressed: no more is allocated than the packets decode to.
        {"decoded length beyond the packets", 34, 0x7FFFFF00, false, 0, kOverClaim},
        {"one sample beyond the packets", 34, 130, false, 0, kOverClaim},
        {"partial packet beyond a whole one", 30, 130, false, 0, kOverClaim},
        {"decoded length short of the packets", 34, 64, false, 0, "incorrect output size"},
    };
    for (const Case& c : cases) {
        SoundInfo info{};
        info.nChannels = 1;
        info.codecBitDepth = c.bits;
        info.bigEndian = c.bigEndian;
        info.compressionType = FOUR_CC("twos");
        // A bit depth of 0 in the table marks the compressed cases and is replaced by IMA4's real
        // settings.
        if (c.bits == 0) {
            info.isCompressed = true;
            info.compressionType = FOUR_CC("ima4");
            info.codecBitDepth = 16;
        }
        info.dataStart = bytes;
        info.compressedLength = c.compressedLength;
        info.decompressedLength = c.decompressedLength;
        // The record is built without comparing the two lengths, so the mismatch is met only when
        // the sound is prepared.
        Handle h = MakeInternalSnd(info, nullptr);
        const int32_t liveBefore = Mirel::Memory::GetLiveBlockCount();
        Handle original = h;
        int32_t offset;
        EXPECT_EQ(ErrorOf([&] { PrepareSoundHandle(&h, &offset); }), c.message) << c.what;
        // On failure the caller still owns the handle it passed in, and any block allocated on the
        // way must have been released.
        EXPECT_EQ(h, original) << c.what;
        EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), liveBefore) << c.what;
        DisposeHandle(h);
    }
}

// A resource in the internal form whose record claims nearly 2 GB of decoded sound
// for a few bytes of A-law data: refused before anything is allocated for it.
TEST(PrepareSoundHandle, InternalRecordClaimingAHugeDecodedSoundIsRefused)
{
    Handle h = MakeHandle(FuzzRegressions::Read("snd", "internal-record-huge-decoded-length"));
    int32_t offset = 0;
    // The header itself must be found, so that the error below comes from the length check and not
    // from an unreadable resource.
    ASSERT_EQ(GetSoundHeaderOffset(h, &offset), noErr);
    const int32_t liveBefore = Mirel::Memory::GetLiveBlockCount();
    EXPECT_EQ(ErrorOf([&] { PrepareSoundHandle(&h, &offset); }), "compressed sound claims more than its data decodes to");
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), liveBefore);
    DisposeHandle(h);
}

TEST(PrepareSoundHandle, CorruptSoundsEndInErrors)
{
    // Every prefix and every single-byte corruption of a few valid resources either
    // prepares or throws; the sanitizer build checks that nothing reads out of bounds.
    std::vector<std::string> sounds = {
        SndWithHeader(HeaderStart(6, 22050u << 16, 1, 5, stdSH) + "abcdef"),
        SndWithHeader(ExtendedHeader(2, 3, 16, std::string(12, '\x11'))),
        SndWithHeader(CompressedHeader(2, 2, 0, std::string(8, '\x5A'))),
        SndWithHeader(CompressedHeader(1, 1, FOUR_CC("ima4"), Be16(0x0005) + std::string(32, '\x93'))),
        SndWithHeader(CompressedHeader(1, 4, FOUR_CC("ulaw"), "\x01\x80\xFF\x7F")),
    };
    // On success h is the replacement, on failure still the original, so one DisposeHandle fits
    // both outcomes. Only std::exception is swallowed; anything else would fail the test.
    auto tryPrepare = [](const std::string& bytes) {
        Handle h = MakeHandle(bytes);
        try {
            int32_t offset;
            PrepareSoundHandle(&h, &offset);
        } catch (const std::exception&) {
        }
        DisposeHandle(h);
    };
    for (const std::string& snd : sounds) {
        for (size_t cut = 0; cut < snd.size(); cut++)
            tryPrepare(snd.substr(0, cut));
        // Zero and 0xFF push a field's byte to its extremes, and flipping the top bit changes the
        // sign when it hits the first byte of a big-endian field. Each corruption starts from a
        // fresh copy, so no two add up.
        for (size_t i = 0; i < snd.size(); i++)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(snd[i] ^ 0x80)}) {
                std::string corrupt = snd;
                corrupt[i] = char(value);
                tryPrepare(corrupt);
            }
    }
}
