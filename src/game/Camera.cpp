// The play-area camera object: chases the player or looks out of its eyes, and
// hands its position and look-at point to the view every frame.
#include "game/Camera.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>

// These eight settings start with the values ResetCamera restores; keep the two sets equal.
uint8_t gCameraMode = CAMERA_MODE_CHASE;
float gCameraDistance = 300.0f;
// Radians added to the player's heading, so the chosen side angle turns along with the player.
float gCameraSwivel = 0.0f;
float gCameraLookAtSpeed = 8.0f;
float gCameraFromSpeed = 4.5f;
float gCameraHeightSpeed = 3.0f;
float gCameraLookAtHeight = 12.0f;
float gCameraHeightFactor = 0.3f;

namespace {

constexpr float kZoomSpeed = 100.0f;
constexpr float kSwivelSpeed = 2.0f;
// Limits the gap that is eased, not the movement itself. With the default speeds the look-at point
// moves at most 50 * 8 = 400 units a second along each axis, and the camera 100 * 4.5 = 450.
constexpr float kMaxLookAtStep = 50.0f;
constexpr float kMaxFromStep = 100.0f;
constexpr float kMinAboveLookAt = 30.0f;
constexpr float kMinAboveTerrain = 50.0f;

void MoveCamera(ObjNode* theNode);

// During these two animations the first-person view hangs on the mouth joint instead of the body.
bool IsCarryAction(const ObjNode* player)
{
    const int anim = player->Skeleton->ActiveAnim;
    return anim == kPlayerAnim_PickUp || anim == kPlayerAnim_Throw;
}

void ChaseCamera()
{
    QD3DViewInfo* view = gGameViewInfoPtr;
    const ObjNode* player = gPlayerNode;
    const float dt = gFramesPerSecondFrac;
    const TQ3Point3D& p = gPlayerPosition;
    // Starts from where the view stood last frame and closes part of the gap, so the camera trails
    // the player smoothly.
    TQ3Point3D from = view->cameraFrom;
    TQ3Point3D to = view->cameraTo;

    // At a frame time of 0.02 a gap of 20 moves the point by 3.2. A gap of 200 counts as 50 and
    // moves it by 8.
    to.x += std::clamp(p.x - to.x, -kMaxLookAtStep, kMaxLookAtStep) * gCameraLookAtSpeed * dt;
    to.z += std::clamp(p.z - to.z, -kMaxLookAtStep, kMaxLookAtStep) * gCameraLookAtSpeed * dt;
    // Height has no limit on its gap but follows at 0.7 of the speed.
    to.y += (p.y + gCameraLookAtHeight - to.y) * gCameraLookAtSpeed * 0.7f * dt;

    // The player looks along its own negative z, so adding the sine and cosine of this angle puts
    // the camera behind it when the swivel is zero.
    const float a = player->Rot.y + gCameraSwivel;
    from.x += std::clamp(p.x + std::sin(a) * gCameraDistance - from.x, -kMaxFromStep, kMaxFromStep) *
              gCameraFromSpeed * dt;
    from.z += std::clamp(p.z + std::cos(a) * gCameraDistance - from.z, -kMaxFromStep, kMaxFromStep) *
              gCameraFromSpeed * dt;

    float target;
    // While the jet level is not zero the camera aims at a fixed 40 above the look-at point,
    // whatever its distance.
    if (PlayerJetLevel(const_cast<ObjNode*>(player)) != 0.0f) {
        target = to.y + 40.0f;
    } else {
        const float d = CalcQuickDistance(from.x, from.z, to.x, to.z);
        // Farther means higher. With 200 units beyond the minimum distance, a factor of 0.3, a
        // look-at height of 100 and the player 10 above ground, the target is 60 + 100 + 30 + 10 =
        // 200.
        target = std::max(0.0f, d - CAMERA_MIN_DISTANCE) * gCameraHeightFactor + to.y + 30.0f + gHeightAboveGround;
    }
    from.y += (target - from.y) * gCameraHeightSpeed * dt;
    // Both limits come after the easing, so they hold at once instead of being approached. Each
    // can only raise the camera, so the second does not undo the first.
    from.y = std::max(from.y, to.y + kMinAboveLookAt);
    from.y = std::max(from.y, GetTerrainHeightAtCoord(from.x, from.z) + kMinAboveTerrain);

    QD3D_UpdateCameraFromTo(view, &from, &to);
}

void FirstPersonCamera()
{
    ObjNode* player = gPlayerNode;
    TQ3Point3D from, to;
    if (!IsCarryAction(player)) {
        // The eye sits 60 up and 50 forward in the body's space, and the second point lies
        // straight ahead of it. Nothing is eased, so the view turns rigidly with the player.
        const TQ3Point3D eye = {0.0f, 60.0f, -50.0f};
        const TQ3Point3D ahead = {0.0f, 60.0f, -100.0f};
        Q3Point3D_Transform(&eye, &player->BaseTransformMatrix, &from);
        Q3Point3D_Transform(&ahead, &player->BaseTransformMatrix, &to);
    } else {
        const TQ3Point3D eye = {0.0f, 20.0f, 20.0f};
        const TQ3Point3D ahead = {0.0f, 20.0f, -100.0f};
        // Both points are tied to the joint, so the view follows the animated head.
        FindPointOnJoint(player, PLAYER_MOUTH_JOINT, &eye, &from);
        FindPointOnJoint(player, PLAYER_MOUTH_JOINT, &ahead, &to);
    }
    QD3D_UpdateCameraFromTo(gGameViewInfoPtr, &from, &to);
}

void MoveCamera(ObjNode* /*theNode*/)
{
    // Everything below uses the player and the view, so the camera stands still while either is
    // absent.
    if (!gPlayerNode || !gGameViewInfoPtr)
        return;
    const float dt = gFramesPerSecondFrac;

    // Entering first person hides the body so that it does not block the view. Leaving it goes
    // through ResetCamera, which also discards the player's zoom and swivel.
    if (GetNewNeedState(kNeed_CameraMode)) {
        if (gCameraMode == CAMERA_MODE_CHASE) {
            gCameraMode = CAMERA_MODE_FIRST_PERSON;
            gPlayerNode->StatusBits |= STATUS_HIDDEN;
        } else {
            ResetCamera();
            gPlayerNode->StatusBits &= ~STATUS_HIDDEN;
        }
    }

    if (gPlayerIsDead) {
        // Circle slowly round the body.
        gCameraDistance = std::max(CAMERA_MIN_DISTANCE, gCameraDistance - 300.0f * dt);
        gCameraLookAtHeight = std::max(0.0f, gCameraLookAtHeight - 100.0f * dt);
        // Leaving first person shows the body again: a mode key pressed now must not hide it.
        if (gCameraMode == CAMERA_MODE_FIRST_PERSON)
            gPlayerNode->StatusBits &= ~STATUS_HIDDEN;
        gCameraMode = CAMERA_MODE_CHASE;
        // A higher factor than the usual 0.3 lifts the camera over the body. It stays until
        // ResetCamera is called.
        gCameraHeightFactor = 0.7f;
        // At 1.5 radians a second one circle takes about 4.2 seconds.
        gCameraSwivel += 1.5f * dt;
    } else if (gCameraMode == CAMERA_MODE_FIRST_PERSON) {
        // Skips the chase step, which would otherwise overwrite the view just set.
        FirstPersonCamera();
        return;
    } else {
        // Zooming in wins when both keys are held, as does turning left below. Only the distance
        // has limits; the swivel may grow freely because it is used through sine and cosine.
        if (GetNeedState(kNeed_ZoomIn))
            gCameraDistance = std::max(CAMERA_MIN_DISTANCE, gCameraDistance - kZoomSpeed * dt);
        else if (GetNeedState(kNeed_ZoomOut))
            gCameraDistance = std::min(CAMERA_MAX_DISTANCE, gCameraDistance + kZoomSpeed * dt);

        if (GetNeedState(kNeed_CameraLeft))
            gCameraSwivel -= kSwivelSpeed * dt;
        else if (GetNeedState(kNeed_CameraRight))
            gCameraSwivel += kSwivelSpeed * dt;
    }
    ChaseCamera();
}

}  // namespace

