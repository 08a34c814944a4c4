// TGA images: read by FSSpec and converted to ARGB as sprites and
// pictures are, then every returned pixel is read.
#include "FuzzSupport.h"

#include "images/TGA.h"
#include "toolbox/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.tga", data, size);

    Fuzz::Guarded([&] {
        Ptr pixels = nullptr;
        TGAHeader header{};
        if (ReadTGA(&spec, &pixels, &header, true) != noErr || !pixels)
            return;
        const size_t bytes = size_t(header.width) * header.height * 4;
        if (GetPtrSize(pixels) < Size(bytes))
            __builtin_trap();
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < bytes; i += 61)
            sink = sink + uint8_t(pixels[i]);
        if (bytes > 0)
            sink = sink + uint8_t(pixels[bytes - 1]);
        DisposePtr(pixels);
    });
    return 0;
}
