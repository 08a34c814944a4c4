// One frame of game logic with a full crowd: the player walking a wide circle under
// scripted keys, the camera, 30 enemies of the five kinds (the game's real creatures)
// animating, steering and colliding, their skins rewritten as the draw pass would,
// and 40 projectiles in flight, topped up every frame as they hit or expire. No
// drawing; a fixed 1/60 s per frame on the Extreme difficulty, whose limit is 30.
// Uses $DISPLAY when set, otherwise starts its own Xvfb (creatures load textures).
#include "collision/Collision.h"
#include "game/Enemy.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "render/MeshEffects.h"
#include "terrain/Terrain.h"
#include "writers/TerrainWriter.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 60;
constexpr int kEnemies = 30;
constexpr int kProjectiles = 40;
constexpr float kItemUnit = 4.375f;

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

void WriteLevel(const fs::path& data)
{
    for (const char* name : {"Global_Models", "Level1_Models", "Infobar_Models"})
        ThreeDMF::Save3DMF(BenchGame::Boxes(24), data / "models" / (std::string(name) + ".3dmf"));
    TerrainWriter::TileTexture grass;
    grass.fill(TerrainWriter::Texel(60, 160, 60));
    TerrainWriter::WriteTileset({grass}, data / "terrain" / "level1.trt");
    // The Extreme difficulty reads its own terrain file.
    TerrainWriter::WriteTerrain(Island(), data / "terrain" / "level1pro.ter");
}

bool gReady = false;

bool StartGame()
{
    if (!gReady && BenchGame::StartPlayArea("bench_gamelogic", 320, 240, true, WriteLevel)) {
        GiveAllWeapons();
        gReady = true;
    }
    return gReady;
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
