// Cinepak encoder: per-strip V1 and V4 codebooks trained on the picture's 2 x 2 patches
// (median cut, then k-means), V1 or V4 chosen per 4 x 4 block by error and size, key
// frames and inter frames that skip unchanged blocks and update codebooks selectively.
// Its output decodes with CinepakDecoder (and any Cinepak decoder).
#pragma once

#include "toolbox/Cinepak.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CinepakEncoder {

struct Settings {
    uint32_t keyFrameInterval = 15;  // a key frame every n frames; the first frame is always one
    uint32_t stripHeight = 48;       // rows per strip (a multiple of 4); each strip has its own codebooks
    // Inter frames leave a block as it is while its mean squared error per colour
    // component against the picture stays below this.
    double skipThreshold = 8.0;
    // Squared error (summed over a block's 48 components) one more byte must save: the
    // four V4 indices cost 3 bytes more than one V1 index.
    double bytePenalty = 60.0;
    int iterations = 4;  // k-means passes after the median cut
};

class Encoder {
public:
    Encoder(uint16_t width, uint16_t height, const Settings& settings = {});
    ~Encoder();

    // Encodes one picture of width x height pixels, 3 bytes each (R, G, B), top row
    // first, rows packed. Returns the compressed frame.
    std::string EncodeFrame(const uint8_t* rgb, bool forceKeyFrame = false);

    bool LastFrameWasKey() const { return lastWasKey_; }
    // The picture as a decoder shows it after the last frame (the decoder's buffer).
    const CinepakDecoder& Reconstruction() const { return *decoder_; }

private:
    struct Strip;
    uint16_t width_, height_;
    uint32_t paddedWidth_, paddedHeight_;
    Settings settings_;
    uint64_t frameNumber_ = 0;
    bool lastWasKey_ = false;
    std::vector<std::unique_ptr<Strip>> strips_;
    std::unique_ptr<CinepakDecoder> decoder_;
};

// Peak signal-to-noise ratio in dB of a picture against its source, over all colour
// components of width x height RGB pixels; `stride` is the picture's row length in bytes.
double PSNR(const uint8_t* source, const uint8_t* picture, int32_t stride, uint32_t width, uint32_t height);

}  // namespace CinepakEncoder
