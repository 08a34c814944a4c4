/*
 * Runs whole screens without a player or the real game data. A hook on the input snapshot calls
 * the test's script once per input call, with the call number, and holds down the keys it returns;
 * since the screen is in the middle of its loop at that moment, the script can also inspect the
 * live scene. Holding the slow-motion keys fixes each frame at 1/4 s, which makes positions
 * predictable. SetUp points the game at a small generated data folder, SetScript must come before
 * the screen is run, and TearDown puts the changed globals back.
 */
#include "ScreensTestSupport.h"

#include "FrontendTestSupport.h"

#include "app/FrameClock.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "writers/AIFFWriter.h"
#include "writers/ContentPack.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"

#include <cstring>
#include <stdexcept>

namespace ScreensTest {
namespace fs = std::filesystem;

namespace {

constexpr int kScancodeGrave = 53;
constexpr int kScancodeKeypadPlus = 87;
constexpr int kMaxCalls = 5000;  // a screen that never ends fails instead of hanging

// File-level state, because the hook is a plain function. There is one script at a time, and a new
// one replaces it.
Script gScript;
int gCalls = 0;
uint8_t gKeys[NUM_KEY_STATES];

void ScriptHook(InputSnapshot& snapshot)
{
    // The screen's loop has no other way out at this point. The exception unwinds through it to
    // googletest, which reports the test as failed.
    if (gCalls >= kMaxCalls)
        throw std::runtime_error("the screen did not end within the script");
    // Cleared on every call, so a key lasts for the one call that returned it and is seen as
    // released on the next.
    std::memset(gKeys, 0, sizeof gKeys);
    // Holding both keys makes the frame clock report 1/4 s for every frame.
    gKeys[kScancodeGrave] = 1;
    gKeys[kScancodeKeypadPlus] = 1;
    if (gScript)
        for (int key : gScript(gCalls))
            gKeys[key] = 1;
    // Counted after the script has run, so the script sees its first call as number 0.
    gCalls++;

    // The snapshot holds a pointer to the keys and not a copy, so the array has to outlive this
    // function.
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = 0;
    snapshot.wheelDelta = 0;
    snapshot.controllerPresent = false;
}

// A body and a head on two joints; animation 0 stands still, animation 1 (the one
// the screens use) nods the head in a loop.
SkeletonWriter::Skeleton FixtureCreature()
{
    using SkeletonWriter::RestKeyframe;
    SkeletonWriter::Skeleton s;
    s.joints = {{-1, {0, 0, 0}, "Body"}, {0, {0, 30, 40}, "Head"}};
    s.meshes = {SkeletonWriter::BoxMesh({-20, 0, -40}, {20, 30, 40}, 0),
                SkeletonWriter::BoxMesh({-10, 30, 40}, {10, 50, 60}, 1)};

    SkeletonWriter::Animation stand{"Stand", {}, {}};
    stand.keyframes = {{RestKeyframe(s, 0, 0), RestKeyframe(s, 0, 30)}, {RestKeyframe(s, 1, 0), RestKeyframe(s, 1, 30)}};

    SkeletonWriter::Animation nod{"Nod", {}, {}};
    SkeletonWriter::Keyframe down = RestKeyframe(s, 1, 15);
    down.rotation = {0.5f, 0, 0};
    // One list per joint, in joint order. The body rests throughout, while the head is tilted at
    // 15 and back at rest at 30, where the loop event sits, so the repeat shows no jump.
    nod.keyframes = {{RestKeyframe(s, 0, 0), RestKeyframe(s, 0, 30)},
                     {RestKeyframe(s, 1, 0), down, RestKeyframe(s, 1, 30)}};
    nod.events = {{30, ANIMEVENT_TYPE_LOOP, 0}};

    s.animations = {stand, nod};
    return s;
}

void WriteCard(const fs::path& path, const Content::CardImage& card)
{
    TGAWriter::WriteTGAFile(path, card.width, card.height, card.argb, {2, 32, true});
}

void WriteShortSound(const fs::path& path, size_t frames)
{
    AIFFWriter::Sound sound;
    sound.samples.assign(frames, 1000);
    AIFFWriter::WriteAIFFFile(path, sound);
}

void WriteDataFolder(const fs::path& data)
{
    fs::create_directories(data / "Skeletons");
    fs::create_directories(data / "Models");
    fs::create_directories(data / "Audio" / "SoundBank");
    ThreeDMF::Save3DMF(Content::BuildTitleModels(), data / "Models" / "Title.3dmf");
    ThreeDMF::Save3DMF(Content::BuildMenuInterfaceModels(), data / "Models" / "MenuInterface.3dmf");

    WriteCard(data / "Images" / "Boot1.tga", Content::DrawBootCard(false));
    WriteCard(data / "Images" / "Boot1Pro.tga", Content::DrawBootCard(true));
    WriteCard(data / "Images" / "Boot2.tga", Content::DrawSecondBootCard());
    WriteCard(data / "Images" / "Help1.tga", Content::DrawHelpCard());

    WriteShortSound(data / "Audio" / "SoundBank" / "MenuChange.aiff", 500);
    WriteShortSound(data / "Audio" / "TitleSong.aiff", 4000);
    WriteShortSound(data / "Audio" / "Song_Quarvo.aiff", 4000);

    // Both skeletons get the same creature, so a test can tell which one is in use by its place in
    // gLoadedSkeletonsList but not by its shape.
    const SkeletonWriter::Skeleton creature = FixtureCreature();
    SkeletonWriter::WriteSkeleton(creature, data / "Skeletons", "Rex");
    SkeletonWriter::WriteSkeleton(creature, data / "Skeletons", "Deinon");
    ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(creature), data / "Skeletons" / "DeinonTeethFix.3dmf");
}

}  // namespace

