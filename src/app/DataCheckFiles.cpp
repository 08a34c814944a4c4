// The table of files a game loads, each with the check its loader makes possible:
// models, creatures, pictures, sprites, sounds, songs and the controller mappings.
// Files whose loaders do not exist yet (terrain, movies) are checked for presence.
#include "app/DataCheck.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "images/TGA.h"
#include "objects/ModelGroups.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3MetaFile.h"
#include "toolbox/SoundFormats.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kInfobarSpriteFrames = 50;  // Infobar1000.tga .. Infobar1049.tga

struct MetaFileDeleter {
    void operator()(TQ3MetaFile* file) const { Q3MetaFile_Dispose(file); }
};
using MetaFilePtr = std::unique_ptr<TQ3MetaFile, MetaFileDeleter>;

struct SkeletonDeleter {
    void operator()(SkeletonDefinition* skeleton) const { FreeSkeletonDefinition(skeleton); }
};

struct HandleDeleter {
    void operator()(Handle h) const { DisposeHandle(h); }
};

struct PtrDeleter {
    void operator()(char* p) const { DisposePtr(p); }
};

MetaFilePtr LoadModelFile(const FSSpec& spec, DataProblems& problems)
{
    MetaFilePtr file(Q3MetaFile_Load3DMF(&spec));
    if (!file)
        problems.push_back("cannot be opened");
    return file;
}

// A model file loaded into a model group: at least the models the game draws from
// it, at most a group's worth, and none of them empty.
DataFileCheck ModelFile(const std::string& file, int modelsNeeded)
{
    return {file, [modelsNeeded](const FSSpec& spec, DataProblems& problems) {
                MetaFilePtr models = LoadModelFile(spec, problems);
                if (!models)
                    return;
                const int count = models->numTopLevelGroups;
                if (count < modelsNeeded)
                    problems.push_back("holds " + std::to_string(count) + " models, the game needs " +
                                       std::to_string(modelsNeeded));
                if (count > MAX_OBJECTS_IN_GROUP)
                    problems.push_back("holds " + std::to_string(count) + " models, at most " +
                                       std::to_string(MAX_OBJECTS_IN_GROUP) + " fit in a model group");
                for (int m = 0; m < count; m++) {
                    if (models->topLevelGroups[m].numMeshes == 0 || !models->topLevelGroups[m].meshes) {
                        problems.push_back("model " + std::to_string(m) + " has no meshes");
                        break;
                    }
                }
            }};
}

struct CreatureNeeds {
    int16_t type;
    int animations;  // the game plays animations 0 .. animations - 1
    int joints;      // the game attaches to joints below this
};

constexpr CreatureNeeds kCreatures[] = {
    {SKELETON_TYPE_PTERA, 3, 4},  {SKELETON_TYPE_REX, 4, 1},    {SKELETON_TYPE_STEGO, 3, 1},
    {SKELETON_TYPE_DEINON, 15, 17}, {SKELETON_TYPE_TRICER, 2, 1}, {SKELETON_TYPE_DILOPH, 3, 3},
};

bool ModelLoads(const char* name)
{
    FSSpec spec;
    const std::string path = std::string(":Skeletons:") + name + ".3dmf";
    if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path.c_str(), &spec) != noErr)
        return false;
    return LoadsWithoutTrouble([&spec] {
        if (!MetaFilePtr(Q3MetaFile_Load3DMF(&spec)))
            throw std::runtime_error("cannot be opened");
    });
}

// Loads the creature with the game's loader, the player's corrected model or not.
std::unique_ptr<SkeletonDefinition, SkeletonDeleter> LoadCreature(int16_t type, bool teethFix)
{
    gGamePrefs.dentistAlive = teethFix ? 1 : 0;
    return std::unique_ptr<SkeletonDefinition, SkeletonDeleter>(LoadSkeletonFile(type));
}

// A creature's resource file, read with its reference model. A damaged model is
// reported under the model's own name, so the resource file is then left alone.
DataFileCheck SkeletonFile(const CreatureNeeds& needs)
{
    const std::string name = GetSkeletonName(needs.type);
    return {"Skeletons/" + name + ".skeleton.rsrc", [needs, name](const FSSpec&, DataProblems& problems) {
                if (!ModelLoads(name.c_str()))
                    return;
                auto skeleton = LoadCreature(needs.type, false);
                if (skeleton->NumAnims < needs.animations)
                    problems.push_back("has " + std::to_string(skeleton->NumAnims) +
                                       " animations, the game plays " + std::to_string(needs.animations));
                if (skeleton->NumBones < needs.joints)
                    problems.push_back("has " + std::to_string(skeleton->NumBones) + " joints, the game uses " +
                                       std::to_string(needs.joints));
            }};
}

