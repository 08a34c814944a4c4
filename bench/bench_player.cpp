// One frame of the play area on a hilly 60 x 60 tile island written with the terrain
// writer, with the game's real creatures: the player walking a wide circle under
// scripted keys, at a fixed 1/60 s per frame.
//  - BM_PlayerCameraTerrain: the game work of a frame without drawing: input, the
//    player's controls, MoveObjects (player and camera) and the terrain scrolling.
//  - BM_PlayAreaFrame: the whole play-area frame drawn under Mesa's llvmpipe, as
//    frames per second in the game's 853 x 640 window.
// Uses $DISPLAY when set, otherwise starts its own Xvfb.
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "render/Renderer.h"
#include "terrain/Terrain.h"
#include "writers/ContentPack.h"
#include "writers/TerrainWriter.h"

#include "BenchGame.h"

#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 60;

// Rolling hills: 16 flat height maps of rising heights, chosen per tile from a wave.
TerrainWriter::Terrain Island()
{
    TerrainWriter::Terrain t = TerrainWriter::Terrain::Blank(kTiles, kTiles);
    for (int h = 0; h < 16; h++) {
        TerrainWriter::HeightMap m;
        m.fill(uint8_t(h * 6));
        t.heightMaps.push_back(m);
    }
    for (int row = 0; row < kTiles; row++)
        for (int col = 0; col < kTiles; col++) {
            const double wave = std::sin(row * 0.3) * std::cos(col * 0.25);
            t.HeightMapAt(row, col) = uint16_t(std::lround((wave + 1.0) * 7.5));
            t.TextureAt(row, col) = uint16_t((row + col) % 2);
        }
    t.attributes.resize(2);
    TerrainWriter::Item start;
    start.x = start.z = uint16_t(kTiles * 140 / 2 / 4.375);
    start.flags = 1;
    t.items.push_back(start);
    return t;
}

void WriteLevel(const fs::path& data)
{
    ThreeDMF::Save3DMF(BenchGame::Boxes(20), data / "models" / "Global_Models.3dmf");
    ThreeDMF::Save3DMF(BenchGame::Boxes(20), data / "models" / "Level1_Models.3dmf");
    ThreeDMF::Save3DMF(Content::BuildInfobarModels(), data / "models" / "Infobar_Models.3dmf");
    TerrainWriter::TileTexture grass, earth;
    grass.fill(TerrainWriter::Texel(60, 160, 60));
    earth.fill(TerrainWriter::Texel(150, 110, 60));
    TerrainWriter::WriteTileset({grass, earth}, data / "terrain" / "level1.trt");
    TerrainWriter::WriteTerrain(Island(), data / "terrain" / "level1.ter");
}

float gDeathTimer = DEATH_RESET_DELAY;
bool gReady = false;

bool StartGame()
{
    if (!gReady)
        gReady = BenchGame::StartPlayArea("bench_player", 853, 640, false, WriteLevel);
    return gReady;
}

void BM_PlayerCameraTerrain(benchmark::State& state)
{
    if (!StartGame()) {
        state.SkipWithError("no GL display");
        return;
    }
    for (auto _ : state) {
        UpdateInput();
        ReadPlayerControls();
        MoveObjects();
        DoMyTerrainUpdate();
        CalcFramesPerSecond();
    }
    state.counters["x"] = gPlayerPosition.x;
    state.counters["z"] = gPlayerPosition.z;
}
BENCHMARK(BM_PlayerCameraTerrain)->Unit(benchmark::kMicrosecond);

void BM_PlayAreaFrame(benchmark::State& state)
{
    if (!StartGame()) {
        state.SkipWithError("no GL display");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        PlayAreaFrame(gDeathTimer);
        glFinish();
        frames++;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["triangles"] = gRenderStats.trianglesDrawn;
    state.counters["meshes"] = gRenderStats.meshesDrawn;
}
BENCHMARK(BM_PlayAreaFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
