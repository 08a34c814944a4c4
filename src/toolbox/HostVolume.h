// Volumes and open forks behind the File Manager calls, and access to the
// process-wide volume and reference-number tables.
#pragma once

#include "toolbox/Files.h"
#include "toolbox/IdTable.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Mirel::Files {

enum : int32_t {
    kDataFork = 0,
    kResourceFork = 1,
};

class ForkHandle {
public:
    ForkHandle(int32_t type, uint8_t perm, const FSSpec& fromSpec) : forkType(type), permission(perm), spec(fromSpec) {}
    virtual std::iostream& GetStream() = 0;
    virtual ~ForkHandle() = default;

    int32_t forkType;
    uint8_t permission;
    FSSpec spec;
};

// A fork backed by a host file opened in raw byte mode; closed on destruction.
class HostForkHandle final : public ForkHandle {
public:
    HostForkHandle(int32_t type, uint8_t perm, const FSSpec& fromSpec, const std::filesystem::path& path,
                   std::ios::openmode mode);
    std::iostream& GetStream() override { return stream_; }

private:
    std::fstream stream_;
};

class Volume {
public:
    virtual ~Volume() = default;
    virtual OSErr FSMakeFSSpec(int32_t dirID, const std::string& name, FSSpec* spec) = 0;
    virtual OSErr OpenFork(const FSSpec* spec, int32_t forkType, uint8_t permission,
                           std::unique_ptr<ForkHandle>& slot) = 0;
    virtual OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag) = 0;
    virtual OSErr FSpDelete(const FSSpec* spec) = 0;
    virtual OSErr DirCreate(int32_t parentDirID, const std::string& name, int32_t* createdDirID) = 0;
};

// A volume whose directories are host folders; a directory ID indexes directoryPaths.
class HostVolume final : public Volume {
public:
    HostVolume(int16_t id, const std::filesystem::path& rootDirectory);

    OSErr FSMakeFSSpec(int32_t dirID, const std::string& name, FSSpec* spec) override;
    OSErr OpenFork(const FSSpec* spec, int32_t forkType, uint8_t permission,
                   std::unique_ptr<ForkHandle>& slot) override;
    OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag) override;
    OSErr FSpDelete(const FSSpec* spec) override;
    OSErr DirCreate(int32_t parentDirID, const std::string& name, int32_t* createdDirID) override;

    // The ID of a folder, registered on first use; the same folder always gets the same ID.
    int32_t GetDirectoryID(const std::filesystem::path& hostPath);
    // dirID's folder joined with name taken as one plain file name.
    std::filesystem::path GetHostPath(int32_t dirID, const std::string& name) const;
    FSSpec ToFSSpec(const std::filesystem::path& hostPath);

    int16_t volumeID;
    std::vector<std::filesystem::path> directoryPaths;

private:
    // directoryPaths' index by path: every colon path naming a folder, even one that does
    // not exist, registers it, so a search along the list made each new one slower.
    std::unordered_map<std::filesystem::path::string_type, int32_t> directoryIDs;
};

// Resolves one colon-path component inside folder, case-insensitively, and moves
// folder to the item. Returns whether the item exists.
bool ResolveComponent(std::filesystem::path& folder, const std::string& component, bool foldersOnly);

// Lexically normalised path without a trailing separator.
std::filesystem::path NormalizeHostPath(const std::filesystem::path& path);
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path Utf8ToPath(const std::string& text);

bool IsInitialized();
// The volume with that reference number, or null.
Volume* GetVolume(int16_t vRefNum);
HostVolume& GetHostVolume(int16_t vRefNum = 0);

IdTable<ForkHandle>& GetOpenForks();
// Whether refNum is allocated and holds an open fork.
bool IsForkOpen(int16_t refNum);

// The per-user folder that holds preferences folders.
std::filesystem::path GetPreferencesBasePath();

// The temporary file FSpWriteFileAtomically writes before renaming it over target.
std::filesystem::path GetAtomicTempPath(const std::filesystem::path& target);

}  // namespace Mirel::Files
