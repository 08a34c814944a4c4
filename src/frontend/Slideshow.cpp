#include "frontend/Slideshow.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "audio/Sound.h"
#include "images/TGAPicture.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "toolbox/Files.h"
#include "toolbox/Memory.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

namespace {

constexpr float kPromptDelaySeconds = 2.0f;

// A picture that cannot be shown is fatal; the box names the slideshow, not the helper.
#define SLIDESHOW_ASSERT(condition) \
    do { if (!(condition)) DoAssert(#condition, "Slideshow", __LINE__); } while (0)

// Puts the picture into the screen port at its own frame.
void DrawSlide(const char* imagePath)
{
    FSSpec spec{};
    OSErr result = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, imagePath, &spec);
    SLIDESHOW_ASSERT(result == noErr);

    PicHandle picHandle = GetPictureFromTGA(&spec);
    SLIDESHOW_ASSERT(picHandle);
    SLIDESHOW_ASSERT(*picHandle);

    Rect frame = (*picHandle)->picFrame;
    DrawPicture(picHandle, &frame);
    DisposeHandle(reinterpret_cast<Handle>(picHandle));
}

// The bars around a letterboxed picture take the colour of its top-left corner.
void MatchClearColorToCorner()
{
    const uint32_t argb = GetScreenPort()->pixels.GetPixel(0, 0);
    const TQ3ColorRGBA color{float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                             float(argb & 0xFF) / 255.0f, 1.0f};
    Render_SetBackdropClearColor(color);
}

void DrawPrompt()
{
    MoveTo(494, 476);
    RGBBackColor24(0x000000);
    RGBForeColor24(0xFFFFFF);
    DrawStringC(kSlideshowPrompt);
}

void ShowSlide(int index)
{
    UpdateInput();
    float t = 0.0f;
    bool promptShown = false;

    for (;;) {
        // Only the first picture fades in, over one second; the others appear at once.
        float level = 100.0f;
        if (index == 0 && !(t * 100.0f > 100.0f))
            level = t * 100.0f;
        Render_SetFadeOverlay(level);

        t += gFramesPerSecondFrac;
        if (!promptShown && t > kPromptDelaySeconds) {
            DrawPrompt();
            promptShown = true;
        }

        UpdateInput();
        UpdateSoundEffects();
        CalcFramesPerSecond();
        Render_StartFrame();
        Render_DrawBackdrop(true);
        Render_EndFrame();
        SDL_GL_SwapWindow(gSDLWindow);
        StartupTrace_FrameShown();

        // Presses during the fade-in do not skip the picture.
        if (level == 100.0f && UserWantsOut())
            break;
    }
}

}  // namespace

void Slideshow(const SlideshowEntry* entries)
{
    GrafPtr savedPort = nullptr;
    GetPort(&savedPort);
    SetPort(GetScreenPort());

    Render_InitState();
    Render_AllocBackdrop(kScreenPortWidth, kScreenPortHeight);

    for (int i = 0; entries[i].imagePath; i++) {
        DrawSlide(entries[i].imagePath);
        if (entries[i].postDrawRoutine)
            entries[i].postDrawRoutine();
        MatchClearColorToCorner();
        ShowSlide(i);
    }

    Render_FadeOutScene();
    Render_FreeBackdrop();

    if (savedPort)
        SetPort(savedPort);
}
