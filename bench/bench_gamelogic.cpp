// One frame of game logic with a full crowd: the player walking a wide circle under
// scripted keys, the camera, 30 enemies of the five kinds (the game's real creatures)
// animating, steering and colliding, their skins rewritten as the draw pass would,
// and 40 projectiles in flight, topped up every frame as they hit or expire. No
// drawing; a fixed 1/60 s per frame on the Extreme difficulty, whose limit is 30.
// Uses $DISPLAY when set, otherwise starts its own Xvfb (creatures load textures).
#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "game/Enemy.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "toolbox/Files.h"
#include "toolbox/NoteTable.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/cmixer.h"
#include "writers/AIFFWriter.h"
#include "writers/ContentCreatures.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"
#include "writers/TerrainWriter.h"

#include "BenchDisplay.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 60;
constexpr uint64_t kFrequency = 6000000;
constexpr int kEnemies = 30;
constexpr int kProjectiles = 40;
constexpr float kItemUnit = 4.375f;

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

// Flat ground, the player in the middle, six items of each enemy kind on rings around
// him (parameter 3 bit 0 lifts the per-kind limits; every other pterosaur has a rock).
TerrainWriter::Terrain Island()
{
    TerrainWriter::Terrain t = TerrainWriter::Terrain::Blank(kTiles, kTiles);
    t.heightMaps.push_back({});
    t.heightMaps[0].fill(0);
    t.attributes.resize(1);
    const float centre = kTiles * 140 / 2;
    TerrainWriter::Item start;
    start.x = start.z = uint16_t(centre / kItemUnit);
    start.flags = 1;
    t.items.push_back(start);
    const uint16_t kinds[] = {3, 7, 8, 2, 16};  // predator, pterosaur, armoured, horned, spitter
    for (int i = 0; i < kEnemies; i++) {
        const float angle = float(i) * 6.2831853f / float(kEnemies);
        const float radius = 500.0f + 150.0f * float(i % 4);
        TerrainWriter::Item item;
        item.type = kinds[i % 5];
        item.x = uint16_t((centre + radius * std::sin(angle)) / kItemUnit);
        item.z = uint16_t((centre + radius * std::cos(angle)) / kItemUnit);
        item.parm = {0, 0, 0, uint8_t(1 | ((i / 5) % 2 ? 2 : 0))};
        t.items.push_back(item);
    }
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const TerrainWriter::Item& a, const TerrainWriter::Item& b) { return a.x / 160 < b.x / 160; });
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
    for (const char* name : {"Global_Models", "Level1_Models", "Infobar_Models"})
        ThreeDMF::Save3DMF(Boxes(24), data / "models" / (std::string(name) + ".3dmf"));
    for (const char* name : kEffectNames) {
        AIFFWriter::Sound sound;
        sound.samples.assign(200, 1000);
        AIFFWriter::WriteAIFFFile(data / "Audio" / "SoundBank" / (std::string(name) + ".aiff"), sound);
    }
    std::vector<uint8_t> pixels(32 * 32 * 4, 0x80);
    TGAWriter::WriteTGAFile(data / "Images" / "Shadow.tga", 32, 32, pixels, {2, 32, true});
    for (int i = 0; i < 50; i++)
        TGAWriter::WriteTGAFile(data / "sprites" / ("Infobar" + std::to_string(1000 + i) + ".tga"), 4, 4,
                                std::vector<uint8_t>(4 * 4 * 4, 0xFF), {2, 32, true});
    TerrainWriter::TileTexture grass;
    grass.fill(TerrainWriter::Texel(60, 160, 60));
    TerrainWriter::WriteTileset({grass}, data / "terrain" / "level1.trt");
    // The Extreme difficulty reads its own terrain file.
    TerrainWriter::WriteTerrain(Island(), data / "terrain" / "level1pro.ter");
}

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
    gSDLWindow = SDL_CreateWindow("bench_gamelogic", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
    if (!gSDLWindow || !(gGLContext = SDL_GL_CreateContext(gSDLWindow)))
        return false;
    RefreshDrawableSize();

    static const fs::path root = fs::temp_directory_path() / ("gorvalix-bench-gamelogic-" + std::to_string(getpid()));
    WriteData(root / "Data");
    std::atexit([] { fs::remove_all(root); });
    fs::current_path(root);
    Mirel::Files::Init();
    gDataSpec = Mirel::Files::HostPathToFSSpec(root / "Data" / "Skeletons");

    InitDefaultPrefs();
    gGamePrefs.music = 0;
    gGamePrefs.ambientSounds = 0;
    SetDifficulty(true);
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
    GiveAllWeapons();
    gReady = true;
    return true;
}

int CountNodes(uint32_t cTypeBit)
{
    int n = 0;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (!IsObjectDeleted(node) && (node->CType & cTypeBit))
            n++;
    return n;
}

// The crowd stays: enemies that cannot die, a player who cannot.
void KeepEveryoneAlive()
{
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (!IsObjectDeleted(node) && (node->CType & CTYPE_ENEMY))
            node->Health = 1e9f;
    gPlayerHealth = 1.0f;
}

// Shots of the blaster, heat-seeker and triple weapons until 40 fly.
void TopUpProjectiles(int have)
{
    static int weapon = 0;
    // Ahead of the player, clear of his own box (which would stop a shot at once).
    const float h = gPlayerNode->Rot.y;
    const TQ3Point3D muzzle = {gPlayerPosition.x - std::sin(h) * 80.0f, gPlayerPosition.y + 20.0f,
                               gPlayerPosition.z - std::cos(h) * 80.0f};
    while (have < kProjectiles) {
        const uint8_t kinds[] = {kWeapon_Blaster, kWeapon_HeatSeek, kWeapon_Triple};
        const uint8_t w = kinds[weapon++ % 3];
        LaunchProjectiles(w, &muzzle, gPlayerNode);
        have += w == kWeapon_Triple ? 3 : 1;
    }
}

void BM_GameLogicFrame(benchmark::State& state)
{
    if (!StartGame()) {
        state.SkipWithError("no GL display");
        return;
    }
    int64_t enemies = 0, projectiles = 0, frames = 0;
    for (auto _ : state) {
        KeepEveryoneAlive();
        const int shots = CountNodes(CTYPE_PLAYER_SHOT);
        projectiles += shots;
        TopUpProjectiles(shots);
        UpdateInput();
        ReadPlayerControls();
        MoveObjects();
        for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
            if (!IsObjectDeleted(node) && node->Skeleton)
                UpdateSkinnedGeometry(node);
        QD3D_MoveShards();
        DoMyTerrainUpdate();
        CalcFramesPerSecond();
        enemies += gNumEnemies;
        frames++;
    }
    state.counters["enemies"] = double(enemies) / double(frames);
    state.counters["projectiles"] = double(projectiles) / double(frames);
}
BENCHMARK(BM_GameLogicFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
