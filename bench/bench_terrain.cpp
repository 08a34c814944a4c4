// Terrain costs under Mesa's llvmpipe: building one supertile (mesh, planes, texture
// composed and uploaded), a scrolling frame, loading a fixture level of the content
// pack's size from writer files, and LoadLevelArt on the generated Data folder when
// it holds a terrain. Uses $DISPLAY when set, otherwise starts its own Xvfb.
#include "BenchDisplay.h"
#include "BenchGame.h"
#include "app/FrameClock.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "game/PlayerPosition.h"
#include "images/Sprites.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "terrain/TerrainInternal.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/QuickDraw.h"
#include "writers/TerrainWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLevelTiles = 200;  // tiles along x and z of the fixture level

bool gReady = false;
fs::path gFixtureData;

// Runs from atexit, which SetUp registers before the folder exists, so the path may still be
// empty. It removes the parent, the temporary folder made by mkdtemp, and Data with it.
void RemoveFixtureData()
{
    if (!gFixtureData.empty())
        fs::remove_all(gFixtureData.parent_path());
}

// A 200 x 200 tile island of rolling hills: 24 tile textures turned every way, 300
// height maps, wall and split codes, 400 items sorted by column (plants, whose boxes
// are the level models).
void WriteFixtureLevel(const fs::path& terrainFolder)
{
    fs::create_directories(terrainFolder.parent_path() / "models");
    ThreeDMF::Save3DMF(BenchGame::Boxes(24), terrainFolder.parent_path() / "models" / "Level1_Models.3dmf");

    std::vector<TerrainWriter::TileTexture> tiles(24);
    for (int t = 0; t < 24; t++)
        for (int i = 0; i < 1024; i++)
            tiles[size_t(t)][size_t(i)] = TerrainWriter::Texel((t * 37 + i) & 255, (t * 11 + i / 32 * 5) & 255, t * 9);
    TerrainWriter::WriteTileset(tiles, terrainFolder / "level1.trt");

    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(kLevelTiles, kLevelTiles);
    for (int m = 0; m < 300; m++) {
        TerrainWriter::HeightMap map;
        for (int i = 0; i < 1024; i++)
            map[size_t(i)] = uint8_t((m * 7 + i / 32 + i % 32) % 128);
        terrain.heightMaps.push_back(map);
    }
    for (int row = 0; row < kLevelTiles; row++) {
        for (int col = 0; col < kLevelTiles; col++) {
            // Texture number in the low 12 bits, a code of 0 to 15 in the top four: row 1, col 2
            // gives 13 and 3, or 0x300D.
            terrain.TextureAt(row, col) = uint16_t(((row * 7 + col * 3) % 24) | ((row + col) % 16) << 12);
            // Here the map index stays below 300 and so fits the low 14 bits, with a code of 0 to
            // 3 above it: row 1, col 2 gives 47 and 3, or 0xC02F.
            terrain.HeightMapAt(row, col) = uint16_t((row * 13 + col * 17) % 300 | ((row + col) % 4) << 14);
            terrain.PathAt(row, col) = uint16_t((row * col) % 50 == 7 ? 41 : (row % 37 == 0 ? 9 + col % 15 : 0));
        }
    }
    terrain.attributes.resize(24);
    // 40 columns of 10 items. Within one, x grows by at most 9 * 13 = 117, less than the 160 to
    // the next, so x rises through the whole list. The one item with 0 instead of 10 stands at
    // 3265, 3290, near the middle of an island 200 * 32 = 6400 units wide.
    for (int c = 0; c < kLevelTiles / 5; c++)
        for (int r = 0; r < 10; r++)
            terrain.items.push_back({uint16_t(c * 160 + r * 13), uint16_t(r * 640 + 90), uint16_t(c == 20 && r == 5 ? 0 : 10),
                                     {}, 0});
    TerrainWriter::WriteTerrain(terrain, terrainFolder / "level1.ter");
}

// Shared by the benchmarks here; gReady is set last, so a failed attempt is made again by the next
// one.
bool SetUp()
{
    if (gReady)
        return true;
    if (!BenchDisplay::EnsureDisplay() || SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    std::atexit(RemoveFixtureData);
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow("bench_terrain", 0, 0, 853, 640, SDL_WINDOW_OPENGL);
    if (!gSDLWindow || !(gGLContext = SDL_GL_CreateContext(gSDLWindow)))
        return false;
    SDL_GL_SetSwapInterval(0);
    RefreshDrawableSize();

    InitDefaultPrefs();
    Mirel::QuickDraw::Init();
    gCoverWindow = GetScreenPort();
    if (!Mirel::Files::IsInitialized())
        Mirel::Files::Init();
    InitObjectManager();
    Init3DMFManager();
    InitSkeletonManager();
    InitSpriteManager();
    SetDifficulty(false);

    char folder[] = "/tmp/bench_terrainXXXXXX";
    if (!mkdtemp(folder))
        return false;
    // Set before anything is written, so the exit handler also clears up a half-written level.
    gFixtureData = fs::path(folder) / "Data";
    fs::create_directories(gFixtureData / "Terrain");
    WriteFixtureLevel(gFixtureData / "Terrain");
    gFramesPerSecondFrac = 1.0f / 60.0f;
    gReady = true;
    return true;
}

void LoadFixtureTerrain()
{
    // Set on each load because BM_LoadLevelArt points gDataSpec elsewhere. An FSSpec's parID is
    // the folder holding the item, so a spec for Data/Terrain makes the partial paths below start
    // in Data.
    gDataSpec = Mirel::Files::HostPathToFSSpec(gFixtureData / "Terrain");
    FSSpec spec;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":terrain:level1.trt", &spec);
    LoadTerrainTileset(&spec);
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":terrain:level1.ter", &spec);
    LoadTerrainFile(&spec);
}

