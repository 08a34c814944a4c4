// The infobar in a game: the frame picture, the compass needle toward the nearest
// portal and the GPS map around the player, by geometry and on screen.
#include "GameTestSupport.h"

#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "app/Shell.h"
#include "game/GameState.h"
#include "frontend/Infobar.h"
#include "game/PlayerPosition.h"
#include "game/Portals.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace GameTest;

namespace {

constexpr float kTile = 140.0f;

TQ3Point3D Transform(TQ3Point3D p, const TQ3Matrix4x4& m)
{
    Q3Point3D_Transform(&p, &m, &p);
    return p;
}

uint32_t Yellow()
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gGPSWorld);
    ForeColor(yellowColor);
    const uint32_t c = GetForeColor24();
    SetPort(saved);
    return c;
}

class InfobarInGame : public SettledGameTest {
protected:
    // Redraws the GPS square for a player at (x, z) tiles.
    void ShowGPSAt(float tileX, float tileZ)
    {
        gPlayerPosition.x = tileX * kTile;
        gPlayerPosition.z = tileZ * kTile;
        gGPSLastCellX = gGPSLastCellZ = kGPSNoCell;
        MoveGPS(gGPSObject);
    }

    // The camera level behind the player, looking where it faces.
    void LevelCameraBehindPlayer()
    {
        const float r = gPlayerNode->Rot.y;
        const TQ3Point3D p = gPlayerNode->Coord;
        const TQ3Point3D from = {p.x + std::sin(r) * 300.0f, p.y, p.z + std::cos(r) * 300.0f};
        QD3D_UpdateCameraFromTo(gGameViewInfoPtr, &from, &p);
    }
};

TEST_F(InfobarInGame, FramePictureHUDObjectsAndGaugesAreUpAfterTheFirstFrame)
{
    const GrafPtr screen = gCoverWindow ? gCoverWindow : GetScreenPort();
    EXPECT_EQ(screen->pixels.GetPixel(5, 5), 0xFF000000u | kInfobarFrameColour);
    EXPECT_EQ(screen->pixels.GetPixel(630, 475), 0xFF000000u | kInfobarFrameColour);
    // The gauges are drawn: two lives, a full clock, an empty fuel gauge.
    EXPECT_EQ(InfobarFrameAt(44, 452), 5 + 2);
    EXPECT_EQ(InfobarFrameAt(31, 52), 5 + 9);
    EXPECT_EQ(InfobarFrameAt(69, 52), 5 + int(gTimeShownOnInfobar) % 60 % 10);
    EXPECT_EQ(InfobarFrameAt(38, 274), 44);
    EXPECT_EQ(gInfobarDirty, 0);
    ASSERT_NE(gCompassObject, nullptr);
    ASSERT_NE(gGPSObject, nullptr);
    EXPECT_TRUE(gCompassObject->StatusBits & STATUS_HELD);
    EXPECT_EQ(gGPSObject->StatusBits & (STATUS_HELD | STATUS_UNLIT), STATUS_HELD | STATUS_UNLIT);
    EXPECT_EQ(gGPSObject->RenderModifiers.diffuseColor.a, 0.75f);
    EXPECT_EQ(gGPSMapWorld->portRect.right, kTerrainTiles);
    EXPECT_EQ(gGPSWorld->portRect.right, kGPSSize);

    // The end of the game lets everything go.
    CleanupPlayArea();
    inPlayArea = false;
    EXPECT_EQ(gGPSObject, nullptr);
    EXPECT_EQ(gCompassObject, nullptr);
    EXPECT_EQ(gGPSMapWorld, nullptr);
    EXPECT_EQ(gGPSWorld, nullptr);
    ExpectNothingLeft();
}

TEST_F(InfobarInGame, CompassIsHiddenWithoutPortals)
{
    gNumPortals = 0;
    MoveCompass(gCompassObject);
    EXPECT_TRUE(gCompassObject->StatusBits & STATUS_HIDDEN);

    gNumPortals = 1;
    gPortalList[0] = {gPlayerPosition.x, gPlayerPosition.z - 500.0f};
    MoveCompass(gCompassObject);
    EXPECT_FALSE(gCompassObject->StatusBits & STATUS_HIDDEN);
}

