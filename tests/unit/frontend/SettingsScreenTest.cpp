// The whole settings screen in a real window: DoSettingsScreen runs its own frame
// loop while the input hook plays a script of key presses, one press per frame with
// a release frame after it, and checks what the screen did before each press.
#include "../render/GLTestSupport.h"
#include "FrontendTestSupport.h"

#include "frontend/Settings.h"
#include "frontend/SettingsInternal.h"

#include "TestSupport.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "input/Input.h"
#include "toolbox/QuickDraw.h"
#include "writers/AIFFWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays scripted key presses into the real settings screen and checks preferences, window title
// and port pixels between them. A test hands its steps to RunScreen, which points gScript at them
// and calls DoSettingsScreen; the screen's frame loop then calls PlayScript through the input
// hook, and that runs the next check or presses the next key. The fixture must have opened the GL
// window, started the sound, loaded the effects and installed the hook before the screen runs.
// Because preferences, rows and title are global, it saves or resets them around each test.
const char* const kEffectFiles[NUM_EFFECTS] = {
    "HeatSeek", "Blaster", "Select",   "Explode",  "POWPickup",  "Crunch",   "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",    "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",   "RockSlam", "Ambient",  "Shield",     "Sonic",    "MenuChange",
};

// A data folder with a short click for every effect and a title song.
const fs::path& SoundDataFolder()
{
    // The temporary folder is declared before the path that lies in it, so it exists first and is
    // removed last. Both are static, so the files are written once and shared by the tests of the
    // process.
    static TestSupport::TempDir root;
    static const fs::path data = [] {
        fs::path d = root.Path() / "Data";
        // The fixture points gDataSpec at this folder, so it has to exist although nothing is put
        // in it.
        fs::create_directories(d / "Skeletons");
        fs::create_directories(d / "Audio" / "SoundBank");
        AIFFWriter::Sound click;
        click.samples.assign(64, 1000);
        // A new effect needs its name in kEffectFiles: a missing entry would be a null pointer,
        // which std::string can't take.
        for (const char* name : kEffectFiles)
            AIFFWriter::WriteAIFFFile(d / "Audio" / "SoundBank" / (std::string(name) + ".aiff"), click);
        AIFFWriter::WriteAIFFFile(d / "Audio" / "TitleSong.aiff", click);
        return d;
    }();
    return data;
}

constexpr int kUp = SDL_SCANCODE_UP;
constexpr int kDown = SDL_SCANCODE_DOWN;
constexpr int kLeft = SDL_SCANCODE_LEFT;
constexpr int kRight = SDL_SCANCODE_RIGHT;
constexpr int kReturn = SDL_SCANCODE_RETURN;
constexpr int kSpace = SDL_SCANCODE_SPACE;
constexpr int kEscape = SDL_SCANCODE_ESCAPE;
constexpr int kDelete = SDL_SCANCODE_DELETE;
constexpr int kBackspace = SDL_SCANCODE_BACKSPACE;

// One scripted frame: the check runs first (seeing everything up to the last drawn
// frame), then the key is pressed; 0 presses nothing.
struct Step {
    int key = 0;
    // May be empty; PlayScript tests it before the call.
    std::function<void()> check;
};

Step Press(int key)
{
    return Step{key, {}};
}

// A check uses up one frame and, as it holds no key, has no release frame after it.
Step Check(std::function<void()> check)
{
    return Step{0, std::move(check)};
}

// The position in a running script. The frame count also includes frames in which no step is
// taken, such as fades and releases.
struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    bool releaseNext = false;
    int frames = 0;
};

// Points at a Script on the stack of the running test, so it is valid only while DoSettingsScreen
// runs. PlayScript uses it without a null check, so it must be set before the screen starts.
Script* gScript = nullptr;
constexpr int kMaxFrames = 3000;

