/*
 * Builds a picture as one Memory Manager block, so disposing the handle releases header and pixels
 * together.
 */
#include "toolbox/Picture.h"

#include "toolbox/Memory.h"

#include <cstring>
#include <limits>
#include <stdexcept>

static_assert(sizeof(Picture) % alignof(uint32_t) == 0, "pixels follow the header");

PicHandle NewPictureFromARGB(int width, int height, const uint8_t* argbPixels)
{
    // picFrame stores its edges as int16_t, so larger sizes would be cut.
    if (width < 0 || height < 0 || width > std::numeric_limits<int16_t>::max() ||
        height > std::numeric_limits<int16_t>::max())
        throw std::invalid_argument("NewPictureFromARGB: bad picture size");
    // Sizes within those limits can still reach 32767 * 32767 * 4 = 4294705156 bytes, more than a
    // Size holds, hence the 64-bit product and the second check.
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 4;
    if (pixelBytes > uint64_t(std::numeric_limits<Size>::max()) - sizeof(Picture))
        throw std::length_error("NewPictureFromARGB: picture too large");

    Handle h = NewHandle(Size(pixelBytes + sizeof(Picture)));
    auto* pic = reinterpret_cast<Picture*>(*h);
    pic->picSize = -1;
    pic->picFrame = Rect{0, 0, int16_t(height), int16_t(width)};
    // Points into this same block, so it must not be freed separately.
    pic->pixels = reinterpret_cast<uint8_t*>(*h) + sizeof(Picture);
    if (pixelBytes)
        std::memcpy(pic->pixels, argbPixels, size_t(pixelBytes));
    return reinterpret_cast<PicHandle>(h);
}

void DisposePicture(PicHandle picture)
{
    DisposeHandle(reinterpret_cast<Handle>(picture));
}
