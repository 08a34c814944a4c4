// The play area driven frame by frame: a GL window under Xvfb, a small Data folder
// (a fixture player creature, the global models the player uses, every sound effect,
// the shadow picture), the keyboard scripted through the input snapshot hook and a
// frame clock that measures exactly kFrame per frame.
#pragma once

#include "../render/GLTestSupport.h"

#include "game/Player.h"
#include "input/Input.h"
#include "writers/TerrainWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace GameTest {

inline constexpr float kFrame = 1.0f / 60.0f;  // seconds per frame

// The Data folder of the process, written on first use.
const std::filesystem::path& DataFolder();

// Fixture terrains: kTerrainTiles square, tile texture 1 is hot ground, the player
// starts in the middle facing -z. FlatTerrain is all at height 0.
inline constexpr int kTerrainTiles = 20;
TerrainWriter::Terrain FlatTerrain();
// The same with every tile of row r (z from 140 r to 140 (r + 1)) flat at 4 x heightOfRow(r).
TerrainWriter::Terrain TerrainWithRowHeights(const std::function<int(int row)>& heightOfRow);

// The fixture's infobar picture is all this colour (0xRRGGBB); its map pixel (x, z)
// is MapPixel(x, z).
inline constexpr uint32_t kInfobarFrameColour = 0x304050;
inline uint32_t MapPixel(int x, int z)
{
    return 0xFF000000u | uint32_t(x * 10) << 16 | uint32_t(z * 10) << 8 | 0x80u;
}

// The fixture's infobar sprite frame f is a 4 x 4 square of SpriteColour(f), so the
// screen tells which frame a gauge shows: InfobarFrameAt gives the frame drawn with its
// top-left corner at (x, y) of the screen port, -1 if none.
inline uint32_t SpriteColour(int frame)
{
    return 0xFF000000u | uint32_t(0x20 + frame * 4) << 16 | 0xC000u | uint32_t(frame * 5);
}
int InfobarFrameAt(int x, int y);

// The keyboard key bound to a need by default.
int KeyFor(int need);

// Keys held during UpdateInput call number `call` (0 for the first call of a script).
using Script = std::function<std::vector<int>(int call)>;

class GameTestBase : public GLTest::GLTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every later UpdateInput asks the script for its keys.
    void SetScript(Script script);
    // Holds these keys (by need) for every later frame.
    void Hold(std::vector<int> needs);

    // The play area's own set-up (on the given terrain) and its frame, as PlayArea runs them.
    void StartPlayArea(const TerrainWriter::Terrain& terrain = FlatTerrain());
    bool Frame();  // true once the game is over
    // Runs frames until the game is over or n frames have passed; returns the count.
    int RunFrames(int n);
    // Until the player has beamed in and stands on the ground.
    void SettlePlayer();

    // What the play area must leave behind: no objects, models, skeleton types,
    // terrain or view.
    void ExpectNothingLeft();

    float deathTimer = 0.0f;
    bool inPlayArea = false;

private:
    bool ready = false;
    FSSpec savedDataSpec{};
};

// A game on the flat fixture terrain with the player beamed in and standing.
class SettledGameTest : public GameTestBase {
protected:
    void SetUp() override;
};

}  // namespace GameTest
