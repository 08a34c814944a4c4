// The preferences file: loaded over the defaults as at start-up, then read by the
// fields' readers that run before any screen: window creation asks for the
// multisampling of the antialiasing level.
#include "FuzzSupport.h"

#include "app/Boot.h"
#include "frontend/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    Fuzz::WritePrefsFile(PREFS_FILE_NAME, data, size);

    Fuzz::Guarded([&] {
        InitDefaultPrefs();
        PrefsType prefs = gGamePrefs;
        if (LoadPrefs(&prefs) != noErr)
            return;
        const int samples = GetMultisampleCount(prefs.antialiasingLevel);
        if (samples != 0 && samples != 2 && samples != 4 && samples != 8)
            __builtin_trap();
    });
    return 0;
}
