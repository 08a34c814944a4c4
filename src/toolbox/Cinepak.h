// Cinepak video decoding into a persistent RGB frame buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

class CinepakException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kCinepakMaxStrips = 32;

// A codebook entry: a 2 x 2 patch of RGB pixels, top row (0, 1) then bottom row (2, 3).
struct CinepakCodebookEntry {
    uint8_t rgb[12];
};

struct CinepakStrip {
    uint8_t id = 0;
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pixels; x2 and y2 exclusive
    CinepakCodebookEntry v4[256] = {};
    CinepakCodebookEntry v1[256] = {};
};

// The colour rule of codebook entries: four lumas and one chroma pair (signed) give a
// 2 x 2 patch: R = Y + 2V, G = Y - U/2 - V (halved toward zero), B = Y + 2U, clamped.
void CinepakPatchToRGB(const uint8_t luma[4], int u, int v, uint8_t rgb[12]);

class CinepakDecoder {
public:
    // Throws CinepakException "couldn't allocate frame" when the buffer cannot be had.
    CinepakDecoder(uint32_t width, uint32_t height);

    // Decodes one compressed frame into `frame`, on top of what the previous frames
    // left there. Throws CinepakException on corrupt data.
    void DecodeFrame(const uint8_t* data, size_t size);

    std::unique_ptr<CinepakStrip[]> strips;  // kCinepakMaxStrips, kept between frames
    uint32_t width;
    uint32_t height;
    uint32_t paddedWidth;   // rounded up to a multiple of 4
    uint32_t paddedHeight;
    std::unique_ptr<uint8_t[]> frame;  // R, G, B per pixel, rows of `stride` bytes
    int32_t stride;

private:
    void DecodeVectors(const CinepakStrip& strip, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint8_t chunkID,
                       const uint8_t* data, size_t size);
};
