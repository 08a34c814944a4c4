// The settings pages' drawing into the screen port, the choice texts and the guard
// of the selected key slot. No GL is needed: everything here is port pixels.
#include "frontend/SettingsInternal.h"

#include "TestSupport.h"
#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

// Draws menu rows and both settings pages into the screen port and compares the pixels with a
// reference. A test sets the shared settings globals, calls a drawing function, and TextDrawnAt
// then paints the expected text into a scratch port and compares the two boxes. The fixture fills
// the port with white first, so black shows what a page erased and white what it left alone. Later
// tests check the menu table, the texts looked up through it and the assertion that guards the
// selected key slot.
constexpr uint32_t kBlack = 0xFF000000;

uint32_t PortPixel(int x, int y)
{
    return GetScreenPort()->pixels.GetPixel(x, y);
}

// Whether the screen port shows exactly what DrawStringC paints for the text at
// (x, baseline) in the colour on black, over the text's whole background box.
bool TextDrawnAt(int x, int baseline, const char* text, uint32_t rgb)
{
    const Rect bounds = GetScreenPort()->portRect;
    // The scratch port has the bounds of the screen port, so the same coordinates can be used in
    // both and the comparison needs no offset.
    GWorldPtr scratch = nullptr;
    NewGWorld(&scratch, 32, &bounds, 0);
    SetPort(scratch);
    RGBBackColor24(0x000000);
    EraseRect(&bounds);
    RGBForeColor24(rgb);
    MoveTo(int16_t(x), int16_t(baseline));
    DrawStringC(text);
    const int width = TextWidthC(text);
    // The screen port must be current again before the scratch port is disposed; otherwise later
    // drawing would go to a port that no longer exists.
    SetPort(GetScreenPort());

    bool same = true;
    // The box is 14 rows high, from 12 above the baseline to 1 below it: for baseline 112 that is
    // rows 100 to 113. The first differing pixel ends both loops. A text of zero width compares
    // nothing and counts as drawn.
    for (int y = baseline - 12; y < baseline + 2 && same; y++)
        for (int px = x; px < x + width && same; px++)
            same = scratch->pixels.GetPixel(px, y) == PortPixel(px, y);
    DisposeGWorld(scratch);
    return same;
}

// The pulse moves a highlighted item right by 0 to 5 pixels.
bool PulsingTextDrawnAt(int x, int baseline, const char* text, uint32_t rgb)
{
    // The pages choose the pulse phase themselves, so a test can't know the shift in advance and
    // each whole pixel offset is tried.
    for (int offset = 0; offset <= 5; offset++)
        if (TextDrawnAt(x + offset, baseline, text, rgb))
            return true;
    return false;
}

class SettingsDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port outlives a single test, so it is set up only when no earlier test in the
        // process has done so.
        if (!GetScreenPort()) {
            Mirel::QuickDraw::Init();
            gCoverWindow = GetScreenPort();
        }
        // The preferences must be copied before InitDefaultPrefs overwrites them, because TearDown
        // puts this copy back.
        savedPrefs = gGamePrefs;
        InitDefaultPrefs();
        FillDisplayChoices();
        gSettingsRow = 0;
        gSettingsState = kSettingsState_Settings;
        controlsHighlightedRow = 0;
        controlsHighlightedColumn = 0;
        gShowRestartMessage = false;
        // With this flag set DrawMenuRow doesn't erase its band, so tests that need a partial
        // redraw clear it themselves.
        gSettingsRedrawAll = true;
        SetPort(GetScreenPort());
        RGBBackColor24(0x000000);  // as the pages set it before their rows
        // White is a colour the pages don't use for their background, so a pixel that is still
        // white was not touched.
        _FillRect(0, 0, kScreenPortWidth, kScreenPortHeight, 0xFFFFFFFF);
    }

    void TearDown() override
    {
        gGamePrefs = savedPrefs;
        // One test switches the extreme title on through this global, which is not part of the
        // saved preferences and so needs its own reset.
        gDifficulty.isExtreme = 0;
        gShowRestartMessage = false;
        gSettingsRow = 0;
        controlsHighlightedRow = 0;
        controlsHighlightedColumn = 0;
    }

    PrefsType savedPrefs{};
};

