// The island seen through the play area's own set-up and chase camera: the game's
// LoadLevelArt, terrain, objects and renderer, with the player put down at chosen
// places and the camera left to settle behind it.
#include "Image.h"
#include "PngWriter.h"
#include "Session.h"
#include "Sheets.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/TitleScreens.h"
#include "game/Camera.h"
#include "game/Difficulty.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "images/Sprites.h"
#include "input/Input.h"
#include "objects/ObjNode.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainQueries.h"
#include "toolbox/NoteTable.h"
#include "toolbox/SoundManager.h"
#include "toolbox/Toolbox.h"
#include "toolbox/cmixer.h"
#include "writers/ContentIsland.h"
#include "writers/ContentIslandPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace Viewer {
namespace {

namespace Island = Content::Island;

constexpr float kUnitsPerItemStep = float(Island::kTileUnits) / float(Island::kItemUnitsPerTile);
constexpr float kTile = float(Island::kTileUnits);
constexpr float kNestRadius = 40.0f;  // the nest model's rim

// A fixed 1/30 s frame: the views do not depend on how fast the renderer is.
constexpr uint64_t kFrequency = 1000000;
uint64_t gCounter = 0;
const FrameClockSource kFixedClock = {
    [] { return gCounter += kFrequency / 30; },
    [] { return kFrequency; },
    [] {},
};

// Nobody plays: no key, button or axis is down.
void NoInput(InputSnapshot& snapshot)
{
    static const uint8_t kNoKeys[SDL_NUM_SCANCODES] = {};
    snapshot = InputSnapshot{};
    snapshot.keyboard = kNoKeys;
    snapshot.numKeys = SDL_NUM_SCANCODES;
}

// The chase camera zoomed out part of the way, as a player looking round would.
constexpr float kViewDistance = 450.0f;

struct Place {
    const char* name;
    float x, z;        // what the view looks at, world units
    float distance;    // how far short of it the player stands
    float aside = 0;   // and how far to the right, so as not to hide it
    float camera = kViewDistance;  // the chase camera's distance behind the player
};

float ItemX(const Island::Item& item)
{
    return float(item.x) * kUnitsPerItemStep;
}
float ItemZ(const Island::Item& item)
{
    return float(item.z) * kUnitsPerItemStep;
}

using ItemTest = bool (*)(const Island::Item&);

bool IsEgg(const Island::Item& item)
{
    return item.type == Island::kEgg;
}
bool IsNest(const Island::Item& item)
{
    return IsEgg(item) && (item.parm[3] & Island::kEggInNest);
}
bool IsPortal(const Island::Item& item)
{
    return item.type == Island::kTimePortal;
}
bool IsEnemy(const Island::Item& item)
{
    const uint16_t type = item.type;
    return type == Island::kTricer || type == Island::kRex || type == Island::kPtera || type == Island::kStego ||
           type == Island::kDiloph;
}

// The centre item with the most counted items within radius of it (the first of
// equals): the nest holding the most eggs, a pack rather than a straggler.
const Island::Item* Busiest(const std::vector<Island::Item>& items, ItemTest centre, ItemTest counted, float radius)
{
    const Island::Item* best = nullptr;
    int bestCount = -1;
    for (const auto& a : items) {
        if (!centre(a))
            continue;
        int count = 0;
        for (const auto& b : items)
            if (counted(b) && std::hypot(ItemX(a) - ItemX(b), ItemZ(a) - ItemZ(b)) < radius)
                count++;
        if (count > bestCount) {
            bestCount = count;
            best = &a;
        }
    }
    return best;
}

std::vector<Place> ChoosePlaces()
{
    namespace Plan = Island::Plan;
    const auto tile = [](Plan::Point p) { return std::pair{(p.col + 0.5f) * kTile, (p.row + 0.5f) * kTile}; };
    const Island::Terrain terrain = Island::BuildTerrain(false);
    const auto& items = terrain.items;

    std::vector<Place> places;
    const auto [sx, sz] = tile(Plan::kStartPoint);
    places.push_back({"start", sx, sz, 0});  // where the player beams in
    const auto [lx, lz] = tile(Plan::kLavaField);
    places.push_back({"lava", lx, lz, (Plan::kLavaRingOuter + 2) * kTile});
    const auto [px, pz] = tile(Plan::kPonds[1]);
    places.push_back({"pond", px, pz, (Plan::kPondRadius + 3) * kTile});
    // The player at the nest's side and the camera zoomed in, as when about to pick an
    // egg out of it: from farther away the eggs are a few pixels.
    if (const auto* nest = Busiest(items, IsNest, IsEgg, kNestRadius))
        places.push_back({"nest", ItemX(*nest), ItemZ(*nest), kNestRadius, kNestRadius + 30, 200});
    if (const auto* portal = Busiest(items, IsPortal, IsPortal, kTile))
        places.push_back({"portal", ItemX(*portal), ItemZ(*portal), 3 * kTile, kTile});
    if (const auto* pack = Busiest(items, IsEnemy, IsEnemy, 6 * kTile))
        places.push_back({"enemies", ItemX(*pack), ItemZ(*pack), 4 * kTile, kTile});
    return places;
}

// The terrain scrolls one row or column of supertiles a frame: the area in play is
// carried to (x, z) in half-supertile steps, as if the player had walked there.
void ScrollTo(float x, float z)
{
    constexpr float kStep = 350.0f;
    const TQ3Point3D from = gPlayerPosition;
    const int steps = std::max(1, int(std::ceil(std::hypot(x - from.x, z - from.z) / kStep)));
    for (int i = 1; i <= steps; i++) {
        const float t = float(i) / float(steps);
        gPlayerPosition.x = from.x + (x - from.x) * t;
        gPlayerPosition.z = from.z + (z - from.z) * t;
        for (int settle = 0; settle < 3; settle++)
            DoMyTerrainUpdate();
    }
}

// Puts the player down short of the place, facing it from the island's middle, and
// the chase camera where it would rest behind the player.
void StandBefore(const Place& place)
{
    const float cx = (Island::Plan::kCentre.col + 0.5f) * kTile;
    const float cz = (Island::Plan::kCentre.row + 0.5f) * kTile;
    float dx = cx - place.x, dz = cz - place.z;
    const float length = std::hypot(dx, dz);
    if (length < 1.0f) {
        dx = 0;
        dz = 1;
    } else {
        dx /= length;
        dz /= length;
    }
    const float x = place.x + dx * place.distance - dz * place.aside;
    const float z = place.z + dz * place.distance + dx * place.aside;

    ScrollTo(x, z);
    ObjNode* player = gPlayerNode;
    player->Coord = {x, GetTerrainHeightAtCoord(x, z) + 40.0f, z};
    player->OldCoord = player->Coord;
    player->Delta = {0, 0, 0};
    player->Rot.y = std::atan2(dx, dz);  // the camera trails on the (sin, cos) side
    gPlayerPosition = player->Coord;
    UpdateObjectTransforms(player);

    ResetCamera();
    gCameraDistance = place.camera;
    const TQ3Point3D to = {x, player->Coord.y + gCameraLookAtHeight, z};
    const TQ3Point3D from = {x + dx * gCameraDistance, to.y + 150.0f, z + dz * gCameraDistance};
    QD3D_UpdateCameraFromTo(gGameViewInfoPtr, &from, &to);
}

// The game's draw of the scene with the picture kept before the swap: the queued
// meshes are flushed first, as the end of the frame would.
Image gCaptured;
void DrawTerrainAndKeep(QD3DViewInfo* view)
{
    DrawTerrain(view);
    Render_EndFrame();
    gCaptured = ReadBackBuffer(kIslandViewWidth, kIslandViewHeight);
}

// The 3D pane of a window-sized picture (the rest of the screen is the infobar's).
Image PaneOf(const Image& full)
{
    const int width = full.width, height = full.height;
    const int left = width * 118 / 640, right = width - width * 12 / 640;
    const int top = height * 9 / 480, bottom = height - height * 110 / 480;
    Image pane;
    pane.width = right - left;
    pane.height = bottom - top;
    for (int y = top; y < bottom; y++)
        pane.rgb.insert(pane.rgb.end(), full.rgb.begin() + (size_t(y) * width + left) * 3,
                        full.rgb.begin() + (size_t(y) * width + right) * 3);
    return pane;
}

// The audio device as the toolbox brings it up (the dummy driver in a tool run), and
// the game's effects, which the play area's objects play.
void StartSound()
{
    Mirel::Sound::BuildNoteTable();
    InitAudio();
    InitSoundChannels();
    LoadAllSoundEffects();
}

void StopSound()
{
    StopAllEffects();
    KillSong();
    DisposeAllSoundEffects();
    Mirel::ShutdownToolbox();
}

}  // namespace

