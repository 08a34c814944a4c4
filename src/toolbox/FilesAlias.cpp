// Alias records: only the version-2 record's target name is used; the target is
// looked up in the folder of the file that holds the alias.
#include "toolbox/Files.h"
#include "toolbox/BigEndianIO.h"
#include "toolbox/MemStream.h"
#include "toolbox/Memory.h"

#include <iostream>

namespace {

constexpr Size kMinAliasSize = 114;  // fixed part up to and including the file name

}  // namespace

OSErr ResolveAlias(const FSSpec* fromFile, Handle alias, FSSpec* target, Boolean* wasChanged)
{
    if (wasChanged)
        *wasChanged = false;
    if (!fromFile || !alias || !*alias || !target)
        return paramErr;

    Size size = GetHandleSize(alias);
    if (size < kMinAliasSize) {
        std::cerr << "unexpected size of alias: " << size << "\n";
        return unimpErr;
    }

    Mirel::memstream stream(*alias, size_t(size));
    Mirel::BigEndianReader reader(stream);
    reader.Skip(4);  // user type
    if (reader.Read<uint16_t>() != uint16_t(size)) {
        std::cerr << "unexpected size field in alias\n";
        return unimpErr;
    }
    if (reader.Read<uint16_t>() != 2) {
        std::cerr << "unexpected alias version number\n";
        return unimpErr;
    }
    uint16_t kind = reader.Read<uint16_t>();
    if (kind > 2) {
        std::cerr << "unsupported alias kind " << kind << "\n";
        return unimpErr;
    }
    reader.Skip(28 + 4 + 2 + 2 + 4);  // volume name, date, signature, drive type, parent ID
    std::string fileName = reader.ReadPascalStringFixed(63);

    // The alias names one file in the folder of the alias file. A name that would
    // walk elsewhere (a colon path, a host separator, the host's "." or "..") or
    // an empty one resolves to nothing rather than to another folder.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(":/") != std::string::npos) {
        *target = FSSpec{};
        target->vRefNum = fromFile->vRefNum;
        target->parID = fromFile->parID;
        return fnfErr;
    }

    return FSMakeFSSpec(fromFile->vRefNum, fromFile->parID, fileName.c_str(), target);
}
