// AIFF and AIFF-C sound files: opened and loaded as the sound effects are, then
// prepared for play (decoded or byte-swapped into the internal form).
#include "FuzzSupport.h"

#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.aiff", data, size);

    int16_t refNum = 0;
    if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr)
        __builtin_trap();
    Handle sound = nullptr;
    Fuzz::Guarded([&] { sound = LoadAudioFileIntoHandle(refNum); });
    FSClose(refNum);
    if (!sound)
        return 0;
    Fuzz::Guarded([&] {
        int32_t headerOffset = 0;
        GetSoundHeaderOffset(sound, &headerOffset);
        PrepareSoundHandle(&sound, &headerOffset);
    });
    DisposeHandle(sound);
    return 0;
}
