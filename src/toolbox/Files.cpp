// The volume table, the reference-number table and the classic File Manager calls
// that dispatch to them.
#include "toolbox/HostVolume.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace Mirel::Files {
namespace {

// A volume's index in the vector is its vRefNum, and a fork's id in the table is its refNum. The
// table owns the open forks, so releasing an id destroys its fork.
struct FileSystemState {
    std::vector<std::unique_ptr<Volume>> volumes;
    IdTable<ForkHandle> openForks;
    bool initialized = false;
    fs::path lastOpened;
};

FileSystemState& State()
{
    // Built on first use, so callers do not depend on the initialisation order of other static
    // objects.
    static FileSystemState state;
    return state;
}

// The open fork behind a reference number, or the OSErr that the fork calls report.
OSErr LookUpFork(int16_t refNum, ForkHandle** fork)
{
    IdTable<ForkHandle>& forks = State().openForks;
    // An unallocated number and an allocated but empty slot give different errors; the reserved
    // number 0 is of the second kind.
    if (!forks.IsAllocated(refNum))
        return rfNumErr;
    std::unique_ptr<ForkHandle>& slot = forks.GetItem(refNum);
    if (!slot)
        return fnOpnErr;
    *fork = slot.get();
    return noErr;
}

// Counterpart of LookUpFork for callers that return references and so have no error code to give
// back: an empty slot throws.
ForkHandle& OpenForkItem(int16_t refNum)
{
    std::unique_ptr<ForkHandle>& slot = State().openForks.GetItem(refNum);
    if (!slot)
        throw std::runtime_error("no fork open on refNum " + std::to_string(refNum));
    return *slot;
}

OSErr OpenForkOfType(const FSSpec* spec, int8_t permission, int16_t* refNum, int32_t forkType)
{
    *refNum = -1;
    IdTable<ForkHandle>& forks = State().openForks;
    // Reference numbers are 16-bit, so opening stops once 32767 are in use, the reserved 0
    // included.
    if (forks.Count() > 32766)
        return tmfoErr;
    Volume* volume = GetVolume(spec->vRefNum);
    if (!volume)
        return nsvErr;

    // The number is taken before opening because OpenFork fills the table slot directly. Every
    // failure from here until the fork is open must therefore release it.
    int16_t id = forks.Alloc();
    OSErr err;
    try {
        err = volume->OpenFork(spec, forkType, uint8_t(permission), forks.GetItem(id));
    } catch (...) {
        // A corrupt resource fork throws; give the number back so that the failed
        // attempt does not keep a stream open for the rest of the run.
        forks.Release(id);
        throw;
    }
    if (err != noErr) {
        forks.Release(id);
        return err;
    }
    *refNum = id;
    // The fork is already open at this point, so a failure to work out its host path must not turn
    // into a failed open.
    try {
        State().lastOpened = GetHostPath(spec->vRefNum, spec->parID, spec->name);
        if (forkType == kResourceFork)
            State().lastOpened += ".rsrc";
    } catch (const std::exception&) {
        State().lastOpened.clear();  // only a hint for error reports
    }
    return noErr;
}

// Seeks the fork's stream; the host file position is shared by reading and writing.
std::streamoff SeekFork(std::iostream& stream, std::streamoff offset, std::ios::seekdir dir)
{
    stream.clear();
    // Returns the new offset from the start of the file, or -1 if the seek fails.
    return std::streamoff(stream.rdbuf()->pubseekoff(offset, dir, std::ios::in | std::ios::out));
}

}  // namespace

void Init()
{
    FileSystemState& state = State();
    std::error_code ec;
    fs::path workingDirectory = fs::current_path(ec);
    if (ec)
        throw fs::filesystem_error("current_path()", ec);

    // The current count serves as the reference number, which keeps number and index equal; the
    // first volume becomes 0.
    state.volumes.push_back(std::make_unique<HostVolume>(int16_t(state.volumes.size()), workingDirectory));
    // Takes number 0 without storing a fork in it, so no opened file can receive it. Init must
    // therefore run before the first fork is opened.
    if (state.openForks.Alloc() != 0)
        throw std::logic_error("expecting 0 for system refnum");
    state.initialized = true;
}

bool IsInitialized()
{
    return State().initialized;
}

Volume* GetVolume(int16_t vRefNum)
{
    auto& volumes = State().volumes;
    // Negative numbers, kOnSystemDisk among them, and numbers past the table give null, which the
    // File Manager calls turn into nsvErr.
    if (vRefNum < 0 || size_t(vRefNum) >= volumes.size())
        return nullptr;
    return volumes[size_t(vRefNum)].get();
}

HostVolume& GetHostVolume(int16_t vRefNum)
{
    // Casting a null pointer gives null, so the one test below covers both a missing volume and
    // one of another kind.
    auto* volume = dynamic_cast<HostVolume*>(GetVolume(vRefNum));
    if (!volume)
        throw std::out_of_range("no host volume with reference number " + std::to_string(vRefNum));
    return *volume;
}

IdTable<ForkHandle>& GetOpenForks()
{
    return State().openForks;
}

bool IsForkOpen(int16_t refNum)
{
    IdTable<ForkHandle>& forks = State().openForks;
    // Being allocated is not enough: number 0 is allocated but has no fork.
    return forks.IsAllocated(refNum) && forks.GetItem(refNum) != nullptr;
}

