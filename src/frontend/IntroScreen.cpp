/*
 * Plays the opening title sequence: one model flies towards the camera while a song runs. The
 * screen function sets up the view, loads the models and creates the object, then repeats input,
 * movement, drawing and timing until the song ends or the user wants out. The model is moved by
 * its own callback, which MoveObjects is expected to run each frame. Everything set up at the
 * start is torn down again before returning.
 */
#include "frontend/TitleScreens.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "frontend/ScreenModels.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"

#include <cmath>

namespace {

constexpr int kIntroModel = 1;

void MakeIntroView()
{
    QD3DViewDef viewDef;
    QD3D_NewViewDef(&viewDef);
    viewDef.hither = 10.0f;
    viewDef.yon = 350.0f;
    viewDef.fov = 1.0f;
    viewDef.cameraFrom = {0, 40, 70};
    viewDef.cameraTo = {0, 0, 0};
    viewDef.clearColor = {0, 0, 0, 1};
    viewDef.fillColor[1] = {1.0f, 0.9f, 0.6f};
    QD3D_SetupWindow(&viewDef, &gGameViewInfoPtr);
}

void MakeIntroModel()
{
    NewObjectDefinition& def = gNewObjectDefinition;
    def.group = kScreenModelGroup;
    def.type = kIntroModel;
    // About 341 units deep along the tilted view direction, just inside the far plane at 350. At
    // 45 units per second the model reaches the origin after about 6.7 seconds.
    def.coord = {0, 0, -300};
    def.flags = STATUS_ENV_MAP;
    def.slot = 50;
    def.moveCall = MoveIntroModel;
    def.rot = -kPi / 2.0f;
    def.scale = 0.2f;
    MakeNewDisplayGroupObject(&def);
}

}  // namespace

void MoveIntroModel(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    // The sway phase lives in the node so that it carries over from frame to frame. The model
    // rocks 0.3 radians either way, once in about 4.2 seconds.
    float& phase = theNode->SpecialF[0];

    theNode->Coord.z += 45.0f * dt;
    theNode->Rot.y += (kPi / 9.0f) * dt;
    phase += 1.5f * dt;
    theNode->Rot.x = 0.3f * std::sin(phase);
    UpdateObjectTransforms(theNode);
}

void DoIntroScreen()
{
    MakeIntroView();
    LoadScreenModels(":Models:Title.3dmf");
    MakeIntroModel();

    MakeFadeEvent(true);
    PlaySong(kSong_Intro, false);

    // The screen lasts as long as the song; with music off no song starts and the
    // loop does not run at all.
    while (gSongPlaying && !gSongEnded) {
        UpdateInput();
        if (UserWantsOut())
            break;
        MoveObjects();
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
        CalcFramesPerSecond();
    }

    // The objects go before the model groups they were made from. KillSong matters when the user
    // leaves early, since the song is then still playing.
    Render_FadeOutScene();
    DeleteAllObjects();
    DeleteAll3DMFGroups();
    QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
    KillSong();
}
