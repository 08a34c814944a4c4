// In-memory pictures for DrawPicture: one relocatable block holding the Picture header
// followed by the ARGB pixels.
#pragma once

#include "toolbox/QuickDraw.h"

// Copies width x height ARGB pixels (rows top first) into a new picture handle.
PicHandle NewPictureFromARGB(int width, int height, const uint8_t* argbPixels);
void DisposePicture(PicHandle picture);