const FSSpec& GetForkSpec(int16_t refNum)
{
    // The reference points into the open fork and must not be used after FSClose.
    return OpenForkItem(refNum).spec;
}

std::iostream& GetForkStream(int16_t refNum)
{
    return OpenForkItem(refNum).GetStream();
}

fs::path GetHostPath(int16_t vRefNum, int32_t dirID, const char* name)
{
    return GetHostVolume(vRefNum).GetHostPath(dirID, name);
}

FSSpec HostPathToFSSpec(const fs::path& hostPath)
{
    // Host paths are always expressed relative to volume 0.
    return GetHostVolume(0).ToFSSpec(hostPath);
}

const fs::path& LastOpenedFile()
{
    return State().lastOpened;
}

}  // namespace Mirel::Files

using namespace Mirel::Files;

OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const char* fileName, FSSpec* spec)
{
    Volume* volume = GetVolume(vRefNum);
    if (!volume)
        return nsvErr;
    // A null name is passed on as an empty one, so the volume never receives a null pointer here.
    return volume->FSMakeFSSpec(dirID, fileName ? fileName : "", spec);
}

OSErr DirCreate(int16_t vRefNum, int32_t parentDirID, const char* directoryName, int32_t* createdDirID)
{
    Volume* volume = GetVolume(vRefNum);
    if (!volume)
        return nsvErr;
    return volume->DirCreate(parentDirID, directoryName ? directoryName : "", createdDirID);
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag)
{
    Volume* volume = GetVolume(spec->vRefNum);
    if (!volume)
        return nsvErr;
    return volume->FSpCreate(spec, creator, fileType, scriptTag);
}

OSErr FSpDelete(const FSSpec* spec)
{
    Volume* volume = GetVolume(spec->vRefNum);
    if (!volume)
        return nsvErr;
    return volume->FSpDelete(spec);
}

OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum)
{
    return OpenForkOfType(spec, permission, refNum, kDataFork);
}

OSErr FSpOpenRF(const FSSpec* spec, int8_t permission, int16_t* refNum)
{
    return OpenForkOfType(spec, permission, refNum, kResourceFork);
}

OSErr FSRead(int16_t refNum, int32_t* count, void* buffer)
{
    // On entry count is the number of bytes wanted, on return the number read. A negative count is
    // refused before the buffer is touched.
    if (!count || *count < 0)
        return paramErr;
    ForkHandle* fork = nullptr;
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    if (!(fork->permission & fsRdPerm))
        return ioErr;

    std::iostream& stream = fork->GetStream();
    // Error flags left by an earlier call would make the read fail at once.
    stream.clear();
    stream.read(static_cast<char*>(buffer), *count);
    *count = int32_t(stream.gcount());
    // Asking for 100 bytes with 60 left stores 60 in count and returns eofErr, with those 60 bytes
    // delivered. Asking for exactly 60 returns noErr, because the stream does not try to read
    // beyond them. Clearing the flags keeps the fork usable.
    if (stream.eof()) {
        stream.clear();
        return eofErr;
    }
    return noErr;
}

OSErr FSWrite(int16_t refNum, const int32_t* count, const void* data)
{
    if (!count || *count < 0)
        return paramErr;
    ForkHandle* fork = nullptr;
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    // A missing write permission has its own error code, whereas FSRead answers a missing read
    // permission with ioErr.
    if (!(fork->permission & fsWrPerm))
        return wrPermErr;

    std::iostream& stream = fork->GetStream();
    stream.clear();
    stream.write(static_cast<const char*>(data), *count);
    // A failed host write (full disk, closed stream) must not look like success.
    if (!stream.good()) {
        stream.clear();
        return ioErr;
    }
    return noErr;
}

OSErr GetEOF(int16_t refNum, int32_t* logEOF)
{
    ForkHandle* fork = nullptr;
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    std::iostream& stream = fork->GetStream();
    // The length is found by seeking to the end, so the position is saved first and restored
    // afterwards; otherwise the caller's next read would start at the end.
    std::streamoff position = SeekFork(stream, 0, std::ios::cur);
    std::streamoff end = SeekFork(stream, 0, std::ios::end);
    SeekFork(stream, position, std::ios::beg);
    *logEOF = int32_t(end);
    return noErr;
}

OSErr GetFPos(int16_t refNum, int32_t* filePos)
{
    ForkHandle* fork = nullptr;
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    *filePos = int32_t(SeekFork(fork->GetStream(), 0, std::ios::cur));
    return noErr;
}

OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOffset)
{
    ForkHandle* fork = nullptr;
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    std::ios::seekdir dir;
    // The offset is signed: fsFromLEOF with -10 lands ten bytes before the end. An unknown mode is
    // treated as a programming error and throws instead of returning a code.
    switch (posMode) {
    case fsFromStart: dir = std::ios::beg; break;
    case fsFromLEOF: dir = std::ios::end; break;
    case fsFromMark: dir = std::ios::cur; break;
    default: throw std::invalid_argument("SetFPos: unsupported posMode");
    }
    SeekFork(fork->GetStream(), posOffset, dir);
    return noErr;
}

OSErr FSClose(int16_t refNum)
{
    ForkHandle* fork = nullptr;
    // This lookup also protects the reserved number 0: its slot is empty, so closing it returns
    // fnOpnErr and the number stays taken.
    if (OSErr err = LookUpFork(refNum, &fork); err != noErr)
        return err;
    GetOpenForks().Release(refNum);  // destroys the fork, closing its host stream
    return noErr;
}
