/*
 * Runs the main menu as a loop of visits. Each visit builds its own view, models and objects,
 * turns the carousel on Left and Right, and tears everything down on Confirm. The choice passes to
 * the dispatcher through the global gMenuSelection, which then opens the chosen screen and starts
 * a new visit, or returns to the caller for Play. Because a visit leaves nothing loaded, the other
 * screens can use the same view pointer and model group.
 */
#include "frontend/MainMenu.h"
#include "frontend/TitleScreens.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "frontend/HighScores.h"
#include "frontend/Prefs.h"
#include "frontend/ScreenModels.h"
#include "frontend/Settings.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "toolbox/QuickDraw.h"

namespace {

constexpr float kDropInterval = 0.2f;
constexpr int kFallingModel = 4;
constexpr const char* kMenuHelpText =
    "Use the Arrow Keys to change the Selection.  Press the Spacebar to make a Selection.";

void MakeMenuView()
{
    QD3DViewDef viewDef;
    QD3D_NewViewDef(&viewDef);
    viewDef.hither = 50.0f;
    viewDef.yon = 1000.0f;
    viewDef.fov = 1.0f;
    viewDef.cameraFrom = {0, 0, 600};
    viewDef.cameraTo = {0, 0, 0};
    viewDef.clearColor = {0, 0, 0, 1};
    // The help line sits in a strip below the 3D pane.
    if (gGamePrefs.showHelpInMainMenu)
        viewDef.paneClip.bottom += 11;
    QD3D_SetupWindow(&viewDef, &gGameViewInfoPtr);
}

void DrawMenuHelpLine()
{
    GrafPtr savedPort = nullptr;
    GetPort(&savedPort);
    SetPort(GetScreenPort());

    // EraseRect fills with the background colour, so black has to be set first. The erase runs
    // even with the help line switched off, which clears whatever the previous screen left in the
    // port.
    BackColor(blackColor);
    Rect all = GetScreenPort()->portRect;
    EraseRect(&all);
    if (gGamePrefs.showHelpInMainMenu) {
        // Centres the line on a 640 pixel wide screen: a text 500 pixels wide starts at 320 - 250
        // = 70.
        const int16_t width = TextWidthC(kMenuHelpText);
        MoveTo(int16_t(320 - width / 2), 478);
        ForeColor(whiteColor);
        DrawStringC(kMenuHelpText);
    }

    if (savedPort)
        SetPort(savedPort);
}

// Drops one model from y 400 at a random place, with x from -350 to 350 and z from -200 to 500.
// That range stays in front of the camera at z 600.
void MakeFallingModel()
{
    NewObjectDefinition& def = gNewObjectDefinition;
    def.group = kScreenModelGroup;
    def.type = kFallingModel;
    def.coord.x = (RandomFloat() - 0.5f) * 700.0f;
    def.coord.y = 400.0f;
    def.coord.z = (RandomFloat() - 0.5f) * 700.0f + 150.0f;
    def.scale = 1.0f;
    def.slot = 50;
    def.flags = 0;
    def.rot = RandomFloat() * kPi;
    def.moveCall = MoveMenuFallingModel;
    ObjNode* model = MakeNewDisplayGroupObject(&def);
    // The definition carries a single angle, so the other two are set on the finished node, and
    // its transform has to be brought up to date afterwards.
    model->Rot.x = RandomFloat() * kPi;
    model->Rot.z = RandomFloat() * kPi;
    UpdateObjectTransforms(model);
}

// One visit: runs until Confirm and leaves the choice in gMenuSelection.
void RunMenuCarousel()
{
    MakeFadeEvent(true);
    MakeMenuView();
    DrawMenuHelpLine();

    LoadScreenModels(":models:MenuInterface.3dmf");
    LoadSkeletonType(SKELETON_TYPE_DEINON);

    BuildMenuCarousel();
    CalcFramesPerSecond();

    for (;;) {
        gMenuDropTimer += gFramesPerSecondFrac;
        if (gMenuDropTimer > kDropInterval) {
            // Reset to zero rather than reduced by the interval, so a long frame drops one model
            // and not a burst of them.
            gMenuDropTimer = 0.0f;
            MakeFallingModel();
        }

        MoveObjects();
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
        CalcFramesPerSecond();
        UpdateInput();

        // Confirm is tested before the arrows, so when both arrive in one frame the item already
        // in front is chosen.
        if (GetNewNeedState(kNeed_UIConfirm))
            break;
        if (GetNewNeedState(kNeed_UILeft)) {
            // Selection and turn must go together. From item 0 at angle 0, Left selects item 4,
            // and the turn by +1 brings it to 5 x 2 pi / 5, a full circle, which is the front.
            gMenuSelection = gMenuSelection == 0 ? kMenuCarouselItems - 1 : gMenuSelection - 1;
            SpinMenuCarousel(+1);
        } else if (GetNewNeedState(kNeed_UIRight)) {
            gMenuSelection = gMenuSelection >= kMenuCarouselItems - 1 ? 0 : gMenuSelection + 1;
            SpinMenuCarousel(-1);
        }
    }

    CalcFramesPerSecond();
    Render_FadeOutScene();
    DeleteAllObjects();
    // DeleteAllObjects has removed the nodes, so these pointers would dangle. PositionMenuCarousel
    // skips null entries.
    for (ObjNode*& item : gMenuCarousel)
        item = nullptr;
    DeleteAll3DMFGroups();
    FreeAllSkeletonTypes(-1);
    QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
}

}  // namespace

void DoMainMenu()
{
    for (;;) {
        RunMenuCarousel();
        switch (gMenuSelection) {
        case kMenuItem_Play:
            return;
        case kMenuItem_Settings:
            DoSettingsScreen();
            break;
        case kMenuItem_Help:
            DoHelpScreen();
            break;
        case kMenuItem_Quit:
            // This case has no break: CleanQuit must not return, or control would run on into the
            // high scores.
            CleanQuit();
        case kMenuItem_HighScores:
        default:
            DoHighScores(0);
            break;
        }
    }
}
