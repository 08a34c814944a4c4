// Our encoder through our decoder: quality, skipped blocks, key frames and sizes.
#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace MovieTest;

namespace {

// The decoder's stride is passed apart from its width because rows in its buffer may be longer
// than the picture; only width x height pixels are compared.
double DecodedPSNR(const CinepakDecoder& decoder, const std::vector<uint8_t>& source)
{
    return CinepakEncoder::PSNR(source.data(), decoder.frame.get(), decoder.stride, decoder.width, decoder.height);
}

}  // namespace

TEST(CinepakEncoder, ViewerQualityAt320x240)
{
    // One encoder and one decoder live through all the frames: a frame may skip blocks and rely on
    // the previous picture, so every frame must be decoded, in order.
    CinepakEncoder::Encoder encoder(320, 240);
    CinepakDecoder decoder(320, 240);
    double worst = 1e9, sum = 0;
    size_t bytes = 0;
    const int frames = 30;
    for (int i = 0; i < frames; i++) {
        std::vector<uint8_t> picture = DrawScene(i, 320, 240);
        std::string frame = encoder.EncodeFrame(picture.data());
        bytes += frame.size();
        decoder.DecodeFrame(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
        double psnr = DecodedPSNR(decoder, picture);
        worst = std::min(worst, psnr);
        sum += psnr;
        // The encoder's own picture is the decoder's, exactly.
        ASSERT_EQ(0, std::memcmp(decoder.frame.get(), encoder.Reconstruction().frame.get(), size_t(320) * 240 * 3));
    }
    // The rate is the mean frame size times 15: 300000 bytes over 30 frames would be 10000 * 15 /
    // 1000 = 150 kB/s.
    std::printf("320x240 drawn scene: mean PSNR %.2f dB, worst %.2f dB, %zu bytes for %d frames (%.0f kB/s at 15 fps)\n",
                sum / frames, worst, bytes, frames, double(bytes) / frames * 15 / 1000);
    // The limit applies to the worst frame, so a good mean cannot hide a single bad picture.
    EXPECT_GE(worst, 28.5);
}

TEST(CinepakEncoder, KeyFramesByIntervalAndUnchangedPicturesCostAlmostNothing)
{
    CinepakEncoder::Settings settings;
    settings.keyFrameInterval = 4;
    CinepakEncoder::Encoder encoder(64, 48, settings);
    std::vector<uint8_t> picture = DrawScene(3, 64, 48);
    std::vector<size_t> sizes;
    for (int i = 0; i < 6; i++) {
        sizes.push_back(encoder.EncodeFrame(picture.data()).size());
        // With an interval of 4, frames 0 and 4 are key frames.
        EXPECT_EQ(encoder.LastFrameWasKey(), i % 4 == 0) << i;
    }
    // A repeated picture: only the skip flags (one word per 32 blocks) and headers.
    EXPECT_LT(sizes[1], 80u);
    EXPECT_GT(sizes[0], 10 * sizes[1]);
    // This is frame 6, which the interval would not make a key frame (6 % 4 = 2), so only the
    // argument can.
    encoder.EncodeFrame(picture.data(), true);
    EXPECT_TRUE(encoder.LastFrameWasKey());
}

TEST(CinepakEncoder, OddSizesKeepTheirEdges)
{
    // Each size has a side that is not a multiple of the 4-pixel block, down to a picture smaller
    // than one block.
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{37, 21}, {5, 6}, {1, 1}, {130, 7}}) {
        CinepakEncoder::Encoder encoder(w, h);
        CinepakDecoder decoder(w, h);
        for (int i = 0; i < 3; i++) {
            std::vector<uint8_t> picture = DrawScene(i * 5, w, h);
            std::string frame = encoder.EncodeFrame(picture.data());
            decoder.DecodeFrame(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
            EXPECT_GE(DecodedPSNR(decoder, picture), 24.0) << w << "x" << h << " frame " << i;
        }
    }
}

TEST(CinepakEncoder, FlatGreyPicturesUseGreyCodebooks)
{
    CinepakEncoder::Encoder encoder(16, 16);
    std::vector<uint8_t> picture(16 * 16 * 3);
    // i / 3 is the pixel number and % 16 its column, so each row climbs from 0 to 240 in steps of
    // 16.
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = uint8_t((i / 3 % 16) * 16);  // grey ramp, R = G = B
    std::string frame = encoder.EncodeFrame(picture.data());
    // Strip header at 10, first chunk at 22.
    EXPECT_EQ(uint8_t(frame[22]), 0x24);
    CinepakDecoder decoder(16, 16);
    decoder.DecodeFrame(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    EXPECT_GE(DecodedPSNR(decoder, picture), 35.0);
}
