// The pause menu: RESUME and QUIT signs bobbing in front of the frozen scene.
#include "frontend/Infobar.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "audio/Sound.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "terrain/Terrain.h"

#include <cmath>

namespace {

constexpr float kItemScale = 0.8f;
constexpr float kItemZ = -15.0f;
constexpr TQ3Point3D kResumeCoord = {0.0f, 1.2f, kItemZ};
constexpr TQ3Point3D kQuitCoord = {0.0f, -3.0f, kItemZ};
constexpr float kBobSpeed = 8.0f;  // radians per second
constexpr float kBobHeight = 2.0f;

}  // namespace

void DoPauseMenu()
{
    PauseAllSound(true);

    ObjNode* resume = MakeHUDModel(kInfobarModel_Resume, kResumeCoord, kItemScale, nullptr);
    ObjNode* quit = MakeHUDModel(kInfobarModel_Quit, kQuitCoord, kItemScale, nullptr);
    bool quitSelected = false;
    float bobPhase = 0.0f;

    auto leave = [&] {
        DeleteObject(resume);
        DeleteObject(quit);
        PauseAllSound(false);
    };

    do {
        // Each pass is a frame: the first frame after the menu measures from the last
        // pass, so the paused time never reaches the game.
        CalcFramesPerSecond();
        UpdateInput();

        if (GetNewNeedState(kNeed_UIUp) && quitSelected) {
            quitSelected = false;
            PlayEffect(kEffect_Select);
        } else if (GetNewNeedState(kNeed_UIDown) && !quitSelected) {
            quitSelected = true;
            PlayEffect(kEffect_Select);
        }

        // Pause or Back always goes on with the game, whatever is selected.
        if (GetNewNeedState(kNeed_UIPause) || GetNewNeedState(kNeed_UIBack)) {
            leave();
            return;
        }

        bobPhase += kBobSpeed * gFramesPerSecondFrac;
        const float bobZ = kBobHeight * std::sin(bobPhase) + kItemZ;
        resume->Coord.z = quitSelected ? kItemZ : bobZ;
        quit->Coord.z = quitSelected ? bobZ : kItemZ;
        UpdateHUDObjectTransform(resume);
        UpdateHUDObjectTransform(quit);
        if (gGPSObject)
            MoveGPS(gGPSObject);

        QD3D_DrawScene(gGameViewInfoPtr, DrawTerrain);
    } while (!GetNewNeedState(kNeed_UIConfirm));

    leave();
    if (quitSelected)
        gGameOver = true;
}
