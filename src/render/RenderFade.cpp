/*
 * Fades the picture to or from black by driving the renderer's overlay opacity. The object route
 * advances a level on each move call and deletes its object at the end, leaving the final opacity
 * in place. The blocking route runs its own draw loop on real time until the overlay is fully
 * black.
 */
#include "render/Renderer.h"

#include "app/FrameClock.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"

#include <SDL.h>

void (*gTerrainDrawCallback)(QD3DViewInfo*) = nullptr;

namespace {

constexpr float kFadeSpeed = 130.0f;  // percent per second
constexpr float kFadeOutSeconds = 0.33f;

// SpecialF[0] holds the level (0 black .. 100 clear), Flag[0] the direction.
void MoveFadeEvent(ObjNode* theNode)
{
    float& level = theNode->SpecialF[0];
    // At 130 percent per second a full fade takes about 0.77 s, and a 0.1 s frame moves the level
    // by 13. Overshoot is replaced by the exact end value. The returns matter because level refers
    // into the node just deleted.
    if (theNode->Flag[0]) {
        level += kFadeSpeed * gFramesPerSecondFrac;
        if (level >= 100.0f) {
            Render_SetFadeOverlay(100.0f);
            DeleteObject(theNode);
            return;
        }
    } else {
        level -= kFadeSpeed * gFramesPerSecondFrac;
        if (level <= 0.0f) {
            Render_SetFadeOverlay(0.0f);
            DeleteObject(theNode);
            return;
        }
    }
    Render_SetFadeOverlay(level);
}

}  // namespace

ObjNode* MakeFadeEvent(bool fadeIn)
{
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 3000;
    def.moveCall = MoveFadeEvent;
    def.scale = 1.0f;
    ObjNode* theNode = MakeNewObject(&def);

    theNode->Flag[0] = fadeIn ? 1 : 0;
    theNode->SpecialF[0] = fadeIn ? 0.0f : 100.0f;
    Render_SetFadeOverlay(theNode->SpecialF[0]);
    return theNode;
}

void Render_FadeOutScene()
{
    uint32_t start = SDL_GetTicks();

    while (gFadeOverlayOpacity < 1.0f) {
        // Elapsed time sets the opacity, so the frame rate does not change the duration: 165 ms
        // gives 0.165 / 0.33 = 0.5.
        float opacity = float(SDL_GetTicks() - start) / 1000.0f / kFadeOutSeconds;
        gFadeOverlayOpacity = opacity < 1.0f ? opacity : 1.0f;

        UpdateInput();

        if (gGameViewInfoPtr) {
            QD3D_DrawScene(gGameViewInfoPtr, gTerrainDrawCallback ? gTerrainDrawCallback : DrawObjects);
        } else {
            Render_StartFrame();
            Render_DrawBackdrop(true);
            Render_EndFrame();
            SDL_GL_SwapWindow(gSDLWindow);
            StartupTrace_FrameShown();
        }

        CalcFramesPerSecond();
    }

    gFadeOverlayOpacity = 1.0f;
}
