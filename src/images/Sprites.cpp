/*
 * Stores sprite frames in fixed tables, one row per group, and copies them to the screen port.
 * AddSpriteFrame takes over the pixel block and derives a mask from its alpha;
 * DrawSpriteFrameToScreen uses that mask, and DisposeSpriteGroup frees both blocks.
 * InitSpriteManager has to come first, and gNumFrames tells how much of each row is in use.
 */
#include "images/Sprites.h"

#include "images/ImageChecks.h"
#include "toolbox/Memory.h"
#include "toolbox/QuickDraw.h"

#include <cstring>
#include <stdexcept>

int32_t gNumFrames[MAX_SPRITE_GROUPS];
SpriteFrame gSpriteGroupList[MAX_SPRITE_GROUPS][MAX_SPRITE_FRAMES];

void InitSpriteManager()
{
    // Pointers are overwritten without being freed, so groups that are still loaded must be
    // disposed of first.
    for (int g = 0; g < MAX_SPRITE_GROUPS; g++) {
        gNumFrames[g] = 0;
        for (SpriteFrame& f : gSpriteGroupList[g])
            f = SpriteFrame{0, 0, nullptr, nullptr};
    }
}

void AddSpriteFrame(int groupNum, int32_t width, int32_t height, Ptr argbPixels)
{
    if (groupNum < 0 || groupNum >= MAX_SPRITE_GROUPS || gNumFrames[groupNum] >= MAX_SPRITE_FRAMES) {
        DisposePtr(argbPixels);  // the block was handed over
        DoAssert("groupNum is valid and its frame table has room", "AddSpriteFrame", __LINE__);
    }

    // Alpha is reduced to one bit: 0 is transparent, anything else opaque.
    const size_t pixelCount = size_t(width) * size_t(height);
    Ptr mask = NewPtr(Size(pixelCount * 4));
    bool anyTransparent = false;
    auto* pixel = reinterpret_cast<uint8_t*>(argbPixels);
    auto* word = reinterpret_cast<uint8_t*>(mask);
    for (size_t i = 0; i < pixelCount; i++, pixel += 4, word += 4) {
        const bool clear = pixel[0] == 0;
        // The mask has four bytes per pixel, matching the pixel data, so drawing can combine the
        // two byte by byte.
        std::memset(word, clear ? 0xFF : 0x00, 4);
        if (clear) {
            std::memset(pixel, 0, 4);
            anyTransparent = true;
        }
    }
    // A frame without transparent pixels keeps no mask, and the null pointer tells the drawing
    // code to copy whole rows.
    if (!anyTransparent) {
        DisposePtr(mask);
        mask = nullptr;
    }

    gSpriteGroupList[groupNum][gNumFrames[groupNum]] = SpriteFrame{width, height, argbPixels, mask};
    gNumFrames[groupNum]++;
}

void DisposeSpriteGroup(int groupNum)
{
    IMAGE_CHECK(groupNum >= 0 && groupNum < MAX_SPRITE_GROUPS, "DisposeSpriteGroup", __LINE__);
    for (int i = 0; i < gNumFrames[groupNum]; i++) {
        SpriteFrame& f = gSpriteGroupList[groupNum][i];
        if (f.pixels)
            DisposePtr(f.pixels);
        if (f.mask)
            DisposePtr(f.mask);
        // Clearing the entry leaves no pointers to freed blocks behind in the table.
        f = SpriteFrame{0, 0, nullptr, nullptr};
    }
    gNumFrames[groupNum] = 0;
}

void DrawSpriteFrameToScreen(int groupNum, int frame, int x, int y)
{
    // The group is checked too: it indexes the frame tables.
    IMAGE_CHECK(groupNum >= 0 && groupNum < MAX_SPRITE_GROUPS, "DrawSpriteFrameToScreen", __LINE__);
    IMAGE_CHECK(frame >= 0, "DrawSpriteFrameToScreen", 150);
    IMAGE_CHECK(frame < gNumFrames[groupNum], "DrawSpriteFrameToScreen", 151);

    const SpriteFrame& f = gSpriteGroupList[groupNum][frame];
    // The frame must fit on the screen completely; touching the right or bottom edge exactly is
    // still allowed.
    if (x < 0 || x + f.width > kScreenPortWidth || y < 0 || y + f.height > kScreenPortHeight)
        DoFatalAlert("Clipped sprite code not written yet!");

    GWorldPtr screen = GetScreenPort();
    if (!screen)
        throw std::runtime_error("DrawSpriteFrameToScreen: no screen port");
    auto* screenPixels = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(screen)));
    const size_t rowBytes = size_t(f.width) * 4;
    for (int row = 0; row < f.height; row++) {
        // The screen is addressed as rows of kScreenPortWidth pixels of four bytes, with no
        // padding between them.
        uint8_t* dst = screenPixels + (size_t(y + row) * kScreenPortWidth + size_t(x)) * 4;
        const auto* src = reinterpret_cast<const uint8_t*>(f.pixels) + size_t(row) * rowBytes;
        if (!f.mask) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        // Transparent pixels are zero with an all-ones mask, so (dst & mask) | src keeps the screen there.
        const auto* mask = reinterpret_cast<const uint8_t*>(f.mask) + size_t(row) * rowBytes;
        for (size_t i = 0; i < rowBytes; i++)
            dst[i] = uint8_t((dst[i] & mask[i]) | src[i]);
    }

    // The order is top, left, bottom, right, and it covers just the area that was drawn.
    Rect damage{int16_t(y), int16_t(x), int16_t(y + f.height), int16_t(x + f.width)};
    DamagePortRegion(&damage);
}
