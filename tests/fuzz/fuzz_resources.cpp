// Resource forks: the AppleDouble ".rsrc" file opened by FSSpec, then
// every resource of every type fetched with its information, and every string list read.
#include "FuzzSupport.h"

#include "toolbox/Memory.h"
#include "toolbox/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static const std::filesystem::path path = Fuzz::DataFolder() / "Fuzz.rsrc";
    Fuzz::WriteFile(path, data, size);
    const FSSpec spec = Fuzz::SpecOf(Fuzz::DataFolder() / "Fuzz");

    Fuzz::Guarded([&] {
        const int16_t refNum = FSpOpenResFile(&spec, fsRdPerm);
        if (refNum == -1)
            return;
        // Closed however the walk ends, so that no run leaves a file open for the next.
        struct Closer {
            int16_t refNum;
            ~Closer() { Fuzz::Guarded([&] { CloseResFile(refNum); }); }
        } closer{refNum};
        UseResFile(refNum);
        volatile uint8_t sink = 0;
        for (int16_t t = 1; t <= Count1Types(); t++) {
            ResType type = 0;
            Get1IndType(&type, t);
            for (int16_t r = 1; r <= Count1Resources(type); r++) {
                Handle resource = Get1IndResource(type, r);
                if (!resource)
                    continue;
                struct Releaser {
                    Handle resource;
                    ~Releaser() { ReleaseResource(resource); }
                } releaser{resource};
                int16_t id = 0;
                ResType gotType = 0;
                char name[256];
                GetResInfo(resource, &id, &gotType, name);
                const Size bytes = GetHandleSize(resource);
                if (bytes > 0)
                    sink = sink + uint8_t((*resource)[0] + (*resource)[bytes - 1]);
                if (type == FOUR_CC("STR#")) {
                    char text[256];
                    for (int16_t i = 1; i <= 4; i++)
                        GetIndString(text, id, i);
                }
            }
        }
    });
    return 0;
}
