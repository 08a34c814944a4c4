// The MACE 3:1, IMA4 and G.711 decoders and the writers' encoders.
#include "SoundTestUtil.h"

#include "toolbox/Codec.h"
#include "toolbox/IMA4.h"
#include "writers/AudioEncoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>
#include "TestSupport.h"

using TestSupport::ErrorOf;

using Mirel::Sound::Codec;
using Mirel::Sound::GetCodec;

namespace {

std::vector<int16_t> Decode(const Codec& codec, int channels, const std::vector<uint8_t>& input, size_t outputBytes)
{
    std::vector<uint8_t> out(outputBytes);
    codec.Decode(channels, input, out);
    std::vector<int16_t> samples(outputBytes / 2);
    std::memcpy(samples.data(), out.data(), samples.size() * 2);
    return samples;
}

std::vector<uint8_t> AsBytes(const std::string& s)
{
    return {s.begin(), s.end()};
}


std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

}  // namespace

TEST(Codec, GetCodecByFourCC)
{
    struct Case {
        OSType code;
        int samplesPerPacket, bytesPerPacket, bitDepth;
    } cases[] = {
        {0, 6, 2, 8},
        {FOUR_CC("MAC3"), 6, 2, 8},
        {FOUR_CC("ima4"), 64, 34, 16},
        {FOUR_CC("ulaw"), 1, 1, 8},
        {FOUR_CC("alaw"), 1, 1, 8},
    };
    for (const Case& c : cases) {
        auto codec = GetCodec(c.code);
        EXPECT_EQ(codec->SamplesPerPacket(), c.samplesPerPacket) << c.code;
        EXPECT_EQ(codec->BytesPerPacket(), c.bytesPerPacket) << c.code;
        EXPECT_EQ(codec->AIFFBitDepth(), c.bitDepth) << c.code;
    }

    EXPECT_EQ(ErrorOf([] { GetCodec(FOUR_CC("abcd")); }), "Unknown audio codec: abcd");
    EXPECT_EQ(ErrorOf([] { GetCodec(0x61620163); }), "Unknown audio codec: ab?c");
    EXPECT_EQ(ErrorOf([] { GetCodec(FOUR_CC("MAC6")); }), "Unknown audio codec: MAC6");
    EXPECT_EQ(ErrorOf([] { Mirel::Sound::xlaw codec(FOUR_CC("ima4")); }), "unknown xlaw fourCC");
}