void DrawIslandViews(const std::filesystem::path& outFolder)
{
    std::filesystem::create_directories(outFolder);
    const std::vector<Place> places = ChoosePlaces();
    InitSpriteManager();
    StartSound();
    // The player's settings as shipped (fog on), but silent.
    InitDefaultPrefs();
    gGamePrefs.aspectRatio = 0;
    gGamePrefs.music = 0;
    gGamePrefs.ambientSounds = 0;
    SetDifficulty(false);
    SetInputSnapshotHook(NoInput);
    SetFrameClockSource(&kFixedClock);
    gIsInTitleScreen = false;

    InitPlayArea();
    float deathTimer = DEATH_RESET_DELAY;
    // The start view is the game's first seconds: the player beams in and lands.
    for (const Place& place : places) {
        if (std::string(place.name) != "start")
            StandBefore(place);
        else
            gCameraDistance = place.camera;
        // Four seconds for the camera to settle (the last frame is the kept one); the
        // player is kept in health, a view is no place to die.
        for (int frame = 0; frame < 119; frame++) {
            gPlayerHealth = 1.0f;
            if (PlayAreaFrame(deathTimer))
                throw std::runtime_error("the game ended while taking the views");
        }
        QD3D_DrawScene(gGameViewInfoPtr, DrawTerrainAndKeep);
        const Image pane = PaneOf(gCaptured);
        const std::filesystem::path file = outFolder / ("island-" + std::string(place.name) + ".png");
        if (!WritePng(file, pane.width, pane.height, pane.rgb))
            throw std::runtime_error("cannot write " + file.string());
        std::printf("%s: looking at (%.0f, %.0f), player at (%.0f, %.0f, %.0f), %d lives%s\n", file.c_str(), place.x, place.z,
                    gPlayerNode->Coord.x, gPlayerNode->Coord.y, gPlayerNode->Coord.z, int(gLives), gPlayerIsDead ? ", dead" : "");
    }
    CleanupPlayArea();
    SetInputSnapshotHook(nullptr);
    SetFrameClockSource(nullptr);
    StopSound();
}

}  // namespace Viewer
