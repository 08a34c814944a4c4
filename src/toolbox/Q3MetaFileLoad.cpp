// Loading a 3DMF file by file specification. Kept apart from the parser so programs
// that only parse memory need not link the File Manager.
#include "toolbox/Files.h"
#include "toolbox/Q3MetaFile.h"

TQ3MetaFile* Q3MetaFile_Load3DMF(const FSSpec* spec)
{
    int16_t refNum = 0;
    if (FSpOpenDF(spec, fsRdPerm, &refNum) != noErr)
        return nullptr;

    TQ3MetaFile* metaFile;
    try {
        metaFile = Q3MetaFile_Load3DMF(Mirel::Files::GetForkStream(refNum));
    } catch (...) {
        FSClose(refNum);
        throw;
    }
    FSClose(refNum);
    return metaFile;
}
