// Colon paths resolved relative to a folder. Without an empty component (the step
// up to the parent) a path must name an item inside that folder, whatever its
// components hold.
#include "FuzzSupport.h"

#include <string>

namespace fs = std::filesystem;

namespace {

// Parent steps in a colon path: each empty component, that is each "::".
int ParentSteps(const std::string& name)
{
    int steps = 0;
    for (size_t i = 1; i < name.size(); i++)
        steps += name[i] == ':' && name[i - 1] == ':';
    return steps;
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static const fs::path sandbox = [] {
        const fs::path folder = Fuzz::DataFolder() / "Sandbox";
        fs::create_directories(folder / "Inner");
        Fuzz::WriteFile(folder / "File", std::string("x"));
        Fuzz::WriteFile(Fuzz::DataFolder() / "secret", std::string("y"));
        return folder;
    }();
    // The directory ID of the folder is that of the parent of an item inside it.
    static const int32_t folderID = Fuzz::SpecOf(sandbox / "Inner").parID;

    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.substr(0, std::min(name.find('\0'), size_t(255)));
    // Past the scratch folder (Sandbox, Data, then its root) the steps reach the host's
    // own folders, whose case-insensitive scans (/proc, /usr/lib) test the host rather
    // than the resolver and take seconds each.
    if (name.empty() || ParentSteps(name) > 2)
        return 0;

    Fuzz::Guarded([&] {
        FSSpec spec{};
        const OSErr err = FSMakeFSSpec(0, folderID, name.c_str(), &spec);
        if ((err == noErr || err == fnfErr) && ParentSteps(name) == 0 &&
            !IsInside(Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name), sandbox))
            __builtin_trap();
    });
    return 0;
}