// Presses keys only once the screen takes input; after the script, Escape backs out.
void PlayScript(InputSnapshot& snapshot)
{
    // The snapshot keeps a pointer to this array after the function returns, so the array must be
    // static.
    static uint8_t keys[NUM_KEY_STATES];
    // Clearing the array on each call is what releases the key of the frame before.
    std::memset(keys, 0, sizeof keys);
    snapshot.keyboard = keys;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = 0;
    snapshot.wheelDelta = 0;
    snapshot.controllerPresent = false;

    // Counted before the early returns below, so a screen stuck in a fade is stopped as well.
    // Calls 1 to 3000 pass and the next one throws.
    if (++gScript->frames > kMaxFrames)
        throw std::runtime_error("the settings screen did not end");
    // Returning before a step is taken keeps the script waiting, so no press is lost while the
    // screen fades.
    if (gSettingsState == kSettingsState_FadeIn || gSettingsState == kSettingsState_Leave)
        return;
    // The keys are already cleared, so this frame shows them all up. Without it two equal presses
    // in a row, such as Up and Up, would look like one key held down.
    if (gScript->releaseNext) {
        gScript->releaseNext = false;
        return;
    }

    // Escape is repeated for as long as the screen runs, so a script may end on the controls page:
    // one press returns to the settings and the next leaves them.
    int key = kEscape;
    if (gScript->next < gScript->steps.size()) {
        const Step& step = gScript->steps[gScript->next++];
        if (step.check)
            step.check();
        key = step.key;
    }
    if (key) {
        keys[key] = 1;
        gScript->releaseNext = true;
    }
}

uint32_t PortPixel(int x, int y)
{
    return GetScreenPort()->pixels.GetPixel(x, y);
}

// Whether the screen port shows what DrawStringC paints for the text at (x, baseline)
// in the colour on black, allowing the 0 to 5 pixel shift of a pulsing item.
bool TextDrawnAt(int x, int baseline, const std::string& text, uint32_t rgb, int maxShift = 0)
{
    const Rect bounds = GetScreenPort()->portRect;
    const int width = TextWidthC(text.c_str());
    // Without a given shift there is a single, exact try. Otherwise each shift gets a fresh
    // scratch port, and the compared box moves along with the text.
    for (int shift = 0; shift <= maxShift; shift++) {
        GWorldPtr scratch = nullptr;
        NewGWorld(&scratch, 32, &bounds, 0);
        SetPort(scratch);
        RGBBackColor24(0x000000);
        EraseRect(&bounds);
        RGBForeColor24(rgb);
        MoveTo(int16_t(x + shift), int16_t(baseline));
        DrawStringC(text.c_str());
        // The screen port has to be current again before the scratch port is disposed below.
        SetPort(GetScreenPort());
        bool same = true;
        for (int y = baseline - 12; y < baseline + 2 && same; y++)
            for (int px = x + shift; px < x + shift + width && same; px++)
                same = scratch->pixels.GetPixel(px, y) == PortPixel(px, y);
        DisposeGWorld(scratch);
        if (same)
            return true;
    }
    return false;
}

// Rows are 16 pixels high from y 75, and the text sits 12 below the top of its row: row 0 gives 87
// and row 21 gives 75 + 336 + 12 = 423.
int Baseline(int row)
{
    return 75 + 16 * row + 12;
}

std::string Bracketed(const std::string& text)
{
    return "[ " + text + " ]";
}

// Values start at column 320; the selected one is bracketed and may be shifted by up to 5 pixels.
bool PulsingValueDrawn(int row, const std::string& value)
{
    return TextDrawnAt(320, Baseline(row), Bracketed(value), 0x108020, 5);
}

std::string WindowTitle()
{
    return SDL_GetWindowTitle(gSDLWindow);
}

// Asks the game's own lookup for the file, so the test reads the same path that the screen writes.
fs::path PrefsHostPath()
{
    FSSpec spec;
    PrefsFileSpec(PREFS_FILE_NAME, &spec);
    return Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name);
}

class SettingsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string whyNot;
        // Skipping returns from SetUp at once, with ready still false, and TearDown then leaves
        // the untouched globals alone.
        if (!GLTest::EnsureGLWindow(&whyNot))
            GTEST_SKIP() << "no GL: " << whyNot;
        FrontendTest::RestoreTestWindow();

        // These copies must be taken before the defaults, the data folder and the difficulty title
        // replace the originals.
        savedPrefs = gGamePrefs;
        savedTitle = WindowTitle();
        savedDataSpec = gDataSpec;
        InitDefaultPrefs();
        gGamePrefs.fullscreen = 0;  // the shared test window stays a window

        FrontendTest::StartSound();
        // LoadAllSoundEffects finds its files through gDataSpec, so the spec has to be changed
        // first.
        gDataSpec = Mirel::Files::HostPathToFSSpec(SoundDataFolder() / "Skeletons");
        LoadAllSoundEffects();

        SetDifficulty(false);
        ResetInputStates();
        TestSupport::ClearMessageBoxes();
        gSettingsRow = 0;
        controlsHighlightedRow = 0;
        controlsHighlightedColumn = 0;
        gShowRestartMessage = false;
        gFadeOverlayOpacity = 0;
        SetInputSnapshotHook(PlayScript);
        ready = true;
    }

    void TearDown() override
    {
        if (!ready)
            return;
        // The hook goes first, so that no later step of the teardown can call PlayScript without a
        // script.
        SetInputSnapshotHook(nullptr);
        gScript = nullptr;
        Render_FreeBackdrop();
        gFadeOverlayOpacity = 0;
        FrontendTest::StopSound();
        gDataSpec = savedDataSpec;
        gGamePrefs = savedPrefs;
        SetDifficulty(false);
        SDL_SetWindowTitle(gSDLWindow, savedTitle.c_str());
        ResetInputStates();
        gSettingsRow = 0;
        controlsHighlightedRow = 0;
        controlsHighlightedColumn = 0;
        gShowRestartMessage = false;
    }

    // Runs the screen through the steps; Escape presses after them end it.
    void RunScreen(std::vector<Step> steps)
    {
        Script script{std::move(steps)};
        gScript = &script;
        // Returns once the screen has left. If PlayScript throws, the lines below are skipped and
        // TearDown clears gScript.
        DoSettingsScreen();
        gScript = nullptr;
        // A smaller number means that a step closed the screen too early and the remaining checks
        // never ran.
        EXPECT_EQ(script.next, script.steps.size()) << "the screen ended before the script did";
        EXPECT_EQ(gSettingsState, kSettingsState_Leave);
    }

    bool ready = false;
    PrefsType savedPrefs{};
    std::string savedTitle;
    FSSpec savedDataSpec{};
};

// The row is captured by value, because the check runs long after this function has returned.
auto ExpectRow(int row)
{
    return Check([row] { EXPECT_EQ(gSettingsRow, row); });
}

auto ExpectState(int state)
{
    return Check([state] { EXPECT_EQ(gSettingsState, state); });
}

// Row 20 is blank, so Up from 21 lands on 19; rows 1 and 3 are blank too, so Down from 0 goes to 2
// and then 4. The text checks prove that a move repaints both the row it leaves and the row it
// enters.
TEST_F(SettingsScreen, SelectionWrapsAtBothEndsAndSkipsBlankRows)
{
    RunScreen({
        ExpectRow(0),
        Check([] {
            EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX SETTINGS", 0x606060));
            EXPECT_TRUE(TextDrawnAt(120, Baseline(0), "Configure Controls", 0x108020, 5));
            EXPECT_TRUE(TextDrawnAt(120, Baseline(21), "Done", 0xA0A0A0));
        }),
        Press(kUp),
        ExpectRow(kSettingsRow_Done),
        Check([] {
            EXPECT_TRUE(TextDrawnAt(120, Baseline(21), "Done", 0x108020, 5));
            EXPECT_TRUE(TextDrawnAt(120, Baseline(0), "Configure Controls", 0xA0A0A0));
        }),
        Press(kUp),
        ExpectRow(19),
        Press(kDown),
        ExpectRow(kSettingsRow_Done),
        Press(kDown),
        ExpectRow(0),
        Press(kDown),
        ExpectRow(2),
        Press(kDown),
        ExpectRow(4),
    });
}

