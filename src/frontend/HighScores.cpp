/*
 * Runs the high-score screen from set-up to teardown: it loads the models and the table, lets a
 * qualifying score be named and saved, then pans the camera along entries laid out left to right
 * until the player leaves or the end is reached. The order matters: the view and the model group
 * are needed before models are made, and name entry deletes every object, so the table is built
 * only afterwards.
 */
#include "frontend/HighScores.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "app/Shell.h"
#include "frontend/HighScoresScreen.h"
#include "frontend/HighScoresTable.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "toolbox/Q3Mesh.h"

namespace {

constexpr float kPanSpeed = 70.0f;         // units per second to the right
constexpr float kPanEndX = 2200.0f;        // camera x where the screen ends
constexpr float kOrnamentSpinSpeed = 1.5f;  // radians per second about x
constexpr float kTableStartX = 200.0f;
constexpr float kTableEntrySpacing = 252.0f;
constexpr float kLetterSpacing = 18.0f;
constexpr float kScoreRightX = 75.0f;
constexpr float kScoreY = -25.0f;

// Does not own the node: DeleteAllObjects removes it, so DoHighScores clears the pointer
// afterwards.
ObjNode* gOrnament = nullptr;

void SetUpHighScoreView()
{
    QD3DViewDef viewDef;
    QD3D_NewViewDef(&viewDef);
    viewDef.cameraFrom = {0, 0, 160};
    viewDef.cameraTo = {0, 0, 0};
    viewDef.cameraUp = {0, 1, 0};
    viewDef.hither = 5;
    viewDef.yon = 2000;
    viewDef.fov = 1.1f;
    viewDef.useFog = 1;
    viewDef.clearColor = {0, 0, 0, 1};
    viewDef.ambientBrightness = 0.2f;
    viewDef.ambientColor = {1, 1, 1};
    viewDef.numFillLights = 2;
    viewDef.fillDirection[0] = {0.7f, -0.1f, -0.3f};
    viewDef.fillColor[0] = {1, 1, 1};
    viewDef.fillBrightness[0] = 1.0f;
    viewDef.fillDirection[1] = {-1.0f, -0.3f, -0.4f};
    viewDef.fillColor[1] = {1, 1, 1};
    viewDef.fillBrightness[1] = 0.4f;
    QD3D_SetupWindow(&viewDef, &gGameViewInfoPtr);
}

void LoadHighScoreModels()
{
    FSSpec spec;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":models:HighScores.3dmf", &spec);
    LoadGrouped3DMF(&spec, HIGH_SCORES_MODEL_GROUP);

    // The ornament's second mesh is coarse in the file; it is smoothed here.
    const int group = HIGH_SCORES_MODEL_GROUP;
    GAME_ASSERT_MESSAGE(gNumObjectsInGroupList[group] > HIGH_SCORE_MODEL_ORNAMENT &&
                            gObjectGroupList[group][HIGH_SCORE_MODEL_ORNAMENT].numMeshes >= 2,
                        "HighScores.3dmf has no two-mesh ornament");
    TQ3TriMeshData* gem = gObjectGroupList[group][HIGH_SCORE_MODEL_ORNAMENT].meshes[1];
    Q3TriMeshData_SubdivideTriangles(gem);
    Q3TriMeshData_SubdivideTriangles(gem);
}

// Name entry ends with every object deleted, the fade-in among them: if it was cut
// short the rest of the fade runs again from where it stopped, rather than leaving
// the table under a dark veil.
void ResumeFadeIn()
{
    if (!(gFadeOverlayOpacity > 0.0f))
        return;
    // Opacity runs from 0 to 1 and the fade level from 0 to 100 in the opposite sense: a remaining
    // opacity of 0.25 resumes at level 75.
    const float level = (1.0f - gFadeOverlayOpacity) * 100.0f;
    ObjNode* fade = MakeFadeEvent(true);
    fade->SpecialF[0] = level;
    Render_SetFadeOverlay(level);
}

