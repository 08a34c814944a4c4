#include "images/TGA.h"

#include <algorithm>
#include <vector>

// The whole file is read into memory and decoded there; run-length data runs to the
// end of the file either way.
OSErr ReadTGA(const FSSpec* spec, Ptr* outPixels, TGAHeader* outHeader, bool convertToARGB)
{
    int16_t refNum = 0;
    OSErr err = FSpOpenDF(spec, fsRdPerm, &refNum);
    if (err != noErr)
        return err;

    int32_t fileLength = 0;
    err = GetEOF(refNum, &fileLength);
    std::vector<uint8_t> bytes;
    if (err == noErr) {
        bytes.resize(size_t(std::max<int32_t>(fileLength, 0)));
        int32_t count = int32_t(bytes.size());
        err = FSRead(refNum, &count, bytes.data());
        bytes.resize(size_t(std::max<int32_t>(count, 0)));
    }
    FSClose(refNum);

    // A file shorter than its header reads short; anything longer is decoded.
    if (err == eofErr && bytes.size() >= kTGAHeaderSize)
        err = noErr;
    if (err != noErr)
        return err;
    return DecodeTGA(bytes.data(), bytes.size(), outPixels, outHeader, convertToARGB);
}
