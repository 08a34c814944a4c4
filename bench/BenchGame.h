// The play area for benchmarks: a Data folder of the game's real creatures, short
// sounds and small pictures written with our writers around the models and level a
// benchmark supplies, a GL window, the managers, keys that walk the player in wide
// circles and a frame clock that measures exactly 1/60 s per frame.
#pragma once

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/NoteTable.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/cmixer.h"
#include "writers/AIFFWriter.h"
#include "writers/ContentCreatures.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"

#include "BenchDisplay.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace BenchGame {

namespace fs = std::filesystem;

inline constexpr uint64_t kFrequency = 6000000;

inline const char* const kEffectNames[NUM_EFFECTS] = {
    "HeatSeek", "Blaster", "Select",   "Explode",  "POWPickup", "Crunch",  "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",    "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",   "RockSlam", "Ambient",  "Shield",    "Sonic",   "MenuChange",
};

inline uint64_t gCounter = 0;
inline const FrameClockSource kFixedClock = {
    [] { return gCounter += kFrequency / 60; },
    [] { return kFrequency; },
    [] {},
};

// Forward always; a left turn for one second in every five.
inline int gFrame = 0;
inline uint8_t gKeys[NUM_KEY_STATES];
inline void WalkInCircles(InputSnapshot& snapshot)
{
    std::memset(gKeys, 0, sizeof gKeys);
    gKeys[SDL_SCANCODE_UP] = 1;
    if (gFrame++ % 300 < 60)
        gKeys[SDL_SCANCODE_LEFT] = 1;
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
}

inline ThreeDMF::ModelFile Boxes(int count)
{
    ThreeDMF::ModelFile file;
    for (int m = 0; m < count; m++)
        file.models.push_back({{SkeletonWriter::BoxMesh({-5, -5, -5}, {5, 5, 5}, 0).mesh}});
    return file;
}

// The six creatures, every sound effect, the shadow, the infobar and map pictures and
// the infobar sprites.
inline void WriteCommonData(const fs::path& data)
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
}

// A window of the size, a Data folder in a temporary folder (writeLevel adds the
// models, tiles and terrain), every manager, the scripted keys and the fixed clock,
// and the play area's set-up. False without a GL display.
inline bool StartPlayArea(const char* name, int width, int height, bool extreme, void (*writeLevel)(const fs::path&))
{
    if (!BenchDisplay::EnsureDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow(name, 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!gSDLWindow || !(gGLContext = SDL_GL_CreateContext(gSDLWindow)))
        return false;
    SDL_GL_SetSwapInterval(0);
    RefreshDrawableSize();

    static const fs::path root = fs::temp_directory_path() / (std::string("gorvalix-") + name + "-" + std::to_string(getpid()));
    WriteCommonData(root / "Data");
    writeLevel(root / "Data");
    std::atexit([] { fs::remove_all(root); });
    fs::current_path(root);
    Mirel::Files::Init();
    gDataSpec = Mirel::Files::HostPathToFSSpec(root / "Data" / "Skeletons");

    InitDefaultPrefs();
    gGamePrefs.music = 0;
    gGamePrefs.ambientSounds = 0;
    SetDifficulty(extreme);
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
    return true;
}

}  // namespace BenchGame
