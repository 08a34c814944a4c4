/*
 * Maps directory IDs and colon paths onto host folders, and creates, opens and deletes the files
 * in them. A directory ID is an index into directoryPaths and directoryIDs is the reverse lookup,
 * so both must grow together and entries must keep their places. FSMakeFSSpec walks a colon path
 * through ResolveComponent and packs the result as a parent ID plus a name. The other calls turn
 * that pair back into a path with GetHostPath, which does no case matching, so they rely on the
 * name already having its on-disk spelling.
 */
#include "toolbox/HostVolume.h"

#include "toolbox/BigEndianIO.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Mirel::Files {
namespace {

constexpr uint64_t kAppleDoubleMagicAndVersion = 0x0005160700020000ULL;
constexpr uint32_t kAppleDoubleResourceForkEntry = 2;

// A missing path is a plain false; failures such as a denied permission throw, so they are not
// mistaken for absence.
bool Exists(const fs::path& path, const char* operation)
{
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    if (ec)
        throw fs::filesystem_error(operation, path, ec);
    return exists;
}

// Bytes outside a to z pass unchanged, which keeps UTF-8 sequences intact but leaves accented
// letters case-sensitive.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// A component that the host would read as more than one name in its folder: a host
// separator, or the host's own "." and "..".
bool IsHostPathSyntax(const std::string& component)
{
    return component == "." || component == ".." || component.find('/') != std::string::npos;
}

void CopyName(char (&destination)[256], const std::string& name)
{
    size_t length = std::min<size_t>(name.size(), 255);
    std::memcpy(destination, name.data(), length);
    destination[length] = '\0';
}

// Positions a freshly opened ".rsrc" stream at the first byte of its resource fork.
void SeekToAppleDoubleResourceFork(std::istream& stream)
{
    BigEndianReader reader(stream);
    if (reader.Read<uint64_t>() != kAppleDoubleMagicAndVersion)
        throw std::runtime_error("No ADF magic");
    // The entry count is at byte 24, after the 8 bytes just read and these 16; the 12-byte entries
    // follow it.
    reader.Skip(16);
    uint16_t entryCount = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < entryCount; i++) {
        uint32_t entryID = reader.Read<uint32_t>();
        uint32_t offset = reader.Read<uint32_t>();
        reader.Read<uint32_t>();  // length: the fork runs to the end of the file
        if (entryID == kAppleDoubleResourceForkEntry) {
            reader.Goto(offset);
            return;
        }
    }
    throw std::runtime_error("Didn't find entry ID=2 in ADF");
}

}  // namespace