// Left from level 0 wraps to 3, and Right from 3 wraps back to 0. The note stays even though the
// level is then the one the test began with.
TEST_F(SettingsScreen, AntialiasingWrapsBackToMSAA8xAndTheRestartNoteStays)
{
    gSettingsRow = kSettingsRow_Antialiasing;
    const std::string note = "The new antialiasing level will take effect when you restart the game.";
    RunScreen({
        Check([note] {
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_Antialiasing, "NO"));
            EXPECT_FALSE(TextDrawnAt(80, 476, note, 0xFF9900));
        }),
        Press(kLeft),
        Check([note] {
            EXPECT_EQ(gGamePrefs.antialiasingLevel, 3);
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_Antialiasing, "MSAA 8x"));
            EXPECT_TRUE(TextDrawnAt(80, 476, note, 0xFF9900));
        }),
        Press(kRight),
        Check([note] {
            EXPECT_EQ(gGamePrefs.antialiasingLevel, 0);
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_Antialiasing, "NO"));
            EXPECT_TRUE(TextDrawnAt(80, 476, note, 0xFF9900));
        }),
    });
    EXPECT_TRUE(gShowRestartMessage);
}

// Return and Space change a value row by one step forward, so the four presses take the level
// through 1, 2 and 3 and back to 0.
TEST_F(SettingsScreen, ConfirmStepsForwardLikeRight)
{
    gSettingsRow = kSettingsRow_Antialiasing;
    RunScreen({
        Press(kReturn),
        Check([] { EXPECT_EQ(gGamePrefs.antialiasingLevel, 1); }),
        Press(kSpace),
        Check([] { EXPECT_EQ(gGamePrefs.antialiasingLevel, 2); }),
        Press(kRight),
        Check([] { EXPECT_EQ(gGamePrefs.antialiasingLevel, 3); }),
        Press(kReturn),
        Check([] {
            EXPECT_EQ(gGamePrefs.antialiasingLevel, 0);
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_Antialiasing, "NO"));
        }),
    });
}

// The screen title is checked after one press, so a difficulty change has to repaint more than its
// own row.
TEST_F(SettingsScreen, DifficultyRetitlesTheWindowAndTheScreenAtOnce)
{
    gSettingsRow = kSettingsRow_Difficulty;
    RunScreen({
        Press(kRight),
        Check([] {
            EXPECT_EQ(gGamePrefs.difficulty, 1);
            EXPECT_EQ(gDifficulty.isExtreme, 1);
            EXPECT_EQ(WindowTitle(), "Gorvalix Extreme 1.4.4");
            EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX EXTREME SETTINGS", 0x606060));
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_Difficulty, "EXTREME!"));
        }),
        Press(kLeft),
        Check([] {
            EXPECT_EQ(WindowTitle(), "Gorvalix 1.4.4");
            EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX SETTINGS", 0x606060));
            EXPECT_FALSE(TextDrawnAt(120, 50, "GORVALIX EXTREME SETTINGS", 0x606060));
        }),
    });
}

TEST_F(SettingsScreen, TurningTheDebugTitleOffRestoresTheWindowTitle)
{
    gGamePrefs.debugInfoInTitleBar = 1;
    gGamePrefs.difficulty = 1;
    // Stands in for the debug text in the title bar. The expected title can't come from a copy
    // made on entry, and it must follow the difficulty preference set above.
    SDL_SetWindowTitle(gSDLWindow, "fps 60 tris 1234");
    gSettingsRow = kSettingsRow_DebugTitle;
    RunScreen({
        Press(kRight),
        Check([] {
            EXPECT_EQ(gGamePrefs.debugInfoInTitleBar, 0);
            EXPECT_EQ(WindowTitle(), "Gorvalix Extreme 1.4.4");
        }),
    });
}