// The level models the items make as they scroll in (group 0, as LoadLevelArt loads).
void LoadFixtureModels()
{
    // Relies on gDataSpec, so LoadFixtureTerrain must have run first.
    FSSpec spec;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":models:Level1_Models.3dmf", &spec);
    LoadGrouped3DMF(&spec, 0);
}

void BM_LoadTerrainFiles(benchmark::State& state)
{
    if (!SetUp()) {
        state.SkipWithError("no GL display");
        return;
    }
    for (auto _ : state) {
        LoadFixtureTerrain();
        DisposeTerrain();
    }
    state.SetLabel("200 x 200 tiles, 24 textures, 400 items");
}
BENCHMARK(BM_LoadTerrainFiles)->Unit(benchmark::kMillisecond);

void BM_BuildSuperTile(benchmark::State& state)
{
    if (!SetUp()) {
        state.SkipWithError("no GL display");
        return;
    }
    LoadFixtureTerrain();
    InitSuperTileManager();
    int i = 0;
    for (auto _ : state) {
        // Walks a 40 x 40 grid of supertiles and starts over after 1600: i = 45 gives row 1, col
        // 5.
        const int32_t row = (i / 40) % 40, col = i % 40;
        const int32_t slot = BuildTerrainSuperTile(col * SUPERTILE_SIZE, row * SUPERTILE_SIZE);
        // Hands the slot back by clearing its flag and raising the free count together; otherwise
        // the slots would run out after a while.
        gSuperTileMemoryList[slot].isUsed = 0;
        gNumFreeSupertiles++;
        i++;
    }
    glFinish();
    DisposeTerrain();
}
BENCHMARK(BM_BuildSuperTile)->Unit(benchmark::kMicrosecond);

// The player runs back and forth across the island diagonally at 100 units a frame:
// about one frame in five scrolls a row or a column.
void BM_ScrollFrame(benchmark::State& state)
{
    if (!SetUp()) {
        state.SkipWithError("no GL display");
        return;
    }
    LoadFixtureTerrain();
    LoadFixtureModels();
    InitSuperTileManager();
    BuildInitialSuperTiles();
    gPlayerPosition = {float(gPlayerStartX), 0, float(gPlayerStartZ)};
    float dx = 100, dz = 60;
    int64_t steps = 0;
    for (auto _ : state) {
        // Tests the next position, so the turn comes before the step that would cross the margin:
        // the island is 200 * 140 = 28000 wide, and a player who starts inside stays within 3000
        // to 25000.
        if (gPlayerPosition.x + dx < 3000 || gPlayerPosition.x + dx > kLevelTiles * 140 - 3000)
            dx = -dx;
        if (gPlayerPosition.z + dz < 3000 || gPlayerPosition.z + dz > kLevelTiles * 140 - 3000)
            dz = -dz;
        gPlayerPosition.x += dx;
        gPlayerPosition.z += dz;
        // Copied before the update so the comparison below can count a row and a column step, 0 to
        // 2 a frame.
        const int32_t row = gCurrentSuperTileRow, col = gCurrentSuperTileCol;
        MoveObjects();
        DoMyTerrainUpdate();
        steps += (row != gCurrentSuperTileRow) + (col != gCurrentSuperTileCol);
    }
    glFinish();
    state.counters["scroll_steps_per_frame"] = double(steps) / double(state.iterations());
    // Objects go first, since the boxes made for items use the models of group 0, freed below.
    DeleteAllObjects();
    DisposeTerrain();
    Free3DMFGroup(0);
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

// The whole level load on the content generator's Data folder (next to the game).
void BM_LoadLevelArt(benchmark::State& state)
{
    if (!SetUp()) {
        state.SkipWithError("no GL display");
        return;
    }
    // Found from the executable and not the current folder: game/bin/bench gives game/Data.
    const fs::path data = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data";
    if (!fs::exists(data / "Terrain" / "level1.ter") || !fs::exists(data / "Models" / "Level1_Models.3dmf")) {
        state.SkipWithError("the generated Data folder has no level yet");
        return;
    }
    gDataSpec = Mirel::Files::HostPathToFSSpec(data / "Skeletons");
    for (auto _ : state) {
        LoadLevelArt(0);
        // Freeing is left out of the time, yet has to happen so the next load starts without the
        // last one's data.
        state.PauseTiming();
        FreeAllSkeletonTypes(-1);
        DisposeTerrain();
        DisposeSpriteGroup(0);
        DeleteAll3DMFGroups();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevelArt)->Unit(benchmark::kMillisecond);

}  // namespace
