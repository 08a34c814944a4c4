/*
 * Builds a complete small Data folder in code and runs the real play area on it, one frame per
 * call, with scripted keys and a clock that steps evenly. SetUp points the game at that folder,
 * starts sound and installs the input hook and clock; StartPlayArea writes a terrain and loads it;
 * Frame then advances the game, and TearDown undoes it all. The script, call count, key table and
 * clock counter are shared by the whole process, so SetUp resets the script, the count and the
 * counter for each test. The Data folder is written once and shared too.
 */
#include "GameTestSupport.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/GameState.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "images/Sprites.h"
#include "render/MeshEffects.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "toolbox/Files.h"
#include "toolbox/NoteTable.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/SoundManager.h"
#include "toolbox/cmixer.h"
#include "writers/AIFFWriter.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"
#include "writers/TerrainWriter.h"
#include "game/Difficulty.h"

#include <cstring>
#include <stdexcept>

namespace GameTest {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxCalls = 20000;  // a loop that never ends fails instead of hanging
// One frame is 6000000 / 60 = 100000 ticks. The float 1/60 lies slightly above the true value, so
// cutting the product to an integer still gives 100000, not 99999.
constexpr uint64_t kFrequency = 6000000;
constexpr int kTestWindowWidth = 320;
constexpr int kTestWindowHeight = 240;
constexpr int kFixtureJoints = 17;

Script gScript;
int gCalls = 0;
// The snapshot is handed this array itself, so it has to outlive the hook call and cannot be a
// local.
uint8_t gKeys[NUM_KEY_STATES];

// Stands in for the keyboard on each input update. The keys are rebuilt from nothing every time,
// so a key the script stops returning is released on that call.
void ScriptHook(InputSnapshot& snapshot)
{
    // Calls 0 to 19999 go through and the next one throws. SetScript sets the count back to 0, so
    // the limit applies to each script and not to the whole test.
    if (gCalls >= kMaxCalls)
        throw std::runtime_error("the game did not end within the script");
    std::memset(gKeys, 0, sizeof gKeys);
    // An empty std::function throws when called, so no script simply means no keys held.
    if (gScript)
        for (int key : gScript(gCalls))
            gKeys[key] = 1;
    gCalls++;
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = 0;
    snapshot.wheelDelta = 0;
    snapshot.controllerPresent = false;
}

// Every read of the counter is one frame later.
uint64_t gCounter = 0;
const FrameClockSource kFixedClock = {
    [] { return gCounter += uint64_t(double(kFrequency) * double(kFrame)); },
    [] { return kFrequency; },
    [] {},
};

// A player of eight joints in a chain along -z (joint 7 is the mouth), then nine more
// at the mouth down to joint 16, the muzzle, with all 15 animations. Animations hold the rest pose for one second and loop, except Land,
// PickUp and Throw, which stop at the end; PickUp, Throw and Exit set flag 0 halfway.
SkeletonWriter::Skeleton FixturePlayer()
{
    using SkeletonWriter::RestKeyframe;
    SkeletonWriter::Skeleton s;
    // Each joint's parent is the one before it, and joint 0 gets parent -1 as the root. Joint 7
    // ends up at z = -70 with a box from -73 to -67.
    for (int j = 0; j < 8; j++) {
        const float z = -10.0f * float(j);
        s.joints.push_back({j - 1, {0, 0, z}, "J" + std::to_string(j)});
        s.meshes.push_back(SkeletonWriter::BoxMesh({-3, -3, z - 3}, {3, 3, z + 3}, j));
    }
    // These joints share the mouth's position and get no mesh of their own.
    for (int j = 8; j < kFixtureJoints; j++)
        s.joints.push_back({j - 1, {0, 0, -70}, "J" + std::to_string(j)});
    for (int a = 0; a < 15; a++) {
        SkeletonWriter::Animation anim{"A" + std::to_string(a), {}, {}};
        // Two equal keyframes, at ticks 0 and 30, span the one second, so a tick is 1/30 s and the
        // event at tick 15 is the halfway point.
        for (int j = 0; j < kFixtureJoints; j++)
            anim.keyframes.push_back({RestKeyframe(s, j, 0), RestKeyframe(s, j, 30)});
        const bool stops = a == kPlayerAnim_Land || a == kPlayerAnim_PickUp || a == kPlayerAnim_Throw;
        if (a == kPlayerAnim_PickUp || a == kPlayerAnim_Throw || a == kPlayerAnim_Exit)
            anim.events.push_back({15, ANIMEVENT_TYPE_SETFLAG, 0});
        anim.events.push_back({30, stops ? ANIMEVENT_TYPE_STOP : ANIMEVENT_TYPE_LOOP, 0});
        s.animations.push_back(anim);
    }
    return s;
}

// The enemies: the player's joints, with events that time their moves. Animation 1
// sets flag 0 at tick 5, clears it at 25 and stops at 30 (the spit); animation 2
// sets flag 0 at 15 and stops at 90 (the pounce, long enough for the leap to land);
// animation 3 stops at 30 (the landing).
SkeletonWriter::Skeleton FixtureEnemy()
{
    using SkeletonWriter::RestKeyframe;
    // Starts from the player's skeleton, so a change to the player's joints or events also reaches
    // the enemies, except where animations 1 and 2 are overwritten below.
    SkeletonWriter::Skeleton s = FixturePlayer();
    SkeletonWriter::Animation& spit = s.animations[1];
    // Assigning the whole list also drops the end event inherited from the player.
    spit.events = {{5, ANIMEVENT_TYPE_SETFLAG, 0}, {25, ANIMEVENT_TYPE_CLEARFLAG, 0}, {30, ANIMEVENT_TYPE_STOP, 0}};
    SkeletonWriter::Animation& pounce = s.animations[2];
    // The last keyframe moves from 30 to 90 so that the motion is as long as its stop event, three
    // seconds.
    for (int j = 0; j < kFixtureJoints; j++)
        pounce.keyframes[size_t(j)] = {RestKeyframe(s, j, 0), RestKeyframe(s, j, 90)};
    pounce.events = {{15, ANIMEVENT_TYPE_SETFLAG, 0}, {90, ANIMEVENT_TYPE_STOP, 0}};
    return s;
}

// Twenty-seven one-box models: of the global ones, model 0 is the jet flame, 19 the
// shield and 20 the bomb; level model 23 is the sinking platform.
ThreeDMF::ModelFile FixtureModels()
{
    ThreeDMF::ModelFile file;
    // The same 27 models are saved as the global, level and infobar files, so an index changed for
    // one of them changes in all three.
    for (int m = 0; m < 27; m++) {
        ThreeDMF::Model model;
        if (m == 8)  // level model 8, the obstacle solid by its triangles: as tall as the player
            model.meshes.push_back(SkeletonWriter::BoxMesh({-40, 0, -40}, {40, 120, 40}, 0).mesh);
        else
            model.meshes.push_back(SkeletonWriter::BoxMesh({-5, -5, -5}, {5, 5, 5}, 0).mesh);
        file.models.push_back(model);
    }
    return file;
}

TerrainWriter::TileTexture TileOfColour(uint16_t texel)
{
    TerrainWriter::TileTexture t;
    t.fill(texel);
    return t;
}

// WriteDataFolder makes one sound file from each entry. A new effect needs a name here: an entry
// left out would be a null pointer, which must not be turned into a std::string.
const char* const kEffectNames[NUM_EFFECTS] = {
    "HeatSeek", "Blaster", "Select",   "Explode",  "POWPickup", "Crunch",  "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",    "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",   "RockSlam", "Ambient",  "Shield",    "Sonic",   "MenuChange",
};

void WriteShortSound(const fs::path& path, size_t frames)
{
    AIFFWriter::Sound sound;
    sound.samples.assign(frames, 1000);
    AIFFWriter::WriteAIFFFile(path, sound);
}

// The infobar frame in one colour and a map of the fixture island, one pixel per tile.
void WriteInfobarPictures(const fs::path& data)
{
    std::vector<uint8_t> frame;
    // Bytes go in as alpha, red, green, blue: 0x304050 becomes FF 30 40 50.
    for (int i = 0; i < 640 * 480; i++)
        frame.insert(frame.end(), {0xFF, uint8_t(kInfobarFrameColour >> 16), uint8_t(kInfobarFrameColour >> 8),
                                   uint8_t(kInfobarFrameColour)});
    TGAWriter::WriteTGAFile(data / "Images" / "Infobar.tga", 640, 480, frame, {2, 24, true});
    std::vector<uint8_t> map;
    // Rows of z are the outer loop, so tile (x, z) lands in column x of row z. Tile (19, 3) gets
    // red 190 and green 30; at ten steps per tile the colours fit a byte for up to 26 tiles each
    // way.
    for (int z = 0; z < kTerrainTiles; z++)
        for (int x = 0; x < kTerrainTiles; x++) {
            const uint32_t c = MapPixel(x, z);
            map.insert(map.end(), {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    TGAWriter::WriteTGAFile(data / "Images" / "Map.tga", kTerrainTiles, kTerrainTiles, map, {2, 24, true});
}

void WriteDataFolder(const fs::path& data)
{
    fs::create_directories(data / "Skeletons");
    fs::create_directories(data / "models");
    fs::create_directories(data / "Audio" / "SoundBank");
    // The level loads all six creature types.
    const SkeletonWriter::Skeleton player = FixturePlayer();
    SkeletonWriter::WriteSkeleton(player, data / "Skeletons", "Deinon");
    for (const char* name : {"Ptera", "Rex", "Stego", "Tricer", "Diloph"})
        SkeletonWriter::WriteSkeleton(FixtureEnemy(), data / "Skeletons", name);
    ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(player), data / "Skeletons" / "DeinonTeethFix.3dmf");
    for (const char* name : {"Global_Models", "Level1_Models", "Infobar_Models"})
        ThreeDMF::Save3DMF(FixtureModels(), data / "models" / (std::string(name) + ".3dmf"));
    for (const char* name : kEffectNames)
        WriteShortSound(data / "Audio" / "SoundBank" / (std::string(name) + ".aiff"), 200);
    WriteShortSound(data / "Audio" / "GameSong.aiff", 4000);
    WriteShortSound(data / "Audio" / "TitleSong.aiff", 4000);
    std::vector<uint8_t> shadow(32 * 32 * 4, 0x80);
    TGAWriter::WriteTGAFile(data / "Images" / "Shadow.tga", 32, 32, shadow, {2, 32, true});
    WriteInfobarPictures(data);
    // InfobarFrameAt searches the same 50 frames, so the two limits must change together. Frame 49
    // has red 228 and blue 245, both still within a byte.
    for (int i = 0; i < 50; i++) {
        std::vector<uint8_t> sprite;
        for (int p = 0; p < 4 * 4; p++)
            sprite.insert(sprite.end(), {0xFF, uint8_t(SpriteColour(i) >> 16), uint8_t(SpriteColour(i) >> 8),
                                         uint8_t(SpriteColour(i))});
        TGAWriter::WriteTGAFile(data / "sprites" / ("Infobar" + std::to_string(1000 + i) + ".tga"), 4, 4, sprite,
                                {2, 32, true});
    }
    // Tile 0 is grass, tile 1 hot ground.
    TerrainWriter::WriteTileset({TileOfColour(TerrainWriter::Texel(60, 160, 60)),
                                 TileOfColour(TerrainWriter::Texel(200, 40, 0))},
                                data / "terrain" / "level1.trt");
}

}  // namespace

const fs::path& DataFolder()
{
    // The folder is shared by the tests of this process: StartPlayArea overwrites level1.ter in
    // it, and a test that replaces another file has to put the old one back.
    static TestSupport::TempDir root;
    static const fs::path data = [] {
        fs::path d = root.Path() / "Data";
        WriteDataFolder(d);
        return d;
    }();
    return data;
}

int InfobarFrameAt(int x, int y)
{
    // The cover window, when there is one, is read in place of the screen port. The sample is
    // taken one pixel inside the corner, so a frame drawn at (100, 50) is read at (101, 51).
    const GrafPtr screen = gCoverWindow ? gCoverWindow : GetScreenPort();
    const uint32_t shown = screen->pixels.GetPixel(x + 1, y + 1);
    for (int f = 0; f < 50; f++)
        if (shown == SpriteColour(f))
            return f;
    return -1;
}

int KeyFor(int need)
{
    return kDefaultKeyBindings[need].key[0];
}

void GameTestBase::SetUp()
{
    // A skip in the base SetUp only returns from that function, so it has to be checked again here
    // before the window is used.
    GLTestBase::SetUp();
    if (IsSkipped())
        return;
    // A small window keeps the software renderer quick; the play area draws at any size.
    SDL_SetWindowSize(gSDLWindow, kTestWindowWidth, kTestWindowHeight);
    // Handles the resize events first, so that RefreshDrawableSize can see the new size.
    SDL_PumpEvents();
    RefreshDrawableSize();
    // These managers are started once per process, not once per test; TearDown does not shut them
    // down.
    static bool managersStarted = false;
    if (!managersStarted) {
        managersStarted = true;
        InitSkeletonManager();
        Init3DMFManager();
        InitObjectManager();
    }
    // TearDown restores the saved spec. The switch comes before LoadAllSoundEffects and the other
    // loading below.
    savedDataSpec = gDataSpec;
    gDataSpec = Mirel::Files::HostPathToFSSpec(DataFolder() / "Skeletons");

    Mirel::Sound::DisposeAllChannels();
    cmixer::InitMixer(44100);
    Mirel::Sound::BuildNoteTable();
    InitSoundChannels();
    LoadAllSoundEffects();

    InitDefaultPrefs();
    // The overrides follow InitDefaultPrefs, which would otherwise replace them with the defaults.
    SetDifficulty(false);
    gGamePrefs.fog = 0;
    gGamePrefs.aspectRatio = 0;
    gGamePrefs.music = 0;
    gGamePrefs.ambientSounds = 0;
    TestSupport::ClearMessageBoxes();

    ResetInputStates();
    gScript = nullptr;
    gCalls = 0;
    SetInputSnapshotHook(ScriptHook);
    gCounter = 0;
    // The fixed clock is installed before CalcFramesPerSecond, so that the first measurement is
    // made with it and not with the real clock.
    SetFrameClockSource(&kFixedClock);
    CalcFramesPerSecond();
    // Set last: googletest calls TearDown even after a skipped SetUp, and this flag tells it
    // whether there is anything to undo.
    ready = true;
}

void GameTestBase::TearDown()
{
    SetInputSnapshotHook(nullptr);
    SetFrameClockSource(nullptr);
    gScript = nullptr;
    if (ready) {
        ResetInputStates();
        // A test that calls CleanupPlayArea itself must clear inPlayArea, or the play area would
        // be cleaned up a second time here.
        if (inPlayArea) {
            CleanupPlayArea();
            inPlayArea = false;
        }
        gPlayerNode = nullptr;
        Render_FreeBackdrop();
        // Playback stops before the effects are disposed, and the channels go before the mixer
        // they play through.
        StopAllEffects();
        KillSong();
        DisposeAllSoundEffects();
        Mirel::Sound::DisposeAllChannels();
        cmixer::ShutdownMixer();
        gDataSpec = savedDataSpec;
        ready = false;
    }
    GLTestBase::TearDown();
}

void GameTestBase::SetScript(Script script)
{
    gScript = std::move(script);
    gCalls = 0;
}

void GameTestBase::Hold(std::vector<int> needs)
{
    // Needs are turned into keys once, and the script keeps its own copy because it outlives this
    // call. An empty list releases everything.
    std::vector<int> keys;
    for (int need : needs)
        keys.push_back(KeyFor(need));
    SetScript([keys](int) { return keys; });
}

TerrainWriter::Terrain FlatTerrain()
{
    TerrainWriter::Terrain t = TerrainWriter::Terrain::Blank(kTerrainTiles, kTerrainTiles);
    t.heightMaps.push_back({});
    t.heightMaps[0].fill(0);
    t.attributes = {TerrainWriter::TileAttribute{}, TerrainWriter::TileAttribute{}};
    t.attributes[1].flags = TILE_ATTRIB_HOT;
    // The player starts in the middle, facing -z.
    TerrainWriter::Item start;
    // Item positions are stored in steps of 4.375 world units: the middle, 20 * 140 / 2 = 1400, is
    // stored as 320.
    start.x = start.z = uint16_t(kTerrainTiles * 140 / 2 / 4.375);
    start.type = 0;
    start.flags = 1;
    t.items.push_back(start);
    return t;
}

TerrainWriter::Terrain TerrainWithRowHeights(const std::function<int(int row)>& heightOfRow)
{
    TerrainWriter::Terrain t = FlatTerrain();
    // FlatTerrain's own map must go first. Left at index 0, it would shift the rest, and each row
    // would take the height meant for the row before it.
    t.heightMaps.clear();
    for (int row = 0; row < kTerrainTiles; row++) {
        TerrainWriter::HeightMap m;
        // Heights are kept in a byte, so heightOfRow should return 0 to 255; 256 would wrap to 0.
        // A value of 25 gives a row at world height 100.
        m.fill(uint8_t(heightOfRow(row)));
        t.heightMaps.push_back(m);
        for (int col = 0; col < kTerrainTiles; col++)
            t.HeightMapAt(row, col) = uint16_t(row);
    }
    return t;
}

void GameTestBase::StartPlayArea(const TerrainWriter::Terrain& terrain)
{
    // The terrain file has to be in place before InitPlayArea loads the level.
    TerrainWriter::WriteTerrain(terrain, DataFolder() / "terrain" / "level1.ter");
    InitPlayArea();
    inPlayArea = true;
    // The timer is a member, so the same one serves every Frame call, and it must hold the full
    // delay before the first.
    deathTimer = DEATH_RESET_DELAY;
}

bool GameTestBase::Frame()
{
    return PlayAreaFrame(deathTimer);
}

int GameTestBase::RunFrames(int n)
{
    // The frame that ends the game is counted: an end on the third frame returns 3. A result of n
    // can mean either that the game ended on the last frame or that it is still running.
    for (int i = 0; i < n; i++)
        if (Frame())
            return i + 1;
    return n;
}

void GameTestBase::SettlePlayer()
{
    // Allows 600 frames, ten seconds, of which the beam-in after a death takes three. The state is
    // tested before each frame, so a player already standing costs none.
    for (int i = 0; i < 600; i++) {
        if (gBeamInTimer <= 0.0f && (gPlayerNode->StatusBits & STATUS_ON_GROUND) &&
            gPlayerNode->Skeleton->ActiveAnim == kPlayerAnim_Stand)
            return;
        Frame();
    }
    // FAIL leaves only this function; the calling test carries on unless it checks for the
    // failure.
    FAIL() << "the player never landed";
}

void SettledGameTest::SetUp()
{
    GameTestBase::SetUp();
    if (IsSkipped())
        return;
    StartPlayArea();
    SettlePlayer();
}

// Meant to be called after CleanupPlayArea. The checks are EXPECTs, so one run reports every kind
// of leftover instead of stopping at the first.
void GameTestBase::ExpectNothingLeft()
{
    EXPECT_EQ(gFirstNodePtr, nullptr) << "objects left behind";
    for (int g = 0; g < MAX_3DMF_GROUPS; g++)
        EXPECT_EQ(gObjectGroupFile[g], nullptr) << "model group " << g << " left loaded";
    for (int t = 0; t < MAX_SKELETON_TYPES; t++)
        EXPECT_EQ(gLoadedSkeletonsList[t], nullptr) << "skeleton type " << t << " left loaded";
    EXPECT_EQ(gGameViewInfoPtr, nullptr) << "view left set up";
    EXPECT_EQ(gTerrainTileWidth, 0) << "terrain left loaded";
    EXPECT_EQ(gShardPool, nullptr) << "shards left";
}

}  // namespace GameTest
