// File Manager: classic file specifications and fork calls over the host file system.
// One volume (0) whose directories are host folders; colon paths are resolved
// component by component, case-insensitively; a file's resource fork is the
// AppleDouble file of the same name with ".rsrc" appended.
#pragma once

#include "toolbox/MacTypes.h"

#include <filesystem>
#include <iosfwd>

struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    char name[256];  // NUL-terminated UTF-8, at most 255 bytes
};

enum : uint8_t {
    fsCurPerm = 0,
    fsRdPerm = 1,
    fsWrPerm = 2,
    fsRdWrPerm = 3,
};

enum : int16_t {
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3,
};

constexpr int16_t kOnSystemDisk = -32768;
constexpr OSType kPreferencesFolderType = FOUR_CC("pref");

// A component that is "." or ".." or holds a "/" gives bdNamErr and an FSSpec of
// no item (empty name) in the folder dirID.
OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const char* fileName, FSSpec* spec);
OSErr FindFolder(int16_t vRefNum, OSType folderType, Boolean createFolder, int16_t* foundVRefNum, int32_t* foundDirID);
OSErr DirCreate(int16_t vRefNum, int32_t parentDirID, const char* directoryName, int32_t* createdDirID);
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag);
OSErr FSpDelete(const FSSpec* spec);
OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum);
OSErr FSpOpenRF(const FSSpec* spec, int8_t permission, int16_t* refNum);
OSErr ResolveAlias(const FSSpec* fromFile, Handle alias, FSSpec* target, Boolean* wasChanged);

OSErr FSRead(int16_t refNum, int32_t* count, void* buffer);
OSErr FSWrite(int16_t refNum, const int32_t* count, const void* data);
OSErr GetEOF(int16_t refNum, int32_t* logEOF);
OSErr GetFPos(int16_t refNum, int32_t* filePos);
OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOffset);
OSErr FSClose(int16_t refNum);

// Replaces the file named by spec with the given bytes so that a reader always finds
// either the old or the new file: the data go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target.
OSErr FSpWriteFileAtomically(const FSSpec* spec, const void* data, int32_t size);

namespace Mirel::Files {

// Creates the host volume (directory 0 = the working directory) and reserves file
// reference number 0. Part of the toolbox start-up.
void Init();

const FSSpec& GetForkSpec(int16_t refNum);
std::iostream& GetForkStream(int16_t refNum);

// Host path of an item, and the FSSpec that names a host path.
std::filesystem::path GetHostPath(int16_t vRefNum, int32_t dirID, const char* name);
FSSpec HostPathToFSSpec(const std::filesystem::path& hostPath);

// Host path of the file whose fork was opened last: the file being read when a
// reader fails, for the error report.
const std::filesystem::path& LastOpenedFile();

}  // namespace Mirel::Files
