#include "FuzzSupport.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "skeleton/Skeleton.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Fuzz {
namespace {

int SilentMessageBox(uint32_t, const char*, const char*)
{
    return 0;
}

fs::path& Root()
{
    static fs::path root;
    return root;
}

void RemoveRoot()
{
    std::error_code ec;
    fs::remove_all(Root(), ec);
}

// A fresh folder, in memory when the host offers /dev/shm: every run writes its input
// to a file there.
fs::path MakeScratchFolder()
{
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gorvalix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

bool Setup()
{
    static bool done = false;
    if (done)
        return true;
    done = true;

    Root() = MakeScratchFolder();
    std::atexit(RemoveRoot);
    fs::create_directories(DataFolder() / "Skeletons");
    fs::create_directories(Root() / "config");
    // A fatal alert's clean quit saves the preferences: into the scratch folder.
    setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
    SetMessageBoxFunc(SilentMessageBox);
    // The volume's root is the working directory at start-up; libFuzzer still reads
    // its corpus by relative paths afterwards, so the process goes back at once.
    const fs::path previous = fs::current_path();
    fs::current_path(Root());
    Mirel::Files::Init();
    fs::current_path(previous);
    gDataSpec = SpecOf(DataFolder() / "Skeletons");
    InitDefaultPrefs();
    InitSkeletonManager();
    return true;
}

const fs::path& DataFolder()
{
    static const fs::path data = Root() / "Data";
    return data;
}

fs::path PrefsFolder()
{
    return Root() / "config" / PREFS_FOLDER_NAME;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

FSSpec WriteDataFile(const std::string& name, const uint8_t* data, size_t size)
{
    const fs::path path = DataFolder() / name;
    WriteFile(path, data, size);
    return SpecOf(path);
}

void WritePrefsFile(const char* name, const uint8_t* data, size_t size)
{
    static const bool folderMade = [] {
        FSSpec spec;
        PrefsFileSpec(PREFS_FILE_NAME, &spec);
        return true;
    }();
    (void)folderMade;
    WriteFile(PrefsFolder() / name, data, size);
}

SkeletonWriter::Skeleton SeedSkeleton()
{
    SkeletonWriter::Skeleton s;
    SkeletonWriter::Animation walk{"Walk", {}, {}};
    SkeletonWriter::Animation bite{"Bite", {}, {{0, 1, 0}, {5, 2, 1}, {10, 3, 0}}};
    for (int j = 0; j < 3; j++) {
        const float z = -4.0f * float(j);
        s.joints.push_back({j - 1, {0, 0, z}, "J" + std::to_string(j)});
        s.meshes.push_back(SkeletonWriter::BoxMesh({-1, -1, z - 1}, {1, 1, z + 1}, j));
        SkeletonWriter::Keyframe turned = SkeletonWriter::RestKeyframe(s, j, 20);
        turned.rotation = {0.5f, 0.0f, 0.25f};
        turned.accelerationMode = 1;
        walk.keyframes.push_back({SkeletonWriter::RestKeyframe(s, j, 0), turned});
        bite.keyframes.push_back({SkeletonWriter::RestKeyframe(s, j, 0)});
    }
    s.animations = {walk, bite};
    return s;
}

FSSpec SpecOf(const fs::path& hostPath)
{
    return Mirel::Files::HostPathToFSSpec(hostPath);
}

}  // namespace Fuzz
