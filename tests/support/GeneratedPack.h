// A content pack shared by every suite that reads it. Generating takes seconds and
// ctest runs each test in a process of its own, so the pack is generated once per build
// of the test binary into a folder beside it, with a manifest of what was written, and
// later processes read that folder.
#pragma once

#include "TestSupport.h"
#include "writers/ContentPack.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>

namespace GeneratedPackCache {

// One folder per build of this binary: a rebuilt generator never meets a stale pack.
inline std::filesystem::path Folder()
{
    namespace fs = std::filesystem;
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const auto stamp = uint64_t(fs::last_write_time(exe).time_since_epoch().count()) ^ fs::file_size(exe);
    return exe.parent_path() / ("generated-pack-" + exe.filename().string() + "-" + std::to_string(stamp));
}

inline void WriteManifest(const std::filesystem::path& file, const Content::PackReport& report)
{
    std::ofstream out(file);
    out << report.totalBytes << '\n';
    for (const auto& f : report.files)
        out << f.string() << '\n';
}

inline Content::PackReport ReadManifest(const std::filesystem::path& file)
{
    Content::PackReport report;
    std::ifstream in(file);
    in >> report.totalBytes;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        report.files.emplace_back(line);
    return report;
}

// The cached pack's folder, generated first when missing. Parallel test processes each
// generate into their own folder and rename it into place; the first rename wins.
inline std::filesystem::path Ensure(Content::PackReport& report)
{
    namespace fs = std::filesystem;
    const fs::path folder = Folder();
    if (!fs::exists(folder / "manifest")) {
        const fs::path scratch = folder.string() + ".tmp" + std::to_string(::getpid());
        fs::remove_all(scratch);
        WriteManifest(scratch / "manifest", (fs::create_directories(scratch),
                                             Content::GenerateContentPack(scratch / "Data")));
        std::error_code ec;
        fs::rename(scratch, folder, ec);
        if (ec)
            fs::remove_all(scratch);  // another process got there first
        // Packs of earlier builds of this binary are of no more use.
        const std::string prefix = folder.filename().string().substr(0, folder.filename().string().rfind('-') + 1);
        for (const auto& entry : fs::directory_iterator(folder.parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path() != folder &&
                entry.path().filename().string().find(".tmp") == std::string::npos)
                fs::remove_all(entry.path(), ec);
    }
    report = ReadManifest(folder / "manifest");
    return folder;
}

}  // namespace GeneratedPackCache

struct GeneratedPack {
    struct Folder {
        std::filesystem::path root;
        const std::filesystem::path& Path() const { return root; }
    };
    Content::PackReport report;
    Folder folder{GeneratedPackCache::Ensure(report)};
    std::filesystem::path Data() const { return folder.Path() / "Data"; }
};

inline const GeneratedPack& SharedGeneratedPack()
{
    static const GeneratedPack pack;
    return pack;
}

class GeneratedPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = &SharedGeneratedPack().folder;
        report = &SharedGeneratedPack().report;
    }

    static std::filesystem::path DataPath(const std::string& relative) { return dir->Path() / "Data" / relative; }

    static inline const GeneratedPack::Folder* dir = nullptr;
    static inline const Content::PackReport* report = nullptr;
};
