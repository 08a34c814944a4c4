// The chase and first-person cameras through the play-area loop.
#include "GameTestSupport.h"

#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "game/Camera.h"
#include "game/PlayerPosition.h"
#include "render/QD3DSupport.h"

#include <cmath>

using namespace GameTest;

namespace {

// Drives the camera with scripted keys, frame by frame, and checks the shared camera globals and
// the view's from and to points. Toggles go through a one-frame press, while swivel and zoom keys
// are held over a counted run of frames, sixty to the second. The chase view eases toward its
// place, so its geometry is compared only after several seconds without input.
class Camera : public SettledGameTest {
protected:
    void Press(int need)
    {
        // Only input call 0 reports the key, so the toggle fires once; the empty hold afterwards
        // replaces the script. The press uses up one frame, which callers must count.
        const int key = KeyFor(need);
        SetScript([key](int call) { return call == 0 ? std::vector<int>{key} : std::vector<int>{}; });
        Frame();
        Hold({});
    }

    // Where the chase settles for a player standing still: behind at the distance along
    // heading + swivel, looking at a point above the player, raised with the distance.
    void ExpectChaseSettled()
    {
        const TQ3Point3D& p = gPlayerPosition;
        const TQ3Point3D& from = gGameViewInfoPtr->cameraFrom;
        const TQ3Point3D& to = gGameViewInfoPtr->cameraTo;
        const float a = gPlayerNode->Rot.y + gCameraSwivel;
        EXPECT_NEAR(to.x, p.x, 0.5f);
        EXPECT_NEAR(to.y, p.y + gCameraLookAtHeight, 0.5f);
        EXPECT_NEAR(to.z, p.z, 0.5f);
        EXPECT_NEAR(from.x, p.x + std::sin(a) * gCameraDistance, 0.5f);
        EXPECT_NEAR(from.z, p.z + std::cos(a) * gCameraDistance, 0.5f);
        // The height follows the distance measured between the two view points: at 300 with factor
        // 0.3 the camera sits (300 - 110) * 0.3 + 30 = 87 above the look-at point, and at 110 just
        // 30 above.
        const float d = CalcQuickDistance(from.x, from.z, to.x, to.z);
        EXPECT_NEAR(from.y, (d - 110.0f) * gCameraHeightFactor + to.y + 30.0f, 0.5f);
    }
};

TEST_F(Camera, ChaseSettlesBehindThePlayerAndFollowsTheSwivel)
{
    RunFrames(300);
    EXPECT_EQ(gCameraMode, CAMERA_MODE_CHASE);
    ExpectChaseSettled();

    Hold({kNeed_CameraRight});
    RunFrames(30);
    // Half a second at 2 radians per second.
    EXPECT_NEAR(gCameraSwivel, 1.0f, 1e-3f);
    Hold({});
    RunFrames(300);
    ExpectChaseSettled();
}

TEST_F(Camera, ZoomStopsAt110And600)
{
    Hold({kNeed_ZoomIn});
    RunFrames(60);
    EXPECT_NEAR(gCameraDistance, 200.0f, 0.1f);
    // Two more seconds at 100 per second would take 200 down to 0, so the limit must hold.
    RunFrames(120);
    EXPECT_EQ(gCameraDistance, 110.0f);
    Hold({kNeed_ZoomOut});
    RunFrames(360);
    EXPECT_EQ(gCameraDistance, 600.0f);
    Hold({});
    RunFrames(400);
    ExpectChaseSettled();
}

TEST_F(Camera, FirstPersonLooksOutOfThePlayersEyesAndTogglesBack)
{
    // A swivel other than zero, so that the check after toggling back proves the reset.
    gCameraSwivel = 0.5f;
    Press(kNeed_CameraMode);
    EXPECT_EQ(gCameraMode, CAMERA_MODE_FIRST_PERSON);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_HIDDEN);
    EXPECT_TRUE(IsFirstPersonView());

    Hold({kNeed_TurnLeft, kNeed_Forward});
    RunFrames(20);
    TQ3Point3D eye, ahead;
    // Forward is negative z in the player's own space; both points are at height 60, so the view
    // is level with his body.
    const TQ3Point3D eyeLocal = {0, 60, -50}, aheadLocal = {0, 60, -100};
    Q3Point3D_Transform(&eyeLocal, &gPlayerNode->BaseTransformMatrix, &eye);
    Q3Point3D_Transform(&aheadLocal, &gPlayerNode->BaseTransformMatrix, &ahead);
    EXPECT_NEAR(gGameViewInfoPtr->cameraFrom.x, eye.x, 1e-3f);
    EXPECT_NEAR(gGameViewInfoPtr->cameraFrom.y, eye.y, 1e-3f);
    EXPECT_NEAR(gGameViewInfoPtr->cameraFrom.z, eye.z, 1e-3f);
    EXPECT_NEAR(gGameViewInfoPtr->cameraTo.x, ahead.x, 1e-3f);
    EXPECT_NEAR(gGameViewInfoPtr->cameraTo.z, ahead.z, 1e-3f);

    Press(kNeed_CameraMode);
    EXPECT_EQ(gCameraMode, CAMERA_MODE_CHASE);
    EXPECT_FALSE(gPlayerNode->StatusBits & STATUS_HIDDEN);
    EXPECT_EQ(gCameraSwivel, 0.0f);  // back to the reset values
    EXPECT_EQ(gCameraDistance, 300.0f);
}

TEST_F(Camera, WhileDeadTheCameraCirclesTheBodyAndALostLifeResetsIt)
{
    // Starting at 500 leaves room for a full second of closing in before the 110 limit.
    gCameraDistance = 500.0f;
    PlayerGotHurt(gPlayerNode, 1.0f, false, false);
    Press(kNeed_CameraMode);
    EXPECT_EQ(gCameraMode, CAMERA_MODE_CHASE);  // forced back at once
    EXPECT_FALSE(gPlayerNode->StatusBits & STATUS_HIDDEN);
    // With the frame spent in the press this makes sixty.
    RunFrames(59);
    EXPECT_NEAR(gCameraDistance, 500.0f - 300.0f, 0.1f);  // 300 a second
    RunFrames(60);
    EXPECT_EQ(gCameraDistance, 110.0f);
    EXPECT_NEAR(gCameraSwivel, 1.5f * 2.0f, 0.01f);
    EXPECT_EQ(gCameraHeightFactor, 0.7f);
    EXPECT_EQ(gCameraLookAtHeight, 0.0f);

    // 120 + 125 = 245 frames, just past the 240 of four seconds, so the beam-in is still running
    // for the next press.
    RunFrames(125);  // the reset after 4 s
    EXPECT_FALSE(gPlayerIsDead);
    EXPECT_EQ(gCameraDistance, 300.0f);
    EXPECT_EQ(gCameraSwivel, 0.0f);
    EXPECT_EQ(gCameraHeightFactor, 0.3f);

    // First person chosen during the beam-in keeps the player hidden when it ends.
    Press(kNeed_CameraMode);
    EXPECT_EQ(gCameraMode, CAMERA_MODE_FIRST_PERSON);
    RunFrames(200);
    EXPECT_EQ(gBeamInTimer, 0.0f);
    EXPECT_TRUE(gPlayerNode->StatusBits & STATUS_HIDDEN);
}

}  // namespace
