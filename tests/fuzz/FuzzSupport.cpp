/*
 * Builds a throwaway folder tree once per process and gives the fuzz targets ways to put bytes
 * into it and sample data to start from. Setup must run first, because the path helpers all derive
 * from the root it stores. A target's bytes then go through WriteFile to disk, and SpecOf turns
 * the host path into the FSSpec the loaders take. The skeleton and terrain builders at the end
 * touch no files.
 */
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

// Empty until Setup assigns it.
fs::path& Root()
{
    static fs::path root;
    return root;
}

void RemoveRoot()
{
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, since an exception that
    // escapes an exit handler terminates the process.
    fs::remove_all(Root(), ec);
}

// A fresh folder, in memory when the host offers /dev/shm: every run writes its input
// to a file there.
fs::path MakeScratchFolder()
{
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gorvalix-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's inside the string's own buffer, so afterwards pattern holds the
    // name of the folder really created.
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
    // Registered once the static path exists, so the handler runs before that path is destroyed.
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
    // Computed on the first call and then fixed, so a call before Setup would keep a bare relative
    // "Data" for the whole process.
    static const fs::path data = Root() / "Data";
    return data;
}

fs::path PrefsFolder()
{
    return Root() / "config" / PREFS_FOLDER_NAME;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size, const std::string& tail)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.write(tail.data(), std::streamsize(tail.size()));
    // One check covers the open and both writes: a stream that failed to open stays failed and
    // ignores the writes.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

FSSpec WriteDataFile(const std::string& name, const uint8_t* data, size_t size, const std::string& tail)
{
    const fs::path path = DataFolder() / name;
    WriteFile(path, data, size, tail);
    return SpecOf(path);
}

void WritePrefsFile(const char* name, const uint8_t* data, size_t size)
{
    // The static's initializer runs once per process. PrefsFileSpec is called for its side effect
    // on the folder, and the spec it fills is dropped.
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
        // The joints lie at z = 0, -4 and -8, each the child of the one before; the first gets
        // parent -1. Each is pushed before RestKeyframe receives s and j, so index j is already
        // present.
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

const std::string& TerrainHeightMaps()
{
    // Slopes and ridges of every height, so that the height queries interpolate real values.
    static const std::string maps = [] {
        constexpr int kMapBytes = TerrainWriter::kHeightMapSize * TerrainWriter::kHeightMapSize;
        std::string bytes(size_t(TerrainWriter::kNumHeightMaps) * kMapBytes, '\0');
        // Byte 100 of map 7 is (7 * 37 + 100 * (1 + 7 % 5)) % 256 = 559 % 256 = 47.
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = char((i / kMapBytes * 37 + i % kMapBytes * (1 + i / kMapBytes % 5)) % 256);
        return bytes;
    }();
    return maps;
}

std::string TerrainInput(const std::string& file, const TerrainWriter::Layout& layout)
{
    const size_t mapsBytes = TerrainHeightMaps().size();
    // Cuts the maps out as one contiguous block starting at heightMapTiles.
    std::string input = file.substr(0, size_t(layout.heightMapTiles)) + file.substr(size_t(layout.heightMapTiles) + mapsBytes);
    // Overwrites four bytes in place, high byte first: 0x00012C00 becomes 00 01 2C 00.
    const auto store32 = [&](size_t at, int64_t value) {
        for (int b = 0; b < 4; b++)
            input[at + size_t(b)] = char(uint32_t(value) >> (24 - 8 * b) & 0xFF);
    };
    // The parts that followed the maps move up by their size; the maps follow the input.
    store32(12, layout.itemList - int64_t(mapsBytes));
    // The maps' offset becomes the shortened input's length, which is where the appended block
    // will begin.
    store32(20, int64_t(input.size()));
    store32(32, layout.attributesStart - int64_t(mapsBytes));
    store32(36, layout.attributesEnd - int64_t(mapsBytes));
    return input;
}

FSSpec SpecOf(const fs::path& hostPath)
{
    return Mirel::Files::HostPathToFSSpec(hostPath);
}

}  // namespace Fuzz
