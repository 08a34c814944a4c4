// Pictures made from TGA images.
#pragma once

#include "images/TGA.h"
#include "toolbox/QuickDraw.h"

// Reads the file as ARGB into a new picture handle; null when ReadTGA fails.
PicHandle GetPictureFromTGA(const FSSpec* spec);
// The same for a TGA file held in memory.
PicHandle GetPictureFromTGAData(const uint8_t* data, size_t size);

// Wraps pixels decoded as ARGB into a picture and releases them; null when err is set.
PicHandle MakePictureFromDecodedTGA(OSErr err, Ptr pixels, const TGAHeader& header);