TEST_F(SettingsScreen, OutOfRangeDisplayShowsQuestionMarksUntilChanged)
{
    gGamePrefs.preferredDisplay = 5;
    gSettingsRow = kSettingsRow_PreferredDisplay;
    const int numDisplays = SDL_GetNumVideoDisplays();
    // Also protects the remainder below from a division by zero.
    ASSERT_GE(numDisplays, 1);
    RunScreen({
        Check([numDisplays] {
            EXPECT_EQ(kSettingsMenu[kSettingsRow_PreferredDisplay].numChoices, numDisplays);
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_PreferredDisplay, "???"));
        }),
        Press(kRight),
        Check([numDisplays] {
            // The step is taken from the invalid value itself: 5 + 1 = 6, which gives display 0
            // with one display connected and display 2, shown as "DISPLAY 3", with four.
            EXPECT_EQ(gGamePrefs.preferredDisplay, 6 % numDisplays);
            EXPECT_TRUE(PulsingValueDrawn(kSettingsRow_PreferredDisplay,
                                          "DISPLAY " + std::to_string(6 % numDisplays + 1)));
        }),
    });
}

// Both ways out of the settings write the record to the preferences file.
TEST_F(SettingsScreen, LeavingSavesThePreferences)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"Back", {kEscape}},
        {"Done", {kDown, kDown, kDown, kDown, kDown, kReturn}},  // rows 15, 16, 18, 19, 21
    };
    const fs::path file = PrefsHostPath();
    // The test deletes this file, so it first makes sure that the path lies in the temporary
    // folder and not among a player's real preferences.
    ASSERT_EQ(file.string().rfind(fs::temp_directory_path().string(), 0), 0u) << file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the old file gone, finding one afterwards proves that this run wrote it.
        fs::remove(file);
        gSettingsRow = 14;  // Fog
        std::vector<Step> steps = {Press(kRight)};
        for (int key : c.keys)
            steps.push_back(Press(key));
        // A step that must not be reached: the screen should have left before it. RunScreen
        // expects the whole script to be used, so this test starts the screen itself and expects
        // one step to remain.
        steps.push_back(Check([] { ADD_FAILURE() << "still running"; }));
        Script script{std::move(steps)};
        gScript = &script;
        DoSettingsScreen();
        gScript = nullptr;
        EXPECT_EQ(script.next, script.steps.size() - 1);

        ASSERT_TRUE(fs::exists(file));
        const std::string bytes = TestSupport::ReadFile(file);
        ASSERT_EQ(bytes.size(), sizeof(PrefsType));
        // The file is the raw record with no header, so it must equal the bytes of gGamePrefs in
        // memory.
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(&gGamePrefs), sizeof(PrefsType)));
        EXPECT_EQ(bytes[offsetof(PrefsType, fog)], 0);
        // Right switches Fog from 1 to 0, so the next case needs it on again to see the same
        // change.
        gGamePrefs.fog = 1;
    }
}

