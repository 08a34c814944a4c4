/*
 * Shows two boot pictures through Slideshow, the first chosen by gDifficulty.isExtreme and
 * overlaid with version text; the entry of two null pointers closes the list.
 */
#include "frontend/Slideshow.h"
#include "frontend/TitleScreens.h"

#include "game/Difficulty.h"
#include "toolbox/QuickDraw.h"

void DrawBootOverlay()
{
    RGBBackColor24(gDifficulty.isExtreme ? 0xA0A0A0 : 0xA5A5A5);
    RGBForeColor24(0x606060);
    MoveTo(4, 476);
    DrawStringC("Version 1.4.4");
}

void DoBootSlideshow()
{
    const SlideshowEntry entries[] = {
        {gDifficulty.isExtreme ? ":images:Boot1Pro.tga" : ":images:Boot1.tga", DrawBootOverlay},
        {":images:Boot2.tga", nullptr},
        {nullptr, nullptr},
    };
    Slideshow(entries);
}
