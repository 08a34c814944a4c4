// Whole-file replacement that never leaves a half-written file behind: write a
// temporary file next to the target, flush it to disk, then rename it over the target.
#include "toolbox/HostVolume.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Mirel::Files {

fs::path GetAtomicTempPath(const fs::path& target)
{
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(getpid());
    return temp;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Makes the rename itself durable; failure here does not undo the replacement.
void SyncFolder(const fs::path& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace
}  // namespace Mirel::Files

OSErr FSpWriteFileAtomically(const FSSpec* spec, const void* data, int32_t size)
{
    using namespace Mirel::Files;
    if (!spec || size < 0 || (!data && size > 0))
        return paramErr;
    if (!GetVolume(spec->vRefNum))
        return nsvErr;

    fs::path target = GetHostPath(spec->vRefNum, spec->parID, spec->name);
    fs::path temp = GetAtomicTempPath(target);

    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return ioErr;  // nothing was created, so there is nothing to remove

    bool ok = WriteAll(fd, static_cast<const char*>(data), size_t(size));
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return ioErr;
    }
    SyncFolder(target.parent_path());
    return noErr;
}
