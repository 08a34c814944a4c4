// The renderer's shortcuts (the backdrop left out under the 3D pane, opaque meshes
// drawn without the alpha test) must not change a pixel: the frames of a scripted game
// are drawn twice in the same process, the fast way and the reference way, and read
// back byte for byte. The shortcuts must also have been taken, or the comparison
// proves nothing.
#include "GameTestSupport.h"

#include "app/PlayArea.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "terrain/Terrain.h"

#include <SDL_opengl.h>

#include <cstring>
#include <set>
#include <vector>

using namespace GameTest;

namespace {

// Walks, turns both ways, jumps and fires, so that the view moves, shots fly and the
// infobar's gauges change.
std::vector<int> WalkTurnAndShoot(int call)
{
    std::vector<int> keys;
    if (call > 10)
        keys.push_back(KeyFor(kNeed_Forward));
    if (call % 60 > 40)
        keys.push_back(KeyFor(call % 120 > 60 ? kNeed_TurnLeft : kNeed_TurnRight));
    if (call == 100)
        keys.push_back(KeyFor(kNeed_Jump));
    if (call % 30 == 0)
        keys.push_back(KeyFor(kNeed_Shoot));
    return keys;
}

std::vector<uint8_t> DrawAndRead(bool reference)
{
    Render_SetReferenceDrawing(reference);
    QD3D_RenderScene(gGameViewInfoPtr, DrawTerrain);
    Render_SetReferenceDrawing(false);
    std::vector<uint8_t> pixels(size_t(gWindowWidth) * size_t(gWindowHeight) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gWindowWidth, gWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

size_t DistinctColours(const std::vector<uint8_t>& pixels)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        uint32_t c;
        std::memcpy(&c, &pixels[i], 4);
        colours.insert(c);
    }
    return colours.size();
}

struct Case {
    int width, height;
    uint8_t forceFourThree;
    uint8_t fog;
};

class FastDrawingPixels : public GameTestBase {};

TEST_F(FastDrawingPixels, EveryFrameMatchesReferenceDrawingByteForByte)
{
    // 4:3 filled, and a wide window letterboxed to 4:3 with fog, whose pane edges fall
    // between pixels.
    const Case cases[] = {{320, 240, 0, 0}, {402, 236, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        SDL_SetWindowSize(gSDLWindow, c.width, c.height);
        SDL_PumpEvents();
        RefreshDrawableSize();
        gGamePrefs.aspectRatio = c.forceFourThree;
        gGamePrefs.fog = c.fog;
        SetScript(WalkTurnAndShoot);
        StartPlayArea();

        const RenderShortcutCounts before = gRenderShortcutCounts;
        for (int frame = 0; frame < 240; frame++) {
            ASSERT_FALSE(Frame());
            if (frame % 8 != 0)
                continue;
            const RenderShortcutCounts beforeReference = gRenderShortcutCounts;
            const std::vector<uint8_t> reference = DrawAndRead(true);
            EXPECT_EQ(gRenderShortcutCounts.opaqueMeshesWithoutAlphaTest,
                      beforeReference.opaqueMeshesWithoutAlphaTest);
            EXPECT_EQ(gRenderShortcutCounts.backdropsAroundPane, beforeReference.backdropsAroundPane);
            const std::vector<uint8_t> fast = DrawAndRead(false);
            ASSERT_EQ(fast.size(), reference.size());
            if (fast != reference) {
                size_t differ = 0, first = 0;
                for (size_t i = 0; i < fast.size(); i++)
                    if (fast[i] != reference[i] && differ++ == 0)
                        first = i / 4;
                ADD_FAILURE() << "frame " << frame << ": " << differ << " bytes differ, the first at pixel ("
                              << first % size_t(gWindowWidth) << ", " << first / size_t(gWindowWidth) << ")";
            }
            // A frame of the game, not a blank window.
            EXPECT_GT(DistinctColours(fast), 20u) << "frame " << frame;
        }
        EXPECT_GT(gRenderShortcutCounts.opaqueMeshesWithoutAlphaTest, before.opaqueMeshesWithoutAlphaTest);
        EXPECT_GT(gRenderShortcutCounts.backdropsAroundPane, before.backdropsAroundPane);

        CleanupPlayArea();
        inPlayArea = false;
    }
}

}  // namespace
