/*
 * Creates the metafile record and tears it down, releasing the contents before the lists that lead
 * to them and the record last, and skipping absent images and lists so that a partly loaded
 * metafile can be disposed of too.
 */
#include "toolbox/Q3MetaFile.h"

#include "toolbox/Q3Cookies.h"

TQ3MetaFile* Q3MetaFile_New()
{
    return static_cast<TQ3MetaFile*>(__Q3Alloc(sizeof(TQ3MetaFile), kQ3CookieMetaFile));
}

void Q3MetaFile_Dispose(TQ3MetaFile* metaFile)
{
    __Q3GetCookie(metaFile, kQ3CookieMetaFile);

    for (int i = 0; i < metaFile->numTextures; i++) {
        TQ3Pixmap* pixmap = metaFile->textures[i].pixmap;
        if (!pixmap)
            continue;
        if (pixmap->image)
            __Q3Dispose(pixmap->image, kQ3CookieImage);
        __Q3Dispose(pixmap, kQ3CookiePixmap);
        metaFile->textures[i].pixmap = nullptr;
    }

    for (int i = 0; i < metaFile->numMeshes; i++) {
        Q3TriMeshData_Dispose(metaFile->meshes[i]);
        metaFile->meshes[i] = nullptr;
    }

    // The groups point at meshes already released through the mesh list, so only their pointer
    // arrays go here.
    for (int i = 0; i < metaFile->numTopLevelGroups; i++) {
        if (metaFile->topLevelGroups[i].meshes)
            __Q3Dispose(metaFile->topLevelGroups[i].meshes, kQ3CookieGroupMeshes);
    }

    if (metaFile->textures)
        __Q3Dispose(metaFile->textures, kQ3CookieTextureList);
    if (metaFile->meshes)
        __Q3Dispose(metaFile->meshes, kQ3CookieMeshList);
    if (metaFile->topLevelGroups)
        __Q3Dispose(metaFile->topLevelGroups, kQ3CookieGroupList);
    __Q3Dispose(metaFile, kQ3CookieMetaFile);
}
