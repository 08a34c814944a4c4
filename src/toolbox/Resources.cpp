// The list of open resource files, the current file and the resource chain.
#include "toolbox/Resources.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/HostVolume.h"
#include "toolbox/MemStream.h"
#include "toolbox/Memory.h"
#include "toolbox/ResourcesMap.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

using Mirel::Resources::OpenResourceFile;
using Mirel::Resources::ResourceEntry;

namespace {

struct ResourceManagerState {
    // Held by pointer so that entries, which fetched handles point at, never move.
    std::vector<std::unique_ptr<OpenResourceFile>> resourceFiles;
    // Index in resourceFiles of the file where lookups start; -1 while no resource file is open.
    int curResFileIndex = -1;
    // Result of the last call that sets it, handed out by ResError. CurResFile, Count1Types and
    // Get1IndType leave it as it was.
    OSErr resError = noErr;
};

// The function-local static is built on first use, so a call made during static initialisation
// elsewhere still finds it constructed.
ResourceManagerState& State()
{
    static ResourceManagerState state;
    return state;
}

OpenResourceFile* CurrentFile()
{
    ResourceManagerState& state = State();
    // The sign is tested before the cast, because -1 converted to size_t would be a huge index.
    if (state.curResFileIndex < 0 || size_t(state.curResFileIndex) >= state.resourceFiles.size())
        return nullptr;
    return state.resourceFiles[size_t(state.curResFileIndex)].get();
}

// The result points into a map node, which stays in place while other entries are added and is
// destroyed with its file.
const ResourceEntry* FindEntry(const OpenResourceFile& file, ResType type, int16_t id)
{
    auto typeIt = file.types.find(type);
    if (typeIt == file.types.end())
        return nullptr;
    auto idIt = typeIt->second.find(id);
    return idIt == typeIt->second.end() ? nullptr : &idIt->second;
}

// Allocates the block, reads the data straight into it and sets the link last, so a handle carries
// a resourceLink only once it is filled. Each call makes a new handle: two fetches of one resource
// do not share their bytes.
Handle FetchEntry(const ResourceEntry& entry)
{
    Handle handle = NewHandle(Size(entry.size));
    try {
        std::iostream& stream = Mirel::Files::GetForkStream(entry.forkRefNum);
        // Fetches from one fork share its stream, and an end-of-file or failure flag left by an
        // earlier read would make the seek and read below fail.
        stream.clear();
        Mirel::BigEndianReader reader(stream);
        reader.Goto(entry.dataOffset);
        reader.Read(*handle, entry.size);
    } catch (...) {
        DisposeHandle(handle);
        throw;
    }
    Mirel::Memory::GetHandleHeader(handle)->resourceLink = const_cast<ResourceEntry*>(&entry);
    return handle;
}

// Common checks of UseResFile and CloseResFile on the refNum they are given.
void CheckResFileRefNum(int16_t refNum, const char* caller, const char* systemFileMessage)
{
    if (refNum == 0)
        throw std::runtime_error(std::string(caller) + ": " + systemFileMessage);
    if (refNum < 0)
        throw std::runtime_error(std::string(caller) + ": Illegal refNum");
    if (!Mirel::Files::IsForkOpen(refNum))
        throw std::runtime_error(std::string(caller) + ": Resource stream not open");
}

}  // namespace

// A fork that cannot be opened gives -1 with the reason in ResError, while a bad map throws. In
// both cases the list and the current file stay as they were.
int16_t FSpOpenResFile(const FSSpec* spec, int8_t permission)
{
    ResourceManagerState& state = State();
    int16_t refNum = -1;
    state.resError = FSpOpenRF(spec, permission, &refNum);
    if (state.resError != noErr)
        return -1;

    auto file = std::make_unique<OpenResourceFile>(OpenResourceFile{refNum, {}});
    try {
        Mirel::Resources::ReadResourceMap(Mirel::Files::GetForkStream(refNum), *file);
    } catch (...) {
        // A corrupt map must not leave its fork open and a half-read file in the list:
        // every refused file would keep a reference number until none were left.
        Mirel::Files::GetOpenForks().Release(refNum);
        throw;
    }
    // Only a fully parsed file joins the list, and it becomes the current one: the third file
    // opened gets index 2.
    state.resourceFiles.push_back(std::move(file));
    state.curResFileIndex = int(state.resourceFiles.size() - 1);
    return refNum;
}

int16_t OpenResFile(const char* fileName)
{
    FSSpec spec;
    FSMakeFSSpec(0, 0, fileName, &spec);
    return FSpOpenResFile(&spec, fsRdPerm);
}

void UseResFile(int16_t refNum)
{
    ResourceManagerState& state = State();
    // Set in advance so that ResError reports unimpErr if the check throws; a match in the loop
    // replaces it with noErr.
    state.resError = unimpErr;
    CheckResFileRefNum(refNum, "UseResFile", "Using the System file's resource fork is not implemented.");

    for (size_t i = 0; i < state.resourceFiles.size(); i++) {
        if (state.resourceFiles[i]->refNum == refNum) {
            state.resError = noErr;
            state.curResFileIndex = int(i);
            return;
        }
    }
    std::cerr << "no RF open with refNum " << rfNumErr << "\n";
    state.resError = rfNumErr;
}