// Each need has two key columns, so Left from column 0 wraps to column 1. The row selection wraps
// too, which is how a single Up reaches "Done" on the second visit. Moving about and leaving must
// not change a binding, as the last line checks.
TEST_F(SettingsScreen, ConfigureControlsOpensAndBackReturnsToTheSettings)
{
    RunScreen({
        Press(kReturn),
        ExpectState(kSettingsState_Controls),
        Check([] {
            EXPECT_TRUE(TextDrawnAt(120, 50, "CONFIGURE CONTROLS", 0x606060));
            EXPECT_TRUE(TextDrawnAt(120, Baseline(0), "Go Forward", 0xA0A0A0));
            EXPECT_TRUE(TextDrawnAt(320, Baseline(0), "[ Up ]", 0x108020, 5));
        }),
        Press(kUp),
        Check([] { EXPECT_EQ(controlsHighlightedRow, kControlsRow_Done); }),
        Press(kDown),
        Check([] { EXPECT_EQ(controlsHighlightedRow, 0); }),
        Press(kLeft),
        Check([] { EXPECT_EQ(controlsHighlightedColumn, 1); }),
        Press(kRight),
        Check([] { EXPECT_EQ(controlsHighlightedColumn, 0); }),
        Press(kEscape),
        ExpectState(kSettingsState_Settings),
        Check([] { EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX SETTINGS", 0x606060)); }),
        Press(kReturn),
        Press(kUp),
        Press(kReturn),  // "Done" of Configure Controls
        ExpectState(kSettingsState_Settings),
    });
    EXPECT_EQ(gGamePrefs.keys[kNeed_Forward].key[0], SDL_SCANCODE_UP);
}

// A key belongs to one slot at a time: giving A to "Go Forward" sets the slot of "Jetpack Up" to
// 0. Escape during the capture cancels it and is not stored as the new key.
TEST_F(SettingsScreen, CapturedKeyLeavesTheSlotThatHadIt)
{
    RunScreen({
        Press(kReturn),
        Press(kRight),  // second key of "Go Forward"
        Press(kReturn),
        ExpectState(kSettingsState_AwaitKey),
        Press(SDL_SCANCODE_A),  // the key of "Jetpack Up"
        ExpectState(kSettingsState_Controls),
        Check([] {
            EXPECT_EQ(gGamePrefs.keys[kNeed_Forward].key[1], SDL_SCANCODE_A);
            EXPECT_EQ(gGamePrefs.keys[kNeed_JetUp].key[0], 0);
            EXPECT_TRUE(TextDrawnAt(320, Baseline(kNeed_JetUp), "---", 0xA0A0A0));
            EXPECT_TRUE(TextDrawnAt(450, Baseline(0), "[ A ]", 0x108020, 5));
        }),
        // Back while waiting keeps the key.
        Press(kReturn),
        ExpectState(kSettingsState_AwaitKey),
        Press(kEscape),
        ExpectState(kSettingsState_Controls),
        Check([] { EXPECT_EQ(gGamePrefs.keys[kNeed_Forward].key[1], SDL_SCANCODE_A); }),
    });
}

TEST_F(SettingsScreen, DeleteAndBackspaceClearTheSelectedKeyOnNeedRowsOnly)
{
    RunScreen({
        Press(kReturn),
        Press(kDelete),
        Check([] {
            EXPECT_EQ(gGamePrefs.keys[kNeed_Forward].key[0], 0);
            EXPECT_TRUE(TextDrawnAt(320, Baseline(0), "[ --- ]", 0x108020, 5));
        }),
        Press(kDown),
        Press(kBackspace),
        Check([] { EXPECT_EQ(gGamePrefs.keys[kNeed_Backward].key[0], 0); }),
        Press(kUp),
        Press(kUp),
        Press(kUp),  // "Reset to defaults"
        Press(kDelete),
        Press(kBackspace),
        Check([] {
            EXPECT_EQ(controlsHighlightedRow, kControlsRow_Reset);
            // The first two needs were cleared on purpose, so the comparison starts after them and
            // covers needs that have no row on the page as well.
            for (int need = kNeed_Backward + 1; need < NUM_CONTROL_NEEDS; need++)
                EXPECT_EQ(std::memcmp(&gGamePrefs.keys[need], &kDefaultKeyBindings[need], sizeof(KeyBinding)), 0)
                    << need;
        }),
    });
}

// The changes cover a key, a mouse button and a gamepad button, and include menu needs. The whole
// array is compared, so a reset limited to the rows of the page would fail.
TEST_F(SettingsScreen, ResetRestoresEveryBindingIncludingTheMenuNeeds)
{
    gGamePrefs.keys[kNeed_Jump].key[0] = SDL_SCANCODE_J;
    gGamePrefs.keys[kNeed_Shoot].mouseButton = 0;
    gGamePrefs.keys[kNeed_UIPause].key[0] = SDL_SCANCODE_P;
    gGamePrefs.keys[kNeed_UIUp].gamepadButton[0] = -1;
    gGamePrefs.keys[kNeed_UIBack].key[1] = SDL_SCANCODE_Q;
    // Chosen before the screen starts, so the first Return opens the controls page and the second
    // one already confirms the reset.
    controlsHighlightedRow = kControlsRow_Reset;
    RunScreen({
        Press(kReturn),
        Press(kReturn),
        Check([] {
            EXPECT_EQ(std::memcmp(gGamePrefs.keys, kDefaultKeyBindings, sizeof(gGamePrefs.keys)), 0);
            EXPECT_TRUE(TextDrawnAt(320, Baseline(kNeed_Jump), "Left Alt", 0xA0A0A0));
        }),
    });
}

}  // namespace
