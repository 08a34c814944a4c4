/*
 * Loads a numbered run of TGA files as the frames of one sprite group, replacing what the group
 * held before. A file that is not found or cannot be read fails a check.
 */
#include "app/Shell.h"
#include "images/ImageChecks.h"
#include "images/Sprites.h"
#include "images/TGA.h"

#include <cstdio>

void LoadSpriteGroup(const char* baseName, int groupNum, int count)
{
    IMAGE_CHECK(groupNum >= 0, "LoadSpriteGroup", 57);
    IMAGE_CHECK(groupNum < MAX_SPRITE_GROUPS, "LoadSpriteGroup", 58);
    // More frames than a group holds would run past the frame table.
    IMAGE_CHECK(count <= MAX_SPRITE_FRAMES, "LoadSpriteGroup", __LINE__);

    if (gNumFrames[groupNum] > 0)
        DisposeSpriteGroup(groupNum);

    for (int i = 0; i < count; i++) {
        char path[256];
        // File numbers start at 1000, so the third frame of a base name ends in 1002.tga.
        std::snprintf(path, sizeof(path), ":sprites:%s%d.tga", baseName, 1000 + i);

        FSSpec spec;
        OSErr err = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec);
        IMAGE_CHECK(noErr == err, "LoadSpriteGroup", 80);

        Ptr pixels = nullptr;
        TGAHeader header{};
        err = ReadTGA(&spec, &pixels, &header, true);
        IMAGE_CHECK(noErr == err, "LoadSpriteGroup", 85);

        // The pixel block now belongs to the sprite group, so it is not disposed of here.
        AddSpriteFrame(groupNum, header.width, header.height, pixels);
    }
}