void ResetCamera()
{
    gCameraMode = CAMERA_MODE_CHASE;
    gCameraDistance = 300.0f;
    gCameraSwivel = 0.0f;
    gCameraLookAtSpeed = 8.0f;
    gCameraFromSpeed = 4.5f;
    gCameraHeightSpeed = 3.0f;
    gCameraLookAtHeight = 12.0f;
    gCameraHeightFactor = 0.3f;
}

bool IsFirstPersonView()
{
    // False during pick-up and throw even though the mode is still first person, because the view
    // then comes from the mouth.
    return gCameraMode == CAMERA_MODE_FIRST_PERSON && gPlayerNode && !IsCarryAction(gPlayerNode);
}

void InitCamera()
{
    ResetCamera();

    gNewObjectDefinition.genre = 2;
    gNewObjectDefinition.coord = {0.0f, 0.0f, 0.0f};
    gNewObjectDefinition.slot = CAMERA_SLOT;
    gNewObjectDefinition.moveCall = MoveCamera;
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = 1.0f;
    MakeNewObject(&gNewObjectDefinition);

    const TQ3Point3D& p = gPlayerPosition;
    // The player should exist before this call for the start to lie behind it; without one,
    // heading 0 is used.
    const float h = gPlayerNode ? gPlayerNode->Rot.y : 0.0f;
    // The camera starts 300 behind the player plus 800 along the world's z whatever the heading,
    // looking at a point 1000 above. ChaseCamera then brings it in from there over the first
    // frames.
    const TQ3Point3D from = {p.x + std::sin(h) * 300.0f, p.y, p.z + std::cos(h) * 300.0f + 800.0f};
    const TQ3Point3D to = {p.x, p.y + 1000.0f, p.z};
    if (gGameViewInfoPtr)
        QD3D_UpdateCameraFromTo(gGameViewInfoPtr, &from, &to);
}
