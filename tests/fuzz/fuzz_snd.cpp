// 'snd ' resources: the handle's sound header located and described, then the sound
// prepared for play as the Sound Manager does before playing it in place.
#include "FuzzSupport.h"

#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    Handle sound = NewHandle(Size(size));
    if (size > 0)
        std::memcpy(*sound, data, size);
    Fuzz::Guarded([&] {
        int32_t headerOffset = 0;
        if (GetSoundHeaderOffset(sound, &headerOffset) != noErr)
            return;
        SoundInfo info;
        GetSoundInfoFromHandle(sound, &info);
        PrepareSoundHandle(&sound, &headerOffset);
    });
    DisposeHandle(sound);
    return 0;
}
