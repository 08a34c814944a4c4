// The preferences folder: the per-user configuration folder of the host.
#include "toolbox/HostVolume.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Mirel::Files {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config, where the home folder
// comes from $HOME or, when that is unset or empty, from the user database.
fs::path GetPreferencesBasePath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg).lexically_normal();

    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home)
        throw std::runtime_error("FindFolder: cannot find the home folder");
    return (fs::path(home) / ".config").lexically_normal();
}

}  // namespace Mirel::Files

OSErr FindFolder(int16_t vRefNum, OSType folderType, Boolean createFolder, int16_t* foundVRefNum, int32_t* foundDirID)
{
    if (vRefNum != kOnSystemDisk)
        throw std::runtime_error("FindFolder only supports kOnSystemDisk");
    if (folderType != kPreferencesFolderType)
        return fnfErr;

    fs::path path = Mirel::Files::NormalizeHostPath(Mirel::Files::GetPreferencesBasePath());
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    if (exists && !fs::is_directory(path, ec))
        return dupFNErr;
    if (!exists && createFolder) {
        fs::create_directories(path, ec);
        if (ec)
            throw fs::filesystem_error("create_directories", path, ec);
    }

    *foundVRefNum = 0;
    *foundDirID = Mirel::Files::GetHostVolume(0).GetDirectoryID(path);
    return noErr;
}