void MakeTableRow(const HighScoreEntry& entry, float x)
{
    for (int j = 0; j < HIGH_SCORE_NAME_LENGTH; j++) {
        // A character without a model, such as a space, gives -1 and makes no object, but its
        // column still counts, so later letters keep their places.
        int model = GetHighScoreCharModel(uint8_t(entry.name[j]));
        if (model >= 0)
            MakeHighScoreModel(model, x + kLetterSpacing * float(j), 0);
    }

    int digits[HIGH_SCORE_MAX_DIGITS];
    const int numDigits = GetHighScoreDigits(entry.score, digits);
    // Digits come units first, so k steps left from a fixed right edge: 1250 puts 0 at x + 75, 5
    // at x + 57, 2 at x + 39 and 1 at x + 21.
    for (int k = 0; k < numDigits; k++)
        MakeHighScoreModel(HIGH_SCORE_MODEL_DIGIT_0 + digits[k], x + kScoreRightX - kLetterSpacing * float(k),
                           kScoreY);
}

}  // namespace

ObjNode* MakeHighScoreModel(int type, float x, float y, float scale)
{
    // The definition is a shared global, so every field used here is written again; a moveCall
    // left from the name cursor would make a plain letter blink.
    gNewObjectDefinition.group = HIGH_SCORES_MODEL_GROUP;
    gNewObjectDefinition.type = uint8_t(type);
    gNewObjectDefinition.coord = {x, y, 0};
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.slot = 10;
    gNewObjectDefinition.moveCall = nullptr;
    gNewObjectDefinition.rot = 0;
    gNewObjectDefinition.scale = scale;
    return MakeNewDisplayGroupObject(&gNewObjectDefinition);
}

void BuildHighScoreTable()
{
    const TQ3Point3D from{-110, -30, 90};
    QD3D_UpdateCameraFrom(gGameViewInfoPtr, &from);

    // Entries start at x 200, 452 and so on up to 1964. kPanEndX must stay beyond the last one, or
    // the pan would stop short of it.
    for (int i = 0; i < NUM_HIGH_SCORES; i++)
        MakeTableRow(gHighScores[i], kTableStartX + kTableEntrySpacing * float(i));

    gOrnament = MakeHighScoreModel(HIGH_SCORE_MODEL_ORNAMENT, 0, 0, 4);
}

void DoHighScores(uint32_t score)
{
    DeleteAllObjects();
    SetUpHighScoreView();
    LoadHighScoreModels();
    ReadHighScores();
    MakeFadeEvent(true);

    // The slot stays valid through name entry, which changes gNewHighScore and leaves gHighScores
    // alone.
    const int slot = FindHighScoreSlot(gHighScores, score);
    if (slot >= 0) {
        EnterHighScoreName(score);
        InsertHighScore(gHighScores, slot, gNewHighScore);
        SaveHighScores();
        ResumeFadeIn();
    }

    BuildHighScoreTable();

    do {
        CalcFramesPerSecond();
        MoveObjects();
        if (gOrnament) {
            gOrnament->Rot.x += kOrnamentSpinSpeed * gFramesPerSecondFrac;
            UpdateObjectTransforms(gOrnament);
        }
        // Eye and target take the same step, so the view direction holds. From x -110 to 2200 at
        // 70 units per second the full pan lasts 33 seconds.
        const TQ3Vector3D step{kPanSpeed * gFramesPerSecondFrac, 0, 0};
        QD3D_MoveCameraFromTo(gGameViewInfoPtr, &step, &step);
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
        UpdateInput();
    } while (!UserWantsOut() && gGameViewInfoPtr->cameraFrom.x < kPanEndX);

    Render_FadeOutScene();
    DeleteAllObjects();
    gOrnament = nullptr;
    Free3DMFGroup(HIGH_SCORES_MODEL_GROUP);
    QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
}