// The last argument of DrawMenuRow is a bit mask of highlighted items: 2 is bit 1, the value and
// not the label. The shift is 5 times the sine of the phase, so phase 0 leaves the value at 320
// and pi / 2 moves it to 325. In an unselected row the same mask adds neither brackets nor shift.
TEST_F(SettingsDraw, SelectedValuePulsesInBracketsWithTheLabelPlain)
{
    const char* items[2] = {"Antialiasing", "MSAA 8x"};
    DrawMenuRow(100, true, 0.0f, 2, items, 2);
    EXPECT_TRUE(TextDrawnAt(120, 112, "Antialiasing", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 112, "[ MSAA 8x ]", 0x108020));  // sin 0: no shift
    // The leader line runs at y + 11 up to the value's column.
    EXPECT_EQ(PortPixel(250, 111), 0xFF404040u);
    EXPECT_EQ(PortPixel(319, 111), 0xFF404040u);

    DrawMenuRow(100, true, std::numbers::pi_v<float> / 2, 2, items, 2);
    EXPECT_TRUE(TextDrawnAt(325, 112, "[ MSAA 8x ]", 0x108020));  // full pulse: 5 pixels

    DrawMenuRow(100, false, std::numbers::pi_v<float> / 2, 2, items, 2);
    EXPECT_TRUE(TextDrawnAt(320, 112, "MSAA 8x", 0xA0A0A0));
}

// Mask 1 selects item 0, so the label itself takes the highlight colour and the shift, from 120 to
// 125. It gets no brackets, unlike a highlighted value.
TEST_F(SettingsDraw, RowWithoutValuePulsesItsLabel)
{
    const char* items[1] = {"Configure Controls"};
    DrawMenuRow(75, true, std::numbers::pi_v<float> / 2, 1, items, 1);
    EXPECT_TRUE(TextDrawnAt(125, 87, "Configure Controls", 0x108020));
    EXPECT_EQ(PortPixel(300, 86), 0xFFFFFFFFu);  // one item: no leader line
}

// The band of a row at y 200 covers rows 200 to 215, and row 216 already belongs to the next one.
// Pixels 199 and 216 prove that a partial redraw doesn't damage the neighbouring rows.
TEST_F(SettingsDraw, OnlyAPartialRedrawErasesTheRowBandFirst)
{
    const char* items[1] = {"Done"};
    gSettingsRedrawAll = true;
    DrawMenuRow(200, false, 0.0f, 1, items, 1);
    EXPECT_EQ(PortPixel(600, 205), 0xFFFFFFFFu);

    gSettingsRedrawAll = false;
    DrawMenuRow(200, false, 0.0f, 1, items, 1);
    EXPECT_EQ(PortPixel(600, 200), kBlack);
    EXPECT_EQ(PortPixel(0, 215), kBlack);
    EXPECT_EQ(PortPixel(600, 216), 0xFFFFFFFFu);  // the band is 16 rows high
    EXPECT_EQ(PortPixel(600, 199), 0xFFFFFFFFu);
}

// The four columns start at 120, 320, 450 and 580. Bit 2 of the mask picks the third item, so the
// first key stays plain. The fourth item is empty and paints nothing over the leader line, which
// therefore stays visible up to and including pixel 580.
TEST_F(SettingsDraw, ControlsRowHighlightsTheSelectedKeyAndLeadsToTheLastColumn)
{
    const char* items[4] = {"Go Forward", "Up", "---", ""};
    DrawMenuRow(75, true, 0.0f, 4, items, 1u << 2);
    EXPECT_TRUE(TextDrawnAt(120, 87, "Go Forward", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 87, "Up", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(450, 87, "[ --- ]", 0x108020));
    EXPECT_EQ(PortPixel(579, 86), 0xFF404040u);
    EXPECT_EQ(PortPixel(580, 86), 0xFF404040u);
    EXPECT_EQ(PortPixel(581, 86), 0xFFFFFFFFu);
}

TEST_F(SettingsDraw, FullSettingsRedrawShowsTitleRowsAndRestartMessage)
{
    // The selected row is the one drawn with brackets and pulse. Level 2 must read "MSAA 4x" at
    // row 11, whose baseline is 75 + 16 * 11 + 12 = 263.
    gSettingsRow = kSettingsRow_Antialiasing;
    gGamePrefs.antialiasingLevel = 2;
    DrawSettingsScreen();
    EXPECT_EQ(PortPixel(0, 0), kBlack);  // the whole port was erased
    EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX SETTINGS", 0x606060));
    EXPECT_TRUE(TextDrawnAt(120, 87, "Configure Controls", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 2 + 12, "Game Difficulty", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 75 + 16 * 2 + 12, "EASY", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 11 + 12, "Antialiasing", 0xA0A0A0));
    EXPECT_TRUE(PulsingTextDrawnAt(320, 75 + 16 * 11 + 12, "[ MSAA 4x ]", 0x108020));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 21 + 12, "Done", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 16 + 12, "Zeph's Dentist Is", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 75 + 16 * 16 + 12, "ALIVE", 0xA0A0A0));
    EXPECT_EQ(PortPixel(300, 75 + 16 * 1 + 11), kBlack);  // blank rows stay empty
    EXPECT_FALSE(TextDrawnAt(80, 476, "The new", 0xFF9900));

    gShowRestartMessage = true;
    gDifficulty.isExtreme = 1;
    // The flag is set again so that the second call repaints the title too, whatever value the
    // first call left in it.
    gSettingsRedrawAll = true;
    DrawSettingsScreen();
    EXPECT_TRUE(TextDrawnAt(120, 50, "GORVALIX EXTREME SETTINGS", 0x606060));
    EXPECT_TRUE(TextDrawnAt(80, 476,
                            "The new antialiasing level will take effect when you restart the game.", 0xFF9900));
}