// The player's corrected model must fit the player's resource file just as well.
DataFileCheck TeethFixModel()
{
    return {"Skeletons/DeinonTeethFix.3dmf", [](const FSSpec& spec, DataProblems& problems) {
                if (!LoadModelFile(spec, problems))
                    return;
                // With the player's own files at fault, they are reported under their names.
                if (!ModelLoads("Deinon") || !LoadsWithoutTrouble([] { LoadCreature(SKELETON_TYPE_DEINON, false); }))
                    return;
                LoadCreature(SKELETON_TYPE_DEINON, true);
            }};
}

// A TGA picture or sprite; width and height 0 accept any size.
DataFileCheck PictureFile(const std::string& file, int width, int height)
{
    return {file, [width, height](const FSSpec& spec, DataProblems& problems) {
                Ptr pixels = nullptr;
                TGAHeader header{};
                const OSErr err = ReadTGA(&spec, &pixels, &header, true);
                std::unique_ptr<char, PtrDeleter> owned(pixels);
                if (err != noErr) {
                    problems.push_back("not a picture the game can read (error " + std::to_string(err) + ")");
                    return;
                }
                if (header.width == 0 || header.height == 0)
                    problems.push_back("is empty");
                else if (width && (header.width != width || header.height != height))
                    problems.push_back("is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                                       ", the game needs " + std::to_string(width) + " x " + std::to_string(height));
            }};
}

// A sound file read as the game reads it; an effect played as a loop needs its
// sustain loop.
DataFileCheck SoundFile(const std::string& file, bool needsLoop)
{
    return {file, [needsLoop](const FSSpec& spec, DataProblems& problems) {
                int16_t refNum;
                if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr) {
                    problems.push_back("cannot be opened");
                    return;
                }
                std::unique_ptr<char*, HandleDeleter> sound;
                try {
                    sound.reset(LoadAudioFileIntoHandle(refNum));
                } catch (...) {
                    FSClose(refNum);
                    throw;
                }
                FSClose(refNum);
                if (!sound) {
                    problems.push_back("not a sound file the game can read");
                    return;
                }
                SoundInfo info{};
                GetSoundInfoFromHandle(sound.get(), &info);
                if (needsLoop && info.loopEnd - info.loopStart <= 1)
                    problems.push_back("has no sustain loop, but the game plays it as a loop");
            }};
}

DataFileCheck ControllerMappings()
{
    return {"System/gamecontrollerdb.txt", [](const FSSpec& spec, DataProblems& problems) {
                const std::string path = Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name).string();
                if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromFile(path.c_str(), "rb"), 1) < 0)
                    problems.push_back(std::string("SDL cannot read the mappings: ") + SDL_GetError());
            }};
}

// Until the file's loader exists, its presence is all that is checked.
DataFileCheck Present(const std::string& file)
{
    return {file, [](const FSSpec&, DataProblems&) {}};
}

bool IsLoopedEffect(int effect)
{
    return effect == kEffect_JetLoop || effect == kEffect_Bubbles || effect == kEffect_Steam ||
           effect == kEffect_Ambient || effect == kEffect_Shield;
}

}  // namespace

std::vector<DataFileCheck> GameDataFileChecks()
{
    std::vector<DataFileCheck> checks = {
        ModelFile("Models/Title.3dmf", 3),
        ModelFile("Models/MenuInterface.3dmf", 6),
        ModelFile("Models/HighScores.3dmf", 46),
        ModelFile("Models/Global_Models.3dmf", 21),
        ModelFile("Models/Level1_Models.3dmf", 27),
        ModelFile("Models/Infobar_Models.3dmf", 3),
    };
    for (const CreatureNeeds& creature : kCreatures) {
        checks.push_back(ModelFile(std::string("Skeletons/") + GetSkeletonName(creature.type) + ".3dmf", 1));
        checks.push_back(SkeletonFile(creature));
    }
    checks.push_back(TeethFixModel());

    checks.push_back(PictureFile("Images/Shadow.tga", 0, 0));
    for (const char* card : {"Boot1", "Boot1Pro", "Boot2", "Help1", "Infobar"})
        checks.push_back(PictureFile(std::string("Images/") + card + ".tga", 640, 480));
    checks.push_back(PictureFile("Images/Map.tga", 0, 0));
    for (int frame = 0; frame < kInfobarSpriteFrames; frame++)
        checks.push_back(PictureFile("Sprites/Infobar" + std::to_string(1000 + frame) + ".tga", 0, 0));

    for (int effect = 0; effect < NUM_EFFECTS; effect++)
        checks.push_back(
            SoundFile(std::string("Audio/SoundBank/") + GetEffectName(effect) + ".aiff", IsLoopedEffect(effect)));
    for (const char* song : {"GameSong", "TitleSong", "Song_Quarvo"})
        checks.push_back(SoundFile(std::string("Audio/") + song + ".aiff", false));

    checks.push_back(ControllerMappings());

    for (const char* file : {"Terrain/level1.trt", "Terrain/level1.ter", "Terrain/level1pro.ter"})
        checks.push_back(Present(file));
    for (const char* file : {"Movies/Win.mov", "Movies/Lose.mov"})
        checks.push_back(Present(file));
    return checks;
}