TEST_F(InfobarInGame, CompassNeedlePointsAtTheNearestPortal)
{
    const TQ3Point3D p = gPlayerNode->Coord;
    gPlayerPosition.x = p.x;
    gPlayerPosition.z = p.z;
    const struct {
        std::vector<XZFloat> portals;  // offsets from the player
        int nearest;
    } layouts[] = {
        {{{0, -600}, {900, 0}, {-300, 200}}, 2},
        {{{0, -600}, {900, 0}, {-800, 800}}, 0},
        {{{500, 500}, {-2000, 0}}, 0},
        {{{0, 2000}, {1000, -900}, {-400, -400}}, 2},
    };
    for (const auto& layout : layouts) {
        gNumPortals = int16_t(layout.portals.size());
        for (size_t i = 0; i < layout.portals.size(); i++)
            gPortalList[i] = {p.x + layout.portals[i].x, p.z + layout.portals[i].z};
        const XZFloat target = layout.portals[size_t(layout.nearest)];
        for (float heading : {0.0f, 1.0f, 4.0f}) {
            SCOPED_TRACE(testing::Message() << "heading " << heading << ", nearest " << layout.nearest);
            gPlayerNode->Rot.y = heading;
            LevelCameraBehindPlayer();
            MoveCompass(gCompassObject);

            // The needle model points along -z; in the world it must point at the portal.
            const TQ3Point3D tail = Transform({0, 0, 0}, gCompassObject->BaseTransformMatrix);
            const TQ3Point3D tip = Transform({0, 0, -1}, gCompassObject->BaseTransformMatrix);
            const float dx = tip.x - tail.x, dy = tip.y - tail.y, dz = tip.z - tail.z;
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            EXPECT_NEAR(length, 2.0f, 1e-3f);  // scale 2
            const float targetLength = std::sqrt(target.x * target.x + target.z * target.z);
            EXPECT_NEAR(dx / length, target.x / targetLength, 1e-3f);
            EXPECT_NEAR(dz / length, target.z / targetLength, 1e-3f);
            EXPECT_NEAR(dy, 0.0f, 1e-3f);

            // And it floats 15 units ahead of the camera, 7 below its axis.
            const TQ3Point3D inView = Transform(tail, gWorldToViewMatrix);
            EXPECT_NEAR(inView.x, 0.0f, 1e-2f);
            EXPECT_NEAR(inView.y, -7.0f, 1e-2f);
            EXPECT_NEAR(inView.z, -15.0f, 1e-2f);
        }
    }
}

TEST_F(InfobarInGame, GPSMapTurnsWithThePlayerAndStaysAtTheScreenEdge)
{
    for (float heading : {0.0f, 0.7f, 2.5f, 5.0f}) {
        SCOPED_TRACE(heading);
        gPlayerNode->Rot.y = heading;
        MoveGPS(gGPSObject);
        EXPECT_EQ(gGPSObject->Rot.z, -heading);

        const TQ3Point3D centre = Transform(Transform({0, 0, 0}, gGPSObject->BaseTransformMatrix), gWorldToViewMatrix);
        const TQ3Point3D top = Transform(Transform({0, 2.5f, 0}, gGPSObject->BaseTransformMatrix), gWorldToViewMatrix);
        // A 4:3 window shows the pane in its own shape: 11.5 - 3.1875.
        EXPECT_NEAR(centre.x, 8.3125f, 1e-2f);
        EXPECT_NEAR(centre.y, 5.0f, 1e-2f);
        EXPECT_NEAR(centre.z, -15.0f, 1e-2f);
        // The map's top edge is north (-z): turned left by the heading, the player sees
        // it that much to the right of straight ahead.
        EXPECT_NEAR(top.x - centre.x, 2.5f * std::sin(heading), 1e-2f);
        EXPECT_NEAR(top.y - centre.y, 2.5f * std::cos(heading), 1e-2f);
        EXPECT_NEAR(top.z - centre.z, 0.0f, 1e-2f);
    }

    // A window half as wide again: the pane is wider than its shape, the map moves out.
    SDL_SetWindowSize(gSDLWindow, 480, 240);
    SDL_PumpEvents();
    RefreshDrawableSize();
    RunFrames(2);
    EXPECT_NEAR(gGPSObject->Coord.x, 1.5f * 11.5f - 3.1875f, 1e-3f);
}

TEST_F(InfobarInGame, GPSSquareShowsTheMapAroundThePlayerAndBlackBeyondIt)
{
    const uint32_t black = 0xFF000000;
    const uint32_t yellow = Yellow();
    const struct {
        float x, z;  // tiles
    } places[] = {{10.5f, 10.5f}, {0.5f, 0.5f}, {19.5f, 3.2f}, {7.0f, 19.9f}};
    for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << "player at tile " << place.x << ", " << place.z);
        ShowGPSAt(place.x, place.z);
        const int left = int(place.x * kTile * 0.007142857f) - 31;
        const int top = int(place.z * kTile * 0.007142857f) - 31;
        int mismatches = 0;
        for (int y = 1; y < kGPSSize - 1; y++)
            for (int x = 1; x < kGPSSize - 1; x++) {
                if (x == 31 || y == 31)
                    continue;
                const int mx = left + x - 1, mz = top + y - 1;
                const bool onMap = mx >= 0 && mx < kTerrainTiles && mz >= 0 && mz < kTerrainTiles;
                mismatches += gGPSWorld->pixels.GetPixel(x, y) != (onMap ? MapPixel(mx, mz) : black);
            }
        EXPECT_EQ(mismatches, 0);
        // The cross through the centre and the mark on the top edge.
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(31, 31), yellow);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(31, 5), yellow);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(60, 31), yellow);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(28, 0), yellow);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(34, 0), yellow);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(35, 0), black);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(63, 63), black);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(0, 40), black);

        // The texture holds the same pixels.
        std::vector<uint8_t> texels(size_t(kGPSSize) * kGPSSize * 4);
        Render_BindTexture(gGPSObject->MeshList[0]->glTextureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, texels.data());
        EXPECT_EQ(texels, gGPSWorld->pixels.data);
    }
}

