/*
 * Passes ReadTGA's result, error included, straight on to MakePictureFromDecodedTGA.
 */
#include "images/TGAPicture.h"

PicHandle GetPictureFromTGA(const FSSpec* spec)
{
    Ptr pixels = nullptr;
    TGAHeader header{};
    OSErr err = ReadTGA(spec, &pixels, &header, true);
    return MakePictureFromDecodedTGA(err, pixels, header);
}
