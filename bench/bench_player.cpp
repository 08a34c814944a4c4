// One frame of the play area on a hilly 60 x 60 tile island written with the terrain
// writer, with the game's real creatures: the player walking a wide circle under
// scripted keys, at a fixed 1/60 s per frame.
//  - BM_PlayerCameraTerrain: the game work of a frame without drawing: input, the
//    player's controls, MoveObjects (player and camera) and the terrain scrolling.
//  - BM_PlayAreaFrame: the whole play-area frame drawn under Mesa's llvmpipe, as
//    frames per second in the game's 853 x 640 window.
// Uses $DISPLAY when set, otherwise starts its own Xvfb.
#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/NoteTable.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/cmixer.h"
#include "writers/AIFFWriter.h"
#include "writers/ContentCreatures.h"
#include "writers/ContentPack.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"
#include "writers/TerrainWriter.h"

#include "BenchDisplay.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 60;
constexpr uint64_t kFrequency = 6000000;

const char* const kEffectNames[NUM_EFFECTS] = {
    "HeatSeek", "Blaster", "Select",   "Explode",  "POWPickup", "Crunch",  "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",    "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",   "RockSlam", "Ambient",  "Shield",    "Sonic",   "MenuChange",
};

uint64_t gCounter = 0;
const FrameClockSource kFixedClock = {
    [] { return gCounter += kFrequency / 60; },
    [] { return kFrequency; },
    [] {},
};

// Forward always; a left turn for one second in every five.
int gFrame = 0;
uint8_t gKeys[NUM_KEY_STATES];
void WalkInCircles(InputSnapshot& snapshot)
{
    std::memset(gKeys, 0, sizeof gKeys);
    gKeys[SDL_SCANCODE_UP] = 1;
    if (gFrame++ % 300 < 60)
        gKeys[SDL_SCANCODE_LEFT] = 1;
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
}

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

ThreeDMF::ModelFile Boxes(int count)
{
    ThreeDMF::ModelFile file;
    for (int m = 0; m < count; m++)
        file.models.push_back({{SkeletonWriter::BoxMesh({-5, -5, -5}, {5, 5, 5}, 0).mesh}});
    return file;
}

void WriteData(const fs::path& data)
{
    fs::create_directories(data / "Skeletons");
    for (const char* folder : {"models", "Audio/SoundBank", "Images", "sprites", "terrain"})
        fs::create_directories(data / folder);
    const std::pair<const char*, SkeletonWriter::Skeleton> creatures[] = {
        {"Ptera", Content::BuildPteraSkeleton()},   {"Rex", Content::BuildRexSkeleton()},
        {"Stego", Content::BuildStegoSkeleton()},   {"Deinon", Content::BuildDeinonSkeleton()},
        {"Tricer", Content::BuildTricerSkeleton()}, {"Diloph", Content::BuildDilophSkeleton()},
    };
    for (const auto& [name, skeleton] : creatures)
        SkeletonWriter::WriteSkeleton(skeleton, data / "Skeletons", name);
    ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(Content::BuildDeinonSkeleton(true)),
                       data / "Skeletons" / "DeinonTeethFix.3dmf");
    ThreeDMF::Save3DMF(Boxes(20), data / "models" / "Global_Models.3dmf");
    ThreeDMF::Save3DMF(Boxes(20), data / "models" / "Level1_Models.3dmf");
    ThreeDMF::Save3DMF(Content::BuildInfobarModels(), data / "models" / "Infobar_Models.3dmf");
    for (const char* name : kEffectNames) {
        AIFFWriter::Sound sound;
        sound.samples.assign(200, 1000);
        AIFFWriter::WriteAIFFFile(data / "Audio" / "SoundBank" / (std::string(name) + ".aiff"), sound);
    }
    std::vector<uint8_t> pixels(32 * 32 * 4, 0x80);
    TGAWriter::WriteTGAFile(data / "Images" / "Shadow.tga", 32, 32, pixels, {2, 32, true});
    for (const char* picture : {"Infobar.tga", "Map.tga"})
        TGAWriter::WriteTGAFile(data / "Images" / picture, 32, 32, pixels, {2, 32, true});
    for (int i = 0; i < 50; i++)
        TGAWriter::WriteTGAFile(data / "sprites" / ("Infobar" + std::to_string(1000 + i) + ".tga"), 4, 4,
                                std::vector<uint8_t>(4 * 4 * 4, 0xFF), {2, 32, true});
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
    if (gReady)
        return true;
    if (!BenchDisplay::EnsureDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow("bench_player", 0, 0, 853, 640, SDL_WINDOW_OPENGL);
    if (!gSDLWindow || !(gGLContext = SDL_GL_CreateContext(gSDLWindow)))
        return false;
    SDL_GL_SetSwapInterval(0);
    RefreshDrawableSize();

    static const fs::path root = fs::temp_directory_path() / ("gorvalix-bench-player-" + std::to_string(getpid()));
    WriteData(root / "Data");
    std::atexit([] { fs::remove_all(root); });
    fs::current_path(root);
    Mirel::Files::Init();
    gDataSpec = Mirel::Files::HostPathToFSSpec(root / "Data" / "Skeletons");

    InitDefaultPrefs();
    gGamePrefs.music = 0;
    gGamePrefs.ambientSounds = 0;
    SetDifficulty(false);
    Mirel::QuickDraw::Init();
    gCoverWindow = GetScreenPort();
    cmixer::InitMixer(44100);
    Mirel::Sound::BuildNoteTable();
    InitSkeletonManager();
    InitSoundChannels();
    Init3DMFManager();
    InitObjectManager();
    LoadAllSoundEffects();

    SetInputSnapshotHook(WalkInCircles);
    SetFrameClockSource(&kFixedClock);
    InitPlayArea();
    gReady = true;
    return true;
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
