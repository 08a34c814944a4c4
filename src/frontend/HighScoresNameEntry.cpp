// Name entry of the high-score screen: the player types up to eleven characters,
// shown as 3D letters on a backdrop with a blinking cursor, while the view sways.
#include "audio/Sound.h"
#include "app/FrameClock.h"
#include "frontend/HighScoresScreen.h"
#include "frontend/HighScoresTable.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"

#include <cmath>

namespace {

constexpr float kCursorBlinkSeconds = 0.2f;
constexpr float kFirstLetterX = -100.0f;
constexpr float kLetterSpacing = 18.0f;
constexpr float kSwayAmplitude = 50.0f;

// These pointers do not own their nodes. ForgetNameObjects must follow any deletion of all
// objects, or BuildNameLetters would touch nodes that are gone.
ObjNode* gCursorObject = nullptr;
ObjNode* gLetterObjects[HIGH_SCORE_NAME_LENGTH] = {};

float LetterX(int position)
{
    // Positions 0 to 10 give x from -100 to 80, for letters and cursor alike.
    return kLetterSpacing * float(position) + kFirstLetterX;
}

void ForgetNameObjects()
{
    gCursorObject = nullptr;
    for (ObjNode*& letter : gLetterObjects)
        letter = nullptr;
}

// The first editing key of this frame acts; returns whether there was one.
bool ApplyNameEditingKeys()
{
    if (GetNewKeyState(SDL_SCANCODE_BACKSPACE))
        NameBackspace(gNewHighScore.name, &gNameCursor);
    else if (GetNewKeyState(SDL_SCANCODE_DELETE))
        NameDelete(gNewHighScore.name, &gNameCursor);
    else if (GetNewKeyState(SDL_SCANCODE_LEFT))
        NameCursorLeft(&gNameCursor);
    else if (GetNewKeyState(SDL_SCANCODE_RIGHT))
        NameCursorRight(&gNameCursor);
    else if (NameTypeCharacter(gNewHighScore.name, &gNameCursor, uint8_t(gTextInput[0])))
        PlayEffect(kEffect_Select);
    else
        return false;
    // True even when the key changed nothing, such as Left at position 0; the letters are then
    // rebuilt as they were.
    return true;
}

}  // namespace

void MoveNameCursor(ObjNode* theNode)
{
    // SpecialF[0] holds the seconds left until the next toggle. It is reset to the full interval
    // instead of having it added, so one long frame causes a single toggle and not a burst of
    // them.
    theNode->SpecialF[0] -= gFramesPerSecondFrac;
    if (theNode->SpecialF[0] <= 0.0f) {
        theNode->StatusBits ^= STATUS_HIDDEN;
        theNode->SpecialF[0] = kCursorBlinkSeconds;
    }
}

void BuildNameLetters()
{
    if (gCursorObject) {
        gCursorObject->Coord.x = LetterX(gNameCursor);
        UpdateObjectTransforms(gCursorObject);
    }

    // One edit can shift every later letter, so all are deleted and remade. Clearing each pointer
    // matters because positions without a model are not assigned again below.
    for (ObjNode*& letter : gLetterObjects) {
        if (letter)
            DeleteObject(letter);
        letter = nullptr;
    }

    for (int j = 0; j < HIGH_SCORE_NAME_LENGTH; j++) {
        int model = GetHighScoreCharModel(uint8_t(gNewHighScore.name[j]));
        if (model >= 0)
            gLetterObjects[j] = MakeHighScoreModel(model, LetterX(j), 0);
    }
}

void EnterHighScoreName(uint32_t score)
{
    MakeHighScoreModel(HIGH_SCORE_MODEL_BACKDROP, 0, 0);

    gNewObjectDefinition.group = HIGH_SCORES_MODEL_GROUP;
    gNewObjectDefinition.type = HIGH_SCORE_MODEL_CURSOR;
    gNewObjectDefinition.coord = {LetterX(0), 0, 0};
    gNewObjectDefinition.flags = STATUS_TWO_PASS_BACKFACES;
    gNewObjectDefinition.slot = 10;
    gNewObjectDefinition.moveCall = MoveNameCursor;
    gNewObjectDefinition.rot = 0;
    gNewObjectDefinition.scale = 1;
    // Must come before gCursorObject is assigned, since it would clear the new cursor as well.
    ForgetNameObjects();
    gCursorObject = MakeNewDisplayGroupObject(&gNewObjectDefinition);

    // A blank name has no models, so no letters need building until the first editing key.
    gNewHighScore = MakeBlankHighScore(score);
    gNameCursor = 0;

    const TQ3Point3D from = gGameViewInfoPtr->cameraFrom;
    float t = 0.0f;
    CalcFramesPerSecond();

    do {
        UpdateInput();
        CalcFramesPerSecond();
        MoveObjects();
        if (ApplyNameEditingKeys())
            BuildNameLetters();

        t += gFramesPerSecondFrac;
        // Each frame starts from the saved position and replaces only x, so the sway never
        // accumulates: x swings between -50 and 50, one full cycle taking about 6.3 seconds.
        TQ3Point3D sway = from;
        sway.x = kSwayAmplitude * std::sin(t);
        QD3D_UpdateCameraFrom(gGameViewInfoPtr, &sway);
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
    } while (!GetKeyState(SDL_SCANCODE_RETURN) && !GetKeyState(SDL_SCANCODE_KP_ENTER));

    DeleteAllObjects();
    ForgetNameObjects();
}
