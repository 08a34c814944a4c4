/*
 * Runs an animated 3D scene in its own frame loop until the player asks to leave. The view is set
 * up first, then the models are loaded and changed, and then objects are made from them; the loop
 * moves and draws these through their move routines. A dinosaur stays in place while three
 * landscape copies slide past, which makes it seem to walk. Everything built for the scene is torn
 * down after the fade-out.
 */
#include "frontend/TitleScreens.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/ScreenModels.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Q3Mesh.h"

#include <cmath>

bool gIsInTitleScreen = false;

namespace {

// Indices into the model group loaded from Title.3dmf, so they depend on the order of the models
// in that file.
constexpr int kSwayModel = 0;
constexpr int kLandscapeModel = 2;

// The landscape strip: three copies side by side; a copy that leaves on the left
// re-enters on the right of the other two.
constexpr float kScrollerStart = -1560.0f;
constexpr float kScrollerSpacing = 780.0f;
// Three spacings of 780. Changing the number of copies or the spacing means changing this too, or
// gaps and overlaps appear.
constexpr float kScrollerWrap = 2340.0f;
constexpr float kScrollerSpeed = 65.0f;

void MakeTitleView()
{
    QD3DViewDef viewDef;
    QD3D_NewViewDef(&viewDef);
    viewDef.hither = 10.0f;
    // The far plane is pulled in when fog is on.
    viewDef.yon = gGamePrefs.fog ? 500.0f : 700.0f;
    viewDef.fov = 1.0f;
    viewDef.cameraFrom = {110, 90, 190};
    viewDef.cameraTo = {0, 0, 0};
    viewDef.fogStart = 0.3f;
    viewDef.clearColor = gGamePrefs.skyColor == 1 ? TQ3ColorRGBA{1, 1, 1, 1} : TQ3ColorRGBA{0, 0, 0, 1};
    QD3D_SetupWindow(&viewDef, &gGameViewInfoPtr);
}

void LoadTitleModels()
{
    LoadScreenModels(":Models:Title.3dmf");
    // The landscape is drawn large and close: finer triangles light it more evenly.
    const TQ3MeshList& landscapeModel = gObjectGroupList[kScreenModelGroup][kLandscapeModel];
    // Index 2 needs at least three models in the group, and the mesh taken next needs at least one
    // in the list.
    GAME_ASSERT_MESSAGE(gNumObjectsInGroupList[kScreenModelGroup] > kLandscapeModel && landscapeModel.numMeshes >= 1,
                        "Title.3dmf has no landscape mesh");
    TQ3TriMeshData* landscape = landscapeModel.meshes[0];
    // Two passes, made on the loaded model before any object is created from it.
    Q3TriMeshData_SubdivideTriangles(landscape);
    Q3TriMeshData_SubdivideTriangles(landscape);
    LoadSkeletonType(SKELETON_TYPE_REX);
}

void MakeTitleObjects()
{
    // One global definition is refilled for each object. Fields keep their last value, so what
    // differs between objects, such as the flags and move routine, must be set again each time.
    NewObjectDefinition& def = gNewObjectDefinition;

    def.type = SKELETON_TYPE_REX;
    def.animNum = 1;
    def.coord = {10, 0, 70};
    def.flags = 0;
    def.slot = 500;
    // No move routine: the dinosaur only plays its animation on the spot.
    def.moveCall = nullptr;
    def.rot = -kPi / 2.0f;
    def.scale = 0.5f;
    ObjNode* rex = MakeNewSkeletonObject(&def);
    rex->Skeleton->AnimRate = 0.8f;
    UpdateObjectTransforms(rex);

    def.group = kScreenModelGroup;
    def.type = kSwayModel;
    def.coord = {60, 15, 100};
    def.flags = STATUS_ENV_MAP;
    def.slot = 500;
    def.moveCall = MoveTitleSwayModel;
    def.rot = 0.9f;
    def.scale = 0.4f;
    MakeNewDisplayGroupObject(&def);

    for (int i = 0; i < 3; i++) {
        def.group = kScreenModelGroup;
        def.type = kLandscapeModel;
        // The copies start at x -1560, -780 and 0.
        def.coord = {kScrollerStart + float(i) * kScrollerSpacing, 0, -40};
        def.flags = STATUS_HELD;  // never culled: the copies leave the frustum on purpose
        def.slot = 500;
        def.moveCall = MoveTitleScroller;
        def.rot = 0.0f;
        def.scale = 2.6f;
        MakeNewDisplayGroupObject(&def);
    }
}

}  // namespace

void MoveTitleSwayModel(ObjNode* theNode)
{
    float& phase = theNode->SpecialF[0];
    // At 1.8 radians a second one swing to and fro takes about 3.5 seconds.
    phase += 1.8f * gFramesPerSecondFrac;
    theNode->Rot.x = -0.3f;
    // The sine is mapped to 0.3 through 0.9 radians. This replaces the rotation given at creation
    // from the first move on.
    theNode->Rot.y = (std::sin(phase) + 1.0f) * 0.3f + 0.3f;
    UpdateObjectTransforms(theNode);
}

void MoveTitleScroller(ObjNode* theNode)
{
    GetObjectInfo(theNode);
    gCoord.x -= kScrollerSpeed * gFramesPerSecondFrac;
    // Adding the wrap keeps the overshoot and so the spacing. A copy at -1561 goes to 779, exactly
    // 780 beyond the copy then at -1.
    if (gCoord.x < kScrollerStart)
        gCoord.x += kScrollerWrap;
    UpdateObject(theNode);
}

void DoTitleScreen()
{
    MakeTitleView();
    LoadTitleModels();

    // The title song goes on from the intro's end into the main menu; one already
    // playing (after a game) is not restarted.
    if (!gSongPlaying)
        PlaySong(kSong_Title, true);

    MakeTitleObjects();

    gIsInTitleScreen = true;
    MakeFadeEvent(true);
    // The first MoveObjects needs a frame time; later passes use the one measured at the end of
    // the pass before.
    CalcFramesPerSecond();

    do {
        MoveObjects();
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
        CalcFramesPerSecond();
        UpdateInput();
    } while (!UserWantsOut());

    // The fade comes while the scene still exists. Then the objects go before the skeletons and
    // models they were built from, and the view goes last.
    Render_FadeOutScene();
    DeleteAllObjects();
    FreeAllSkeletonTypes(-1);
    DeleteAll3DMFGroups();
    QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
    gIsInTitleScreen = false;
}
