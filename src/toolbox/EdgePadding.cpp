/*
 * Spreads the colour of visible texels into neighbouring empty ones, in place, while the filled
 * texels stay transparent. EdgePadding checks the row size and picks texel width and alpha mask
 * from the pixel type and byte order; PadEdges then runs its horizontal and vertical sweeps for
 * eight rounds.
 */
#include "toolbox/Q3Pixmap.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr int kPaddingRounds = 8;

template <typename T>
T LoadTexel(const uint8_t* texel)
{
    T value;
    std::memcpy(&value, texel, sizeof(T));
    return value;
}

template <typename T>
void StoreTexel(uint8_t* texel, T value)
{
    std::memcpy(texel, &value, sizeof(T));
}

// Every sweep reads the neighbour it has not visited yet, so colour moves exactly one
// texel per sweep and a round grows each visible region by one texel on every side.
template <typename T>
void PadEdges(TQ3Pixmap* pixmap, T alphaMask)
{
    if (pixmap->rowBytes % sizeof(T) != 0)
        throw std::runtime_error("EdgePadding: rowBytes is not a multiple of pixel bytesize");

    // Stripping alpha from the copied colour is what keeps a filled texel transparent.
    const T keep = T(~alphaMask);
    const int width = int(pixmap->width);
    const int height = int(pixmap->height);
    const size_t rowBytes = pixmap->rowBytes;
    uint8_t* image = pixmap->image;
    auto at = [&](int x, int y) { return image + size_t(y) * rowBytes + size_t(x) * sizeof(T); };
    auto fillFrom = [&](int x, int y, int fromX, int fromY) {
        // Only a texel that is zero in every bit gets filled; a transparent one that already has
        // colour is left alone. In a row 0 0 A 0, the first sweep gives 0 a A 0 and the second 0 a
        // A a, where a is A without alpha.
        if (LoadTexel<T>(at(x, y)) == 0)
            StoreTexel<T>(at(x, y), T(LoadTexel<T>(at(fromX, fromY)) & keep));
    };

    for (int round = 0; round < kPaddingRounds; round++) {
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width - 1; x++)
                fillFrom(x, y, x + 1, y);
            for (int x = width - 1; x > 0; x--)
                fillFrom(x, y, x - 1, y);
        }
        for (int x = 0; x < width; x++) {
            for (int y = 0; y < height - 1; y++)
                fillFrom(x, y, x, y + 1);
            for (int y = height - 1; y > 0; y--)
                fillFrom(x, y, x, y - 1);
        }
    }
}

}  // namespace

void EdgePadding(TQ3Pixmap* pixmap)
{
    const bool little = pixmap->byteOrder == kQ3EndianLittle;
    // Held in 64 bits so that the row size products below cannot wrap.
    const uint64_t width = pixmap->width;

    switch (pixmap->pixelType) {
    case kQ3PixelTypeARGB32:
        if (pixmap->rowBytes < width * 4)
            throw std::runtime_error("EdgePadding ARGB32: incorrect rowBytes");
        // The mask applies to the texel as loaded in host order, so big-endian data has its alpha
        // byte at the opposite end.
        PadEdges<uint32_t>(pixmap, little ? 0xFF000000u : 0x000000FFu);
        break;
    case kQ3PixelTypeARGB16:
        if (pixmap->rowBytes < width * 2)
            throw std::runtime_error("EdgePadding ARGB16: incorrect rowBytes");
        // The single alpha bit 0x8000 becomes 0x0080 when the two bytes are swapped.
        PadEdges<uint16_t>(pixmap, little ? uint16_t(0x8000) : uint16_t(0x0080));
        break;
    case kQ3PixelTypeRGBA32:
        if (pixmap->rowBytes < width * 4)
            throw std::runtime_error("EdgePadding RGBA32: incorrect rowBytes");
        PadEdges<uint32_t>(pixmap, little ? 0x000000FFu : 0xFF000000u);
        break;
    case 0:
    case 2:
    case 4:
    case 5:
        break;  // no alpha channel: nothing is transparent
    default:
        throw std::runtime_error("EdgePadding: pixel type unsupported");
    }
}