fs::path NormalizeHostPath(const fs::path& path)
{
    fs::path normal = path.lexically_normal();
    // "/a/b/" keeps its trailing separator when normalised and has no file name, so its parent
    // "/a/b" is taken; the root "/" has no relative part and stays as it is.
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

std::string PathToUtf8(const fs::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path Utf8ToPath(const std::string& text)
{
    // Going through char8_t makes the path read the bytes as UTF-8 rather than in the host's
    // narrow encoding.
    return fs::path(std::u8string(text.begin(), text.end()));
}

HostForkHandle::HostForkHandle(int32_t type, uint8_t perm, const FSSpec& fromSpec, const fs::path& path,
                               std::ios::openmode mode)
    : ForkHandle(type, perm, fromSpec), stream_(path, mode)
{
}

HostVolume::HostVolume(int16_t id, const fs::path& rootDirectory) : volumeID(id)
{
    directoryPaths.push_back(NormalizeHostPath(rootDirectory));
    directoryIDs.emplace(directoryPaths.back().native(), 0);
}

int32_t HostVolume::GetDirectoryID(const fs::path& hostPath)
{
    std::error_code ec;
    if (fs::exists(hostPath, ec) && !fs::is_directory(hostPath, ec))
        std::cerr << "Warning: GetDirectoryID should only be used on directories! " << hostPath.string() << "\n";

    fs::path normal = NormalizeHostPath(hostPath);
    // emplace leaves a known folder's ID alone. With three folders registered, a new one gets ID
    // 3, and the push_back below must follow to put its path at index 3.
    const auto [entry, added] = directoryIDs.emplace(normal.native(), int32_t(directoryPaths.size()));
    if (added)
        directoryPaths.push_back(normal);
    return entry->second;
}

fs::path HostVolume::GetHostPath(int32_t dirID, const std::string& name) const
{
    if (dirID < 0 || size_t(dirID) >= directoryPaths.size())
        throw std::out_of_range("HostVolume::GetHostPath: directory ID not registered");
    return (directoryPaths[size_t(dirID)] / Utf8ToPath(name)).lexically_normal();
}

FSSpec HostVolume::ToFSSpec(const fs::path& hostPath)
{
    fs::path normal = NormalizeHostPath(hostPath);
    FSSpec spec{};
    spec.vRefNum = volumeID;
    // Registers the parent folder as a side effect: "/data/Game/Map" becomes the ID of
    // "/data/Game" plus the name "Map".
    spec.parID = GetDirectoryID(normal.parent_path());
    CopyName(spec.name, PathToUtf8(normal.filename()));
    return spec;
}

// The exact spelling wins over names that differ in case. When nothing matches, the component is
// appended as given, so the caller still ends up with the path a new item would have.
bool ResolveComponent(fs::path& folder, const std::string& component, bool foldersOnly)
{
    fs::path componentPath = Utf8ToPath(component);
    if (!Exists(folder, "exists")) {
        folder /= componentPath;
        return false;
    }

    fs::path exact = folder / componentPath;
    if (Exists(exact, "exists")) {
        folder = exact;
        return true;
    }

    std::string wanted = UpperAscii(component);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw fs::filesystem_error("directory_iterator::directory_iterator", folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throw fs::filesystem_error("directory_iterator::operator++", folder, ec);
        fs::file_status status = it->status(ec);
        // A link to a missing target, or an entry removed during the scan, is no reason to abandon
        // the search.
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("directory_entry::status", it->path(), ec);
        ec.clear();
        if (foldersOnly && !fs::is_directory(status))
            continue;

        fs::path name = it->path().filename();
        // A lone resource file "map.rsrc" stands for the item "map"; OpenFork adds the suffix
        // again.
        if (fs::is_regular_file(status) && name.extension() == ".rsrc")
            name = name.stem();
        if (UpperAscii(PathToUtf8(name)) == wanted) {
            // Takes the on-disk spelling rather than the requested one, so later opens work on a
            // case-sensitive host.
            folder /= name;
            return true;
        }
    }
    // A failed increment turns the iterator into the end iterator, so its error shows up here,
    // after the loop.
    if (ec)
        throw fs::filesystem_error("directory_iterator::operator++", folder, ec);

    folder /= componentPath;
    return false;
}

OSErr HostVolume::FSMakeFSSpec(int32_t dirID, const std::string& name, FSSpec* spec)
{
    if (dirID < 0 || size_t(dirID) >= directoryPaths.size())
        throw std::runtime_error("HostVolume::FSMakeFSSpec: directory ID not registered.");
    if (name.empty())
        throw std::out_of_range("HostVolume::FSMakeFSSpec: empty name");

    fs::path path = directoryPaths[size_t(dirID)];
    // For the name ":" the loop below never runs, and this value decides the result.
    bool exists = Exists(path, "exists");

    // "Foo:Bar" and ":Foo:Bar" are both relative to dirID. Every component that a
    // colon follows must be a folder; an empty one ("::") steps up to the parent, and
    // a trailing colon leaves the walk at a folder.
    size_t start = name[0] == ':' ? 1 : 0;
    while (start < name.size()) {
        size_t colon = name.find(':', start);
        bool foldersOnly = colon != std::string::npos;
        std::string component = name.substr(start, foldersOnly ? colon - start : std::string::npos);
        if (component.empty()) {
            // parent_path of a path ending in a separator just drops the separator, so that case
            // needs a second call. The name "::" starts at index 1, finds one empty component and
            // goes up one folder.
            if (!path.has_filename())
                path = path.parent_path();
            path = path.parent_path();
        } else if (IsHostPathSyntax(component)) {
            // A data file may carry such a name; resolved on the host it would leave
            // the folder (":../secret"). Like an alias naming one, it names nothing.
            *spec = FSSpec{};
            spec->vRefNum = volumeID;
            spec->parID = dirID;
            return bdNamErr;
        } else {
            exists = ResolveComponent(path, component, foldersOnly);
        }
        if (!foldersOnly)
            break;
        start = colon + 1;
    }

    *spec = ToFSSpec(path.lexically_normal());
    // The spec is filled in even for fnfErr, so it can be passed on to FSpCreate.
    return exists ? noErr : fnfErr;
}

OSErr HostVolume::OpenFork(const FSSpec* spec, int32_t forkType, uint8_t permission,
                           std::unique_ptr<ForkHandle>& slot)
{
    bool read = permission & fsRdPerm;
    bool write = permission & fsWrPerm;
    if (permission == fsCurPerm || (forkType == kResourceFork && write))
        return unimpErr;

    fs::path path = GetHostPath(spec->parID, spec->name);
    if (forkType == kResourceFork)
        path += ".rsrc";

    std::error_code ec;
    // Missing files are refused even for writing; creating one is left to FSpCreate.
    if (!fs::is_regular_file(path, ec))
        return fnfErr;

    std::ios::openmode mode = std::ios::binary;
    if (read)
        mode |= std::ios::in;
    if (write)
        mode |= std::ios::out;  // without "in", opening for output truncates

    auto fork = std::make_unique<HostForkHandle>(forkType, permission, *spec, path, mode);
    std::iostream& stream = fork->GetStream();
    // The slot is filled before the stream is checked, so after ioErr or an exception from the
    // header search it still holds the fork. The stream reference stays valid because only the
    // pointer moves.
    slot = std::move(fork);
    if (!stream.good())
        return ioErr;

    if (forkType == kResourceFork)
        SeekToAppleDoubleResourceFork(stream);
    return noErr;
}

OSErr HostVolume::FSpCreate(const FSSpec* spec, OSType, OSType, int16_t)
{
    std::ofstream file(GetHostPath(spec->parID, spec->name), std::ios::binary | std::ios::trunc);
    // Report a file that could not be created instead of pretending it exists.
    return file.good() ? noErr : ioErr;
}

OSErr HostVolume::FSpDelete(const FSSpec* spec)
{
    fs::path path = GetHostPath(spec->parID, spec->name);
    std::error_code ec;
    // remove reports a missing file as false without an error, which becomes fnfErr below.
    bool removed = fs::remove(path, ec);
    if (ec)
        throw fs::filesystem_error("remove", path, ec);
    return removed ? noErr : fnfErr;
}

OSErr HostVolume::DirCreate(int32_t parentDirID, const std::string& name, int32_t* createdDirID)
{
    // Exceptions, including GetHostPath's for an unregistered parent ID, become ioErr here.
    try {
        fs::path path = GetHostPath(parentDirID, name);
        if (fs::is_directory(path))
            return noErr;
        if (fs::exists(path)) {
            std::cerr << "DirCreate" << ": a file with the same name already exists: " << path.string() << "\n";
            return bdNamErr;
        }
        fs::create_directory(path);
        if (createdDirID)
            *createdDirID = GetDirectoryID(path);
        return noErr;
    } catch (const std::exception& e) {
        std::cerr << "DirCreate" << " threw " << e.what() << "\n";
        return ioErr;
    }
}

}  // namespace Mirel::Files