TEST_F(InfobarInGame, GPSRedrawsOnlyOnANewCellOrWhenShownAgain)
{
    auto redrawnAfter = [&](auto step) {
        gGPSWorld->damaged = false;
        step();
        return bool(gGPSWorld->damaged);
    };
    auto moveTo = [&](float x, float z) {
        return [=] {
            gPlayerPosition.x = x;
            gPlayerPosition.z = z;
            MoveGPS(gGPSObject);
        };
    };

    ShowGPSAt(10.5f, 10.5f);  // x, z = 1470: cell 7
    EXPECT_FALSE(redrawnAfter(moveTo(1590.0f, 1470.0f)));  // still cell 7
    EXPECT_TRUE(redrawnAfter(moveTo(1610.0f, 1470.0f)));   // cell 8
    EXPECT_FALSE(redrawnAfter(moveTo(1610.0f, 1599.0f)));
    EXPECT_TRUE(redrawnAfter(moveTo(1610.0f, 1601.0f)));

    // The G key hides the map; hidden it is not redrawn, shown again it is at once.
    SetScript([](int call) {
        return call == 1 || call == 4 ? std::vector<int>{KeyFor(kNeed_ToggleGPS)} : std::vector<int>{};
    });
    Frame();  // back at the player's own position
    EXPECT_FALSE(redrawnAfter([&] { Frame(); }));
    EXPECT_TRUE(gGPSObject->StatusBits & STATUS_HIDDEN);
    EXPECT_FALSE(redrawnAfter([&] { Frame(); Frame(); }));
    EXPECT_TRUE(redrawnAfter([&] { Frame(); }));
    EXPECT_FALSE(gGPSObject->StatusBits & STATUS_HIDDEN);
    EXPECT_FALSE(redrawnAfter([&] { Frame(); }));
}

TEST_F(InfobarInGame, GPSMapShowsOnScreenAtItsPlace)
{
    // The player in the middle of the island: the left and right thirds of the square
    // lie beyond the map and are black, the middle shows the map.
    gPlayerNode->Rot.y = 0.0f;
    auto shownAt = [&](float localX, float localY) {
        const TQ3Point3D world = Transform({localX, localY, 0}, gGPSObject->BaseTransformMatrix);
        const TQ3Point3D ndc = Transform(world, gWorldToFrustumMatrix);
        const QD3DPaneRect pane = QD3D_CalcPaneRect(gGameViewInfoPtr->paneClip, gWindowWidth, gWindowHeight, false);
        const int px = int(pane.left + (ndc.x + 1.0f) * 0.5f * (pane.right - pane.left));
        const int py = int(pane.bottom + (ndc.y + 1.0f) * 0.5f * (pane.top - pane.bottom));
        return GLTest::ReadPixel(px, py);
    };

    Frame();
    const GLTest::RGB mapShown = shownAt(0.4f, -0.5f);
    const GLTest::RGB blackShown = shownAt(-1.5f, -0.5f);
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_ToggleGPS)} : std::vector<int>{}; });
    Frame();
    ASSERT_TRUE(gGPSObject->StatusBits & STATUS_HIDDEN);
    const GLTest::RGB mapHidden = shownAt(0.4f, -0.5f);
    const GLTest::RGB blackHidden = shownAt(-1.5f, -0.5f);

    // Three quarters map, one quarter scene. The point is texel (37, 38).
    const uint32_t m = MapPixel(int(gPlayerPosition.x * 0.007142857f) - 31 + 36,
                                int(gPlayerPosition.z * 0.007142857f) - 31 + 37);
    auto mix = [](int over, int under) { return 0.75f * float(over) + 0.25f * float(under); };
    EXPECT_NEAR(mapShown.r, mix(int(m >> 16 & 0xFF), mapHidden.r), 12.0f);
    EXPECT_NEAR(mapShown.g, mix(int(m >> 8 & 0xFF), mapHidden.g), 12.0f);
    EXPECT_NEAR(mapShown.b, mix(int(m & 0xFF), mapHidden.b), 12.0f);
    EXPECT_NEAR(blackShown.r, mix(0, blackHidden.r), 8.0f);
    EXPECT_NEAR(blackShown.g, mix(0, blackHidden.g), 8.0f);
    EXPECT_NEAR(blackShown.b, mix(0, blackHidden.b), 8.0f);
}

}  // namespace
