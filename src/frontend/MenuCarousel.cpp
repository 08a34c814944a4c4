/*
 * Builds, places and turns the menu's ring of items, and holds the menu state that outlives a
 * visit. The angle is the single source for the layout: a turn changes it step by step, and every
 * item's position is computed afresh from it, so no error builds up in the items themselves.
 * Turning runs its own frame loop and returns only when the next item is in front. The centre
 * piece and the falling models move through callbacks instead.
 */
#include "frontend/MainMenu.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "frontend/ScreenModels.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "skeleton/Skeleton.h"

#include <cmath>

// Must agree with gMenuCarouselAngle: item s faces the camera when the angle is -s steps, give or
// take full circles. Changing one without the other would highlight the wrong item.
uint8_t gMenuSelection = 0;
float gMenuCarouselAngle = 0.0f;
float gMenuDropTimer = 0.0f;
ObjNode* gMenuCarousel[kMenuCarouselItems] = {};

namespace {

constexpr float kCarouselRadius = 310.0f;
constexpr float kCarouselZOffset = -5.0f;
constexpr float kSpinSpeed = 2.5f;  // radians per second
constexpr int kCentrePieceModel = 5;

// Models of items 1 to 4.
constexpr int kItemModels[kMenuCarouselItems] = {-1, 1, 2, 0, 3};

}  // namespace

void BuildMenuCarousel()
{
    NewObjectDefinition& def = gNewObjectDefinition;

    // Item 0, the game itself: the player's creature.
    def.type = SKELETON_TYPE_DEINON;
    def.animNum = 1;
    def.coord = {0, 0, 0};
    def.scale = 0.8f;
    def.slot = 10;
    def.flags = STATUS_HELD;
    def.moveCall = nullptr;
    def.rot = 0.0f;
    gMenuCarousel[0] = MakeNewSkeletonObject(&def);
    gMenuCarousel[0]->Skeleton->AnimRate = 0.8f;

    // Starts at 1 because item 0 is the skeleton made above; its table entry of -1 would become
    // 255 in the cast. The definition is a shared record, so scale and the rest are set again
    // rather than inherited from the creature.
    for (int i = 1; i < kMenuCarouselItems; i++) {
        def.group = kScreenModelGroup;
        def.type = uint8_t(kItemModels[i]);
        def.coord = {0, 0, 0};
        def.scale = 1.0f;
        def.slot = 10;
        def.flags = STATUS_HELD;
        def.moveCall = nullptr;
        def.rot = 0.0f;
        gMenuCarousel[i] = MakeNewDisplayGroupObject(&def);
    }

    def.group = kScreenModelGroup;
    def.type = kCentrePieceModel;
    def.coord = {0, 0, 0};
    def.rot = 0.0f;
    def.scale = 5.0f;
    def.slot = 50;
    def.flags = STATUS_ENV_MAP;
    def.moveCall = MoveMenuCentrePiece;
    ObjNode* centre = MakeNewDisplayGroupObject(&def);
    // The definition has one scale for all axes, so the flattening is done on the node and its
    // transform updated after it.
    centre->Scale.y *= 0.5f;  // a flat disc rather than a ball
    UpdateObjectTransforms(centre);

    PositionMenuCarousel();
}

void PositionMenuCarousel()
{
    for (int i = 0; i < kMenuCarouselItems; i++) {
        ObjNode* item = gMenuCarousel[i];
        if (!item)
            continue;
        // Angle 0 is nearest the camera, at z 310 - 5 = 305. With the carousel at angle 0, item 1
        // stands at 72 degrees, about x 295 and z 91.
        const float a = float(i) * kMenuCarouselStep + gMenuCarouselAngle;
        item->Coord = {kCarouselRadius * std::sin(a), 0.0f, kCarouselRadius * std::cos(a) + kCarouselZOffset};
        // The dinosaur shows its side rather than its face.
        item->Rot.y = i == 0 ? a + kPi / 2.0f : a;
        UpdateObjectTransforms(item);
    }
}

void SpinMenuCarousel(int direction)
{
    const float d = direction < 0 ? -1.0f : 1.0f;

    PlayEffect(kEffect_MenuChange);
    // Measured from the current angle, which the previous turn left exactly on a step.
    const float target = gMenuCarouselAngle + d * kMenuCarouselStep;

    bool done = false;
    while (!done) {
        // At 60 frames per second this adds about 0.042 radians, so the 31st frame passes the
        // 1.257 radian step and is pulled back to it.
        gMenuCarouselAngle += d * kSpinSpeed * gFramesPerSecondFrac;
        // Past the target: land exactly on it, so the angle never drifts.
        if ((d > 0.0f && gMenuCarouselAngle > target) || (d < 0.0f && gMenuCarouselAngle < target)) {
            gMenuCarouselAngle = target;
            done = true;
        }
        PositionMenuCarousel();
        CalcFramesPerSecond();
        // Models already falling keep moving during the turn, but gMenuDropTimer stands still
        // here, so no new ones appear.
        MoveObjects();
        QD3D_DrawScene(gGameViewInfoPtr, DrawObjects);
        UpdateInput();
    }
}

void MoveMenuCentrePiece(ObjNode* theNode)
{
    theNode->Rot.y += gFramesPerSecondFrac;
    UpdateObjectTransforms(theNode);
}

void MoveMenuFallingModel(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    theNode->Rot.x += dt;
    theNode->Rot.y += dt;
    theNode->Rot.z += dt;
    theNode->Coord.y -= 70.0f * dt;
    // The fall from 400 to -250 takes about 9.3 seconds. The return is needed because the node
    // must not be touched once deleted.
    if (theNode->Coord.y < -250.0f) {
        DeleteObject(theNode);
        return;
    }
    UpdateObjectTransforms(theNode);
}
