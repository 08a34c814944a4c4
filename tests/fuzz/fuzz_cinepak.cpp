// Cinepak frames: a picture size, then frames decoded one after another into one
// decoder, as the movie player does with a movie's frames.
// Input: width and height (16 bits each, big-endian, kept within 1..640 and 1..480, the
// sizes a movie on this screen has), then frames, each a 16-bit length and its bytes.
#include "FuzzSupport.h"

#include "toolbox/Cinepak.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    if (size < 4)
        return 0;
    const uint32_t width = 1 + (uint32_t(data[0] << 8 | data[1]) % 640);
    const uint32_t height = 1 + (uint32_t(data[2] << 8 | data[3]) % 480);
    size_t at = 4;

    Fuzz::Guarded([&] {
        CinepakDecoder decoder(width, height);
        while (at + 2 <= size) {
            size_t length = size_t(data[at] << 8 | data[at + 1]);
            at += 2;
            if (length > size - at)
                length = size - at;
            // A copy of its own, so that reading past the frame is caught.
            const std::vector<uint8_t> frame(data + at, data + at + length);
            at += length;
            decoder.DecodeFrame(frame.data(), frame.size());
        }
        volatile uint8_t sink = decoder.frame[0];
        sink = uint8_t(sink + decoder.frame[size_t(decoder.stride) * (decoder.height - 1) + decoder.width * 3 - 1]);
    });
    return 0;
}