TEST_F(SettingsDraw, PartialRedrawTouchesOnlyTheSelectedRow)
{
    DrawSettingsScreen();
    // Painting over the finished page makes visible what the next call draws. Row 4 owns port rows
    // 139 to 154, so the sample at row 163 lies in the band of row 5 and must stay white.
    _FillRect(0, 0, kScreenPortWidth, kScreenPortHeight, 0xFFFFFFFF);
    gSettingsRedrawAll = false;
    gSettingsRow = 4;
    DrawSettingsScreen();
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 4 + 12, "Music", 0xA0A0A0));
    EXPECT_TRUE(PulsingTextDrawnAt(320, 75 + 16 * 4 + 12, "[ YES ]", 0x108020));
    EXPECT_EQ(PortPixel(130, 50), 0xFFFFFFFFu);              // no title
    EXPECT_EQ(PortPixel(130, 75 + 16 * 5 + 8), 0xFFFFFFFFu);  // next row untouched
}

TEST_F(SettingsDraw, ControlsPageShowsKeyNamesAndBothExtraRows)
{
    // Clearing the second key makes the slot show dashes whatever the default binding is.
    gGamePrefs.keys[kNeed_Shoot].key[1] = 0;
    controlsHighlightedRow = kControlsRow_Reset;
    gSettingsState = kSettingsState_Controls;
    DrawControlsScreen();
    EXPECT_TRUE(TextDrawnAt(120, 50, "CONFIGURE CONTROLS", 0x606060));
    EXPECT_TRUE(TextDrawnAt(120, 87, "Go Forward", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 87, "Up", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 5 + 12, "Shoot", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(320, 75 + 16 * 5 + 12, "Space", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(450, 75 + 16 * 5 + 12, "---", 0xA0A0A0));
    EXPECT_TRUE(TextDrawnAt(120, 75 + 16 * 18 + 12, "Toggle Ambient Sounds", 0xA0A0A0));
    // Baselines 407 and 423 are those of row slots 20 and 21, below the list of needs.
    EXPECT_TRUE(PulsingTextDrawnAt(120, 407, "Reset to defaults", 0x108020));
    EXPECT_TRUE(TextDrawnAt(120, 423, "Done", 0xA0A0A0));
}

// Only the slot at the highlighted row and column turns into the prompt; the first key of the same
// need keeps its name. The blink depends on the clock, so both of its phases are accepted.
TEST_F(SettingsDraw, KeyCaptureBlinksPressInTheSelectedSlot)
{
    controlsHighlightedRow = kNeed_Jump;
    controlsHighlightedColumn = 1;
    gSettingsState = kSettingsState_AwaitKey;
    DrawControlsScreen();
    const int baseline = 75 + 16 * kNeed_Jump + 12;
    EXPECT_TRUE(TextDrawnAt(320, baseline, "Left Alt", 0xA0A0A0));
    // The prompt is shown for 300 ms of every 500: either the word or blanks.
    const std::string blanks = "[ " + std::string(11, ' ') + " ]";
    EXPECT_TRUE(PulsingTextDrawnAt(450, baseline, "[ PRESS! ]", 0x108020) ||
                PulsingTextDrawnAt(450, baseline, blanks.c_str(), 0x108020));
}

TEST_F(SettingsDraw, ChoiceTextFallsBackForValuesWithoutAChoice)
{
    struct Case {
        int row;
        uint8_t value;
        int32_t numChoices;
        std::string expected;
    };
    // The stored value is a zero-based index and the display name counts from one, so value 1
    // gives "DISPLAY 2". A value equal to the number of choices is already out of range: level 4
    // of 4 gives the question marks, level 3 the last choice.
    const Case cases[] = {
        {kSettingsRow_PreferredDisplay, 1, 2, "DISPLAY 2"},
        {kSettingsRow_PreferredDisplay, 5, 2, "???"},
        {kSettingsRow_PreferredDisplay, 0, 0, "???"},  // no display reported
        {kSettingsRow_Antialiasing, 3, 4, "MSAA 8x"},
        {kSettingsRow_Antialiasing, 4, 4, "???"},
    };
    SettingsMenuItem& display = kSettingsMenu[kSettingsRow_PreferredDisplay];
    const int32_t savedChoices = display.numChoices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        kSettingsMenu[c.row].numChoices = c.numChoices;
        // The entry is set by hand so that the first case doesn't depend on a second display being
        // connected.
        if (c.row == kSettingsRow_PreferredDisplay)
            display.choices[1] = gDisplayNames[1];
        *kSettingsMenu[c.row].value = c.value;
        EXPECT_EQ(GetSettingsChoiceText(c.row), c.expected);
    }
    // The menu table is global and not covered by the fixture's saved preferences, so the changed
    // counts and display entries are put back here.
    kSettingsMenu[kSettingsRow_Antialiasing].numChoices = 4;
    display.numChoices = savedChoices;
    FillDisplayChoices();
}

// The table holds addresses inside gGamePrefs, so a change through a row is a change of the
// preference itself. "Done" has a label but no value, and the spacer rows have no label.
TEST_F(SettingsDraw, TableRowsMatchTheirPreferences)
{
    EXPECT_EQ(kSettingsMenu[kSettingsRow_Difficulty].value, &gGamePrefs.difficulty);
    EXPECT_EQ(kSettingsMenu[kSettingsRow_PreferredDisplay].value, &gGamePrefs.preferredDisplay);
    EXPECT_EQ(kSettingsMenu[kSettingsRow_Antialiasing].value, &gGamePrefs.antialiasingLevel);
    EXPECT_EQ(kSettingsMenu[kSettingsRow_DebugTitle].value, &gGamePrefs.debugInfoInTitleBar);
    EXPECT_STREQ(kSettingsMenu[kSettingsRow_Done].label, "Done");
    EXPECT_EQ(kSettingsMenu[kSettingsRow_Done].value, nullptr);
    for (int blank : {1, 3, 6, 12, 17, 20})
        EXPECT_EQ(kSettingsMenu[blank].label, nullptr) << blank;
}

// Zero means no key and is shown as dashes, while a number outside the scancode range gives an
// empty text. SDL_NUM_SCANCODES is the first number past the end.
TEST_F(SettingsDraw, KeyNamesShowDashesForNoKey)
{
    EXPECT_STREQ(GetKeyName(0), "---");
    EXPECT_STREQ(GetKeyName(SDL_SCANCODE_A), "A");
    EXPECT_STREQ(GetKeyName(SDL_SCANCODE_RETURN), "Return");
    // Numbers from a hand-edited file that name no scancode show nothing.
    EXPECT_STREQ(GetKeyName(-5), "");
    EXPECT_STREQ(GetKeyName(SDL_NUM_SCANCODES), "");
    EXPECT_STREQ(GetKeyName(32000), "");
}

TEST_F(SettingsDraw, SelectedSlotMustBeANeedKey)
{
    controlsHighlightedRow = 18;
    controlsHighlightedColumn = 1;
    EXPECT_EQ(GetSelectedKeybindingKeyPtr(), &gGamePrefs.keys[18].key[1]);

    struct Case {
        int row, column;
        std::string expression;
    };
    // These strings must match the asserted conditions character for character, since the message
    // box text begins with them. Rewording a condition in the guard means changing it here too.
    const std::string rowCheck = "controlsHighlightedRow >= 0 && controlsHighlightedRow < NUM_REMAPPABLE_NEEDS";
    const std::string columnCheck =
        "controlsHighlightedColumn >= 0 && controlsHighlightedColumn < KEYBINDING_MAX_KEYS";
    const Case cases[] = {
        {kControlsRow_Reset, 0, rowCheck},
        {kControlsRow_Done, 0, rowCheck},
        {-1, 0, rowCheck},
        {0, 2, columnCheck},
        {0, -1, columnCheck},
    };
    // An assertion hides the game window first: keep a shared test window out of it.
    SDL_Window* const window = gSDLWindow;
    gSDLWindow = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression + " at " + std::to_string(c.row) + "," + std::to_string(c.column));
        controlsHighlightedRow = c.row;
        controlsHighlightedColumn = c.column;
        // The boxes are cleared for each case, so a count of one proves that this very call raised
        // the assertion.
        TestSupport::ClearMessageBoxes();
        EXPECT_THROW(GetSelectedKeybindingKeyPtr(), Mirel::QuitRequest);
        ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
        EXPECT_EQ(TestSupport::MessageBoxes()[0].title, "Gorvalix: Assertion Failed!");
        // Searching backwards from position 0 is a prefix test: the condition and the function
        // name must match, and whatever follows is not compared.
        EXPECT_EQ(TestSupport::MessageBoxes()[0].text.rfind(c.expression + "\nGetSelectedKeybindingKeyPtr:", 0), 0u)
            << TestSupport::MessageBoxes()[0].text;
    }
    gSDLWindow = window;
}

}  // namespace