void CloseResFile(int16_t refNum)
{
    ResourceManagerState& state = State();
    CheckResFileRefNum(refNum, "CloseResFile", "Closing the System file's resource fork is not implemented.");

    Mirel::Files::GetOpenForks().Release(refNum);
    std::erase_if(state.resourceFiles, [refNum](const auto& file) { return file->refNum == refNum; });
    // With three files open and the last one current, closing it clamps index 2 to 1. When the
    // list becomes empty the result is -1, which CurrentFile takes as no file.
    state.curResFileIndex = std::min(state.curResFileIndex, int(state.resourceFiles.size()) - 1);
}

int16_t CurResFile()
{
    OpenResourceFile* file = CurrentFile();
    return file ? file->refNum : -1;
}

OSErr ResError()
{
    return State().resError;
}

// Searches from the current file down to the first one opened, so a later file overrides an
// earlier one with the same type and id. With files A, B and C opened in that order and B made
// current, B and then A are searched, but not C.
Handle GetResource(ResType type, int16_t id)
{
    ResourceManagerState& state = State();
    state.resError = noErr;
    int last = std::min(state.curResFileIndex, int(state.resourceFiles.size()) - 1);
    for (int i = last; i >= 0; i--) {
        if (const ResourceEntry* entry = FindEntry(*state.resourceFiles[size_t(i)], type, id))
            return FetchEntry(*entry);
    }
    state.resError = resNotFound;
    return nullptr;
}

Handle Get1IndResource(ResType type, int16_t index)
{
    ResourceManagerState& state = State();
    state.resError = noErr;
    OpenResourceFile* file = CurrentFile();
    if (!file) {
        state.resError = resNotFound;
        return nullptr;
    }
    const auto& ids = file->types.at(type);
    if (index < 1 || size_t(index) > ids.size()) {
        state.resError = resNotFound;
        return nullptr;
    }
    // The map keeps ids in ascending order, whatever their order in the fork: for ids 300, 128 and
    // 200, index 2 yields 200.
    auto it = ids.begin();
    std::advance(it, index - 1);
    // The search starts at the current file, which is known to hold this id, so an older file's
    // entry cannot be returned instead.
    return GetResource(type, it->first);
}

int16_t Count1Resources(ResType type)
{
    State().resError = noErr;
    OpenResourceFile* file = CurrentFile();
    if (!file)
        return 0;
    auto it = file->types.find(type);
    return it == file->types.end() ? 0 : int16_t(it->second.size());
}

int16_t Count1Types()
{
    OpenResourceFile* file = CurrentFile();
    return file ? int16_t(file->types.size()) : 0;
}

void Get1IndType(ResType* type, int16_t index)
{
    *type = 0;
    OpenResourceFile* file = CurrentFile();
    // An index outside 1 to the number of types leaves the zero stored above, which is how a
    // caller sees the end of an enumeration. ResError is not changed.
    if (!file || index < 1 || size_t(index) > file->types.size())
        return;
    auto it = file->types.begin();
    std::advance(it, index - 1);
    *type = it->first;
}

void GetResInfo(Handle resource, int16_t* id, ResType* type, char* name)
{
    State().resError = noErr;
    Mirel::Memory::MemBlockHeader* header = Mirel::Memory::GetHandleHeader(resource);
    // A handle that did not come from FetchEntry, or was detached since, has no link; the outputs
    // are then left untouched.
    if (!header || !header->resourceLink) {
        State().resError = resNotFound;
        return;
    }
    const ResourceEntry& entry = *header->resourceLink;
    if (id)
        *id = entry.id;
    if (type)
        *type = entry.type;
    if (name) {
        // At most 255 characters are copied, which leaves room for the terminator in the 256-byte
        // buffer.
        size_t length = std::min<size_t>(entry.name.size(), 255);
        std::memcpy(name, entry.name.data(), length);
        name[length] = '\0';
    }
}

void DetachResource(Handle resource)
{
    State().resError = noErr;
    Mirel::Memory::MemBlockHeader* header = Mirel::Memory::GetHandleHeader(resource);
    if (!header || !header->resourceLink) {
        State().resError = resNotFound;
        return;
    }
    // The block and its data stay allocated; only the tie to the entry is cut, so GetResInfo then
    // reports resNotFound for this handle.
    header->resourceLink = nullptr;
}

void ReleaseResource(Handle resource)
{
    DisposeHandle(resource);
}

void GetIndString(char* buffer, int16_t listID, int16_t index)
{
    buffer[0] = '\0';
    Handle list = GetResource(FOUR_CC("STR#"), listID);
    if (!list)
        return;

    // The handle goes back whether or not the list turns out to be truncated.
    std::unique_ptr<char*, void (*)(Handle)> release(list, ReleaseResource);
    // The stream reads the handle's memory in place. It is declared after the releasing pointer
    // and therefore destroyed before the memory is freed.
    Mirel::memstream stream(*list, size_t(GetHandleSize(list)));
    Mirel::BigEndianReader reader(stream);
    uint16_t count = reader.Read<uint16_t>();
    if (count < index)
        return;
    // Each string is a length byte followed by its text, so reaching string 3 means reading two
    // lengths and skipping that many bytes after each.
    for (int i = 0; i < index - 1; i++)
        reader.Skip(reader.Read<uint8_t>());
    uint8_t length = reader.Read<uint8_t>();
    // A byte length is at most 255, so the text and its terminator fit. Reading into a local array
    // first keeps buffer an empty string if the read throws.
    char text[256];
    reader.Read(text, length);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
