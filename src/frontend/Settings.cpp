// The settings screen's frame loop: fade in, then the settings page, Configure
// Controls or key capture, drawn into the screen port and shown as the backdrop.
#include "frontend/Settings.h"

#include "app/FrameClock.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/SettingsInternal.h"
#include "render/Renderer.h"

#include <SDL.h>

// Selects what RunSettingsFrame does, and ends the loop in DoSettingsScreen when it becomes
// kSettingsState_Leave. The input handlers change it too.
int gSettingsState = kSettingsState_Leave;
// Set by whatever changes the page and cleared once the page has been drawn.
bool gSettingsRedrawAll = false;
int gSettingsRow = 0;

namespace {

constexpr float kFadeInSpeed = 200.0f;  // percent per second

void RunSettingsFrame(float& fadeLevel)
{
    UpdateInput();

    switch (gSettingsState) {
        case kSettingsState_FadeIn:
            // At 200 percent per second the fade takes half a second. No input is acted upon until
            // it has finished.
            fadeLevel += kFadeInSpeed * gFramesPerSecondFrac;
            if (fadeLevel > 100.0f) {
                fadeLevel = 100.0f;
                gSettingsState = kSettingsState_Settings;
            }
            Render_SetFadeOverlay(fadeLevel);
            DrawSettingsScreen();
            gSettingsRedrawAll = false;
            break;

        case kSettingsState_Settings:
            DrawSettingsScreen();
            // Cleared before the input is handled, not after: a change made by the handler sets
            // the flag again, and clearing it later would lose that redraw.
            gSettingsRedrawAll = false;
            HandleSettingsInput();
            break;

        case kSettingsState_Controls:
            DrawControlsScreen();
            gSettingsRedrawAll = false;
            HandleControlsInput();
            break;

        case kSettingsState_AwaitKey:
            DrawControlsScreen();
            gSettingsRedrawAll = false;
            // Back is tested first, so a key bound to it cancels the capture instead of being
            // stored in the slot.
            if (GetNewNeedState(kNeed_UIBack))
                LeaveSettingsState();
            else
                HandleKeyCapture();
            break;

        default:
            break;
    }

    // Reached in every state, so the frame in which the state turns to kSettingsState_Leave is
    // still shown before the loop ends.
    CalcFramesPerSecond();
    UpdateSoundEffects();
    Render_StartFrame();
    Render_DrawBackdrop(true);
    Render_EndFrame();
    SDL_GL_SwapWindow(gSDLWindow);
}

}  // namespace

// Goes up one level: from key capture to the controls page, from there to the settings page, and
// from anywhere else out of the screen. The page underneath changes, so a full redraw is
// requested.
void LeaveSettingsState()
{
    gSettingsRedrawAll = true;
    switch (gSettingsState) {
        case kSettingsState_Controls:
            gSettingsState = kSettingsState_Settings;
            break;
        case kSettingsState_AwaitKey:
            gSettingsState = kSettingsState_Controls;
            break;
        default:
            gSettingsState = kSettingsState_Leave;
            break;
    }
}

void DoSettingsScreen()
{
    Render_InitState();
    Render_AllocBackdrop(kScreenPortWidth, kScreenPortHeight);
    Render_SetBackdropClearColor(TQ3ColorRGBA{0, 0, 0, 1});

    // The port still holds another screen's picture, so the first frame has to draw the whole
    // page.
    gSettingsRedrawAll = true;
    gSettingsState = kSettingsState_FadeIn;

    FillDisplayChoices();

    CalcFramesPerSecond();
    float fadeLevel = 0.0f;

    while (gSettingsState != kSettingsState_Leave)
        RunSettingsFrame(fadeLevel);

    // Key bindings are edited directly in gGamePrefs, so leaving keeps them; there is no separate
    // copy to confirm or discard.
    SavePrefs(&gGamePrefs);
    Render_FadeOutScene();
    Render_FreeBackdrop();
}