// Built on first use and shared by all tests in the process, so no test may change it. The folder
// object is declared first, since the initializer of the path needs it.
const fs::path& DataFolder()
{
    static TestSupport::TempDir root;
    static const fs::path data = [] {
        fs::path d = root.Path() / "Data";
        WriteDataFolder(d);
        return d;
    }();
    return data;
}

void ScreenTest::SetUp()
{
    GLTestBase::SetUp();
    // The base class may skip the test. Ready then stays false, and TearDown leaves alone the
    // globals that were never saved.
    if (IsSkipped())
        return;
    FrontendTest::RestoreTestWindow();
    FrontendTest::StartManagers();
    savedDataSpec = gDataSpec;
    // Set before the sound effect is loaded, so that the game looks in the generated folder.
    gDataSpec = Mirel::Files::HostPathToFSSpec(DataFolder() / "Skeletons");
    FrontendTest::StartSound();
    LoadSoundEffect(kEffect_MenuChange);

    InitDefaultPrefs();
    gGamePrefs.fog = 0;
    gGamePrefs.aspectRatio = 0;
    TestSupport::ClearMessageBoxes();

    ResetInputStates();
    gScript = nullptr;
    gCalls = 0;
    SetInputSnapshotHook(ScriptHook);
    savedFramesPerSecond = gFramesPerSecond;
    savedFramesPerSecondFrac = gFramesPerSecondFrac;
    // Preset to the value the held keys will produce, so code that reads the frame time before the
    // clock has run also sees 1/4 s.
    gFramesPerSecondFrac = kFrame;
    gFramesPerSecond = 1.0f / kFrame;
    ready = true;
}

void ScreenTest::TearDown()
{
    // Scripts capture the test's local variables by reference, and those are gone by now. The hook
    // goes first, so that nothing in the clean-up can call the script.
    SetInputSnapshotHook(nullptr);
    gScript = nullptr;
    if (ready) {
        ResetInputStates();
        FrontendTest::DisposeScreenLeftovers();
        FrontendTest::StopSound();
        gDataSpec = savedDataSpec;
        gFramesPerSecond = savedFramesPerSecond;
        gFramesPerSecondFrac = savedFramesPerSecondFrac;
        ready = false;
    }
    GLTestBase::TearDown();
}

void ScreenTest::SetScript(Script script)
{
    gScript = std::move(script);
    gCalls = 0;
    // The slow-motion keys are held from the start, so that a screen's first call
    // of the frame clock, before its first input call, also measures 1/4 s.
    std::memset(gKeys, 0, sizeof gKeys);
    gKeys[kScancodeGrave] = 1;
    gKeys[kScancodeKeypadPlus] = 1;
    InputSnapshot snapshot;
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    // Applied directly and not through the hook, so it does not count as a call and the script
    // still begins at 0.
    ApplyInputSnapshot(snapshot);
}

int ScreenTest::Calls() const
{
    return gCalls;
}

void ScreenTest::ExpectNothingLeft()
{
    EXPECT_EQ(gFirstNodePtr, nullptr) << "objects left behind";
    for (int g = 0; g < MAX_3DMF_GROUPS; g++) {
        EXPECT_EQ(gObjectGroupFile[g], nullptr) << "model group " << g << " left loaded";
        EXPECT_EQ(gNumObjectsInGroupList[g], 0) << "model group " << g;
    }
    for (int t = 0; t < MAX_SKELETON_TYPES; t++)
        EXPECT_EQ(gLoadedSkeletonsList[t], nullptr) << "skeleton type " << t << " left loaded";
    EXPECT_EQ(gGameViewInfoPtr, nullptr) << "view left set up";
}

uint32_t PortRGB(int x, int y)
{
    // The mask drops the top byte, so colours compare as plain 0xRRGGBB.
    return GetScreenPort()->pixels.GetPixel(x, y) & 0xFFFFFF;
}

// Right and bottom are exclusive: 0, 0, 640, 480 covers exactly 640 x 480 pixels.
int CountPortPixels(int left, int top, int right, int bottom, uint32_t rgb)
{
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            n += PortRGB(x, y) == rgb;
    return n;
}

uint32_t PictureRGB(const std::vector<uint8_t>& argb, int width, int x, int y)
{
    // Four bytes per pixel in the order A, R, G, B. For width 640, pixel (2, 1) starts at (640 +
    // 2) x 4 = 2568, and its red is at 2569.
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(argb[i + 1]) << 16 | uint32_t(argb[i + 2]) << 8 | argb[i + 3];
}

}  // namespace ScreensTest
