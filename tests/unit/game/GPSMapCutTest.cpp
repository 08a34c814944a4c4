// The GPS square near one edge of a map wider and deeper than the square: only the side
// beyond that edge is cut and painted black, the other three show the map.
#include "GameTestSupport.h"

#include "TestSupport.h"

#include "frontend/Infobar.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "toolbox/QuickDraw.h"
#include "writers/TGAWriter.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

constexpr int kMapSize = 100;  // pixels (terrain tiles) each way, more than the square's 62
constexpr float kTile = 140.0f;

uint32_t WideMapPixel(int x, int z)
{
    return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(z * 2) << 8 | 0x40u;
}

class GPSMapCut : public GameTestBase {
protected:
    // The play area with the wide map read by the infobar; the fixture's own map is put
    // back at once for the tests that follow.
    void SetUp() override
    {
        GameTestBase::SetUp();
        if (IsSkipped())
            return;
        const std::filesystem::path path = DataFolder() / "Images" / "Map.tga";
        const std::string original = TestSupport::ReadFile(path);
        std::vector<uint8_t> map;
        for (int z = 0; z < kMapSize; z++)
            for (int x = 0; x < kMapSize; x++) {
                const uint32_t c = WideMapPixel(x, z);
                map.insert(map.end(), {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
        TGAWriter::WriteTGAFile(path, kMapSize, kMapSize, map, {2, 24, true});
        StartPlayArea();
        TestSupport::WriteFile(path, original);
    }
};

TEST_F(GPSMapCut, OnlyTheSideBeyondTheMapIsBlack)
{
    struct Case {
        const char* side;
        float x, z;  // the player, in tiles
    };
    const Case cases[] = {
        {"left", 10.5f, 50.5f}, {"right", 85.5f, 50.5f}, {"top", 50.5f, 12.5f}, {"bottom", 50.5f, 90.5f},
        {"none", 50.5f, 50.5f},
    };
    const uint32_t black = 0xFF000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        gPlayerPosition.x = c.x * kTile;
        gPlayerPosition.z = c.z * kTile;
        gGPSLastCellX = gGPSLastCellZ = kGPSNoCell;
        MoveGPS(gGPSObject);
        const int left = int(gPlayerPosition.x * 0.007142857f) - 31;
        const int top = int(gPlayerPosition.z * 0.007142857f) - 31;
        int mismatches = 0, blacks = 0;
        for (int y = 1; y < kGPSSize - 1; y++)
            for (int x = 1; x < kGPSSize - 1; x++) {
                if (x == 31 || y == 31)
                    continue;  // the yellow cross
                const int mx = left + x - 1, mz = top + y - 1;
                const bool onMap = mx >= 0 && mx < kMapSize && mz >= 0 && mz < kMapSize;
                blacks += !onMap;
                mismatches += gGPSWorld->pixels.GetPixel(x, y) != (onMap ? WideMapPixel(mx, mz) : black);
            }
        EXPECT_EQ(mismatches, 0);
        const bool cut = std::string(c.side) != "none";
        EXPECT_EQ(blacks > 0, cut);
        // The map reaches the three other edges of the square.
        const bool leftCut = left < 0, rightCut = left + 62 > kMapSize;
        const bool topCut = top < 0, bottomCut = top + 62 > kMapSize;
        EXPECT_EQ(int(leftCut) + int(rightCut) + int(topCut) + int(bottomCut), cut ? 1 : 0);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(1, 40) == black, leftCut);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(62, 40) == black, rightCut);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(40, 2) == black, topCut);
        EXPECT_EQ(gGPSWorld->pixels.GetPixel(40, 62) == black, bottomCut);
    }
}

}  // namespace
