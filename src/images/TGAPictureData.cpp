/*
 * Decodes TGA data to ARGB and hands the pixels, with the size from the header, to
 * NewPictureFromARGB.
 */
#include "images/TGAPicture.h"
#include "toolbox/Memory.h"
#include "toolbox/Picture.h"

#include <memory>

namespace {

struct PtrDeleter {
    void operator()(char* p) const { DisposePtr(p); }
};

}  // namespace

PicHandle MakePictureFromDecodedTGA(OSErr err, Ptr pixels, const TGAHeader& header)
{
    if (err != noErr)
        return nullptr;
    // Owns the block from here on, so it is disposed of however the function is left.
    std::unique_ptr<char, PtrDeleter> owned(pixels);
    return NewPictureFromARGB(header.width, header.height, reinterpret_cast<const uint8_t*>(pixels));
}

PicHandle GetPictureFromTGAData(const uint8_t* data, size_t size)
{
    Ptr pixels = nullptr;
    TGAHeader header{};
    OSErr err = DecodeTGA(data, size, &pixels, &header, true);
    return MakePictureFromDecodedTGA(err, pixels, header);
}