TEST(Codec, BufferSizeRules)
{
    auto ima4 = GetCodec(FOUR_CC("ima4"));
    auto mace = GetCodec(FOUR_CC("MAC3"));
    auto ulaw = GetCodec(FOUR_CC("ulaw"));
    struct Case {
        const char* what;
        const Codec* codec;
        int channels;
        size_t inBytes, outBytes;
        const char* error;  // "" when the sizes are accepted
    } cases[] = {
        {"ima4 mono 2 packets", ima4.get(), 1, 68, 256, ""},
        {"ima4 stereo 1 packet", ima4.get(), 2, 68, 256, ""},
        {"ima4 stereo with a stray block", ima4.get(), 2, 102, 256, ""},
        {"ima4 not whole blocks", ima4.get(), 1, 35, 256, "odd input buffer size"},
        {"ima4 wrong output", ima4.get(), 1, 34, 130, "incorrect output size"},
        {"ima4 no channels", ima4.get(), 0, 34, 128, "bad channel count"},
        {"mace mono", mace.get(), 1, 4, 24, ""},
        {"mace stereo", mace.get(), 2, 8, 48, ""},
        {"mace half a stereo packet", mace.get(), 2, 2, 12, "odd input buffer size"},
        {"mace odd byte", mace.get(), 1, 3, 18, "odd input buffer size"},
        {"mace wrong output", mace.get(), 1, 4, 22, "incorrect output size"},
        {"mace no channels", mace.get(), 0, 4, 24, "bad channel count"},
        {"ulaw", ulaw.get(), 1, 5, 10, ""},
        {"ulaw wrong output", ulaw.get(), 1, 5, 9, "ulaw: incorrect input/output buffer sizes"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> in(c.inBytes, 0);
        std::vector<uint8_t> out(c.outBytes, 0);
        EXPECT_EQ(ErrorOf([&] { c.codec->Decode(c.channels, in, out); }), c.error) << c.what;
    }
}

TEST(XLaw, KnownCodes)
{
    Mirel::Sound::xlaw ulaw(FOUR_CC("ulaw"));
    Mirel::Sound::xlaw alaw(FOUR_CC("alaw"));
    EXPECT_EQ(Decode(ulaw, 1, {0xFF, 0x7F, 0x00, 0x80, 0xEF}, 10), (std::vector<int16_t>{0, 0, -32124, 32124, 132}));
    EXPECT_EQ(Decode(alaw, 1, {0x55, 0xD5, 0x00, 0x80, 0x2A}, 10), (std::vector<int16_t>{-8, 8, -5504, 5504, -32256}));
}

TEST(XLaw, EncodersRoundTripEveryCode)
{
    for (OSType law : {FOUR_CC("ulaw"), FOUR_CC("alaw")}) {
        Mirel::Sound::xlaw codec(law);
        auto encode = law == FOUR_CC("ulaw") ? AudioEncoders::LinearToULaw : AudioEncoders::LinearToALaw;
        std::vector<uint8_t> codes(256);
        for (int i = 0; i < 256; i++)
            codes[size_t(i)] = uint8_t(i);
        std::vector<int16_t> values = Decode(codec, 1, codes, 512);

        for (int i = 0; i < 256; i++) {
            // Codes with the top bit set are the negated magnitudes.
            EXPECT_EQ(values[size_t(i ^ 0x80)], -values[size_t(i)]) << law << " code " << i;
            uint8_t again = encode(values[size_t(i)]);
            EXPECT_EQ(values[again], values[size_t(i)]) << law << " code " << i;
        }
        // Between two code points the encoder picks one of the two neighbours.
        for (int s = -32768; s <= 32767; s += 7) {
            int16_t decoded = values[encode(int16_t(s))];
            EXPECT_LE(std::abs(decoded - s), 1100) << law << " sample " << s;
        }
    }
}

TEST(IMA4, EncoderRoundTripStaysWithinADPCMError)
{
    const int channels = 2;
    std::vector<int16_t> pcm;
    for (int i = 0; i < 1000; i++) {
        pcm.push_back(int16_t(10000 * std::sin(i * 0.0627)));
        pcm.push_back(int16_t(6000 * std::sin(i * 0.21) + 3000 * std::sin(i * 0.013)));
    }
    std::string encoded = AudioEncoders::EncodeIMA4(pcm, channels);
    const size_t packets = AudioEncoders::IMA4PacketCount(1000);
    ASSERT_EQ(packets, 16u);
    ASSERT_EQ(encoded.size(), packets * 34 * channels);

    std::vector<int16_t> decoded = Decode(Mirel::Sound::IMA4(), channels, AsBytes(encoded), packets * 64 * channels * 2);
    double squareError = 0;
    int worst = 0;
    for (size_t i = 64 * channels; i < pcm.size(); i++) {  // once the step size has adapted
        int error = std::abs(decoded[i] - pcm[i]);
        squareError += double(error) * error;
        worst = std::max(worst, error);
    }
    EXPECT_LT(std::sqrt(squareError / double(pcm.size())), 150.0);
    EXPECT_LT(worst, 600);
    // The padding of the last packet decodes to near silence.
    EXPECT_LT(std::abs(decoded.back()), 2500);
}

TEST(IMA4, HeaderResynchronisesOnlyOnDisagreement)
{
    // Packet 1 drives the predictor up; packet 2's header is within 127 of the running
    // predictor with the same index, so decoding continues from the running state;
    // packet 3's header is far away and resets it.
    std::string packet1 = SoundTest::Be16(0x0000) + std::string(32, '\x77');
    std::vector<int16_t> first = Decode(Mirel::Sound::IMA4(), 1, AsBytes(packet1), 128);
    Mirel::Sound::IMAState state;
    for (int i = 0; i < 64; i++)
        Mirel::Sound::ExpandIMANibble(state, 7);
    ASSERT_EQ(first.back(), state.predictor);

    uint16_t near = uint16_t((state.predictor & ~0x7F) | state.stepIndex);
    std::string packet2 = SoundTest::Be16(near) + std::string(32, '\0');
    std::string packet3 = SoundTest::Be16(0x8000 | 5) + std::string(32, '\0');
    std::vector<int16_t> all = Decode(Mirel::Sound::IMA4(), 1, AsBytes(packet1 + packet2 + packet3), 3 * 128);

    Mirel::Sound::IMAState expected = state;
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(all[size_t(64 + i)], Mirel::Sound::ExpandIMANibble(expected, 0));
    expected = {-32768, 5};
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(all[size_t(128 + i)], Mirel::Sound::ExpandIMANibble(expected, 0));

    std::string badIndex = SoundTest::Be16(89) + std::string(32, '\0');
    EXPECT_EQ(ErrorOf([&] { Decode(Mirel::Sound::IMA4(), 1, AsBytes(badIndex), 128); }), "step_index[chan]>88!");
}

TEST(MACE, ChannelsDecodeIndependently)
{
    // Stereo input is packets of 2 bytes per channel, channel after channel; each
    // channel must decode exactly like the same bytes on their own.
    std::vector<uint8_t> stereo = RandomBytes(400, 7);
    std::vector<uint8_t> left, right;
    for (size_t i = 0; i < stereo.size(); i += 4) {
        left.insert(left.end(), {stereo[i], stereo[i + 1]});
        right.insert(right.end(), {stereo[i + 2], stereo[i + 3]});
    }
    Mirel::Sound::MACE mace;
    std::vector<int16_t> both = Decode(mace, 2, stereo, 2400);
    std::vector<int16_t> l = Decode(mace, 1, left, 1200);
    std::vector<int16_t> r = Decode(mace, 1, right, 1200);
    for (size_t i = 0; i < 600; i++) {
        ASSERT_EQ(both[2 * i], l[i]) << i;
        ASSERT_EQ(both[2 * i + 1], r[i]) << i;
    }
}

TEST(MACE, FirstSamplesByHand)
{
    // Byte 0xFF from silence: codes 7, 3, 7 are the negative mirrors of the smallest
    // magnitudes (-38, -65, -38), accumulating to -38, -98, -123; only the high byte
    // survives, repeated: 0xFFFF. Byte 0x52 (codes 2, 2, 2): +206 from row 0; the level
    // rises to 76, so the 2-bit code 2 takes the mirror of row 4 (-258) and the last
    // code +364 from row 13: samples 206, -77, 297.
    Mirel::Sound::MACE mace;
    EXPECT_EQ(Decode(mace, 1, {0xFF, 0xFF}, 12), (std::vector<int16_t>{-1, -1, -1, -1, -1, -1}));
    std::vector<int16_t> up = Decode(mace, 1, {0x52, 0x00}, 12);
    EXPECT_EQ(up[0], 0x0000);
    EXPECT_EQ(up[1], -1);
    EXPECT_EQ(up[2], 0x0101);
}

TEST(MACE, LoudInputSaturates)
{
    // Runs of the largest positive (0x6B: codes 3, 1, 3) or negative (0x94: 4, 2, 4)
    // codes drive the sum past the 16-bit range, where it is clipped.
    for (auto [byte, extreme] : {std::pair{uint8_t(0x6B), int16_t(0x7F7F)}, std::pair{uint8_t(0x94), int16_t(0x8080)}}) {
        std::vector<int16_t> out = Decode(Mirel::Sound::MACE(), 1, std::vector<uint8_t>(200, byte), 1200);
        EXPECT_NE(std::find(out.begin(), out.end(), extreme), out.end()) << int(byte);
        for (int16_t s : out)
            EXPECT_EQ(uint16_t(s) >> 8, uint16_t(s) & 0xFF);
    }
}
