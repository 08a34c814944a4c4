// Drawing of the settings and Configure Controls pages into the screen port. A full
// redraw repaints the whole page; other frames repaint only the selected row, whose
// highlighted item pulses.
#include "frontend/SettingsInternal.h"

#include "app/FrameClock.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <numbers>

float gSettingsPulsePhase = 0.0f;
float gControlsPulsePhase = 0.0f;

namespace {

constexpr uint32_t kTitleColor = 0x606060;
constexpr uint32_t kLeaderLineColor = 0x404040;
constexpr uint32_t kSelectedColor = 0x108020;
constexpr uint32_t kItemColor = 0xA0A0A0;
constexpr uint32_t kRestartMessageColor = 0xFF9900;
constexpr uint32_t kHighlightAll = 0xFFFFFFFF;
constexpr int kTitleX = 120;
constexpr int kTitleY = 50;
constexpr int kBaselineOffset = 12;
constexpr int kLeaderLineOffset = 11;
// The two command rows of Configure Controls sit one empty row below the needs.
constexpr int kControlsResetY = kMenuFirstRowY + kMenuRowHeight * (kControlsRow_Reset + 1);
constexpr int kControlsDoneY = kControlsResetY + kMenuRowHeight;

void AdvancePulse(float& phase)
{
    // Eight radians a second make a full cycle in about 0.79 seconds. DrawMenuRow takes the
    // absolute sine, so the highlight swings out twice per cycle.
    phase += 8.0f * gFramesPerSecondFrac;
    // The overshoot past two pi is dropped. The sine is zero at both ends, so the item hardly
    // jumps, and the phase stays small enough to keep its float precision.
    if (phase > 2.0f * std::numbers::pi_v<float>)
        phase = 0.0f;
}

// Every page draws into the screen port on black.
void BeginPageDraw(const char* title)
{
    // The port and the black background must be set on partial frames too, because DrawMenuRow
    // then erases a strip before it draws. Only a full redraw goes on to clear the page and print
    // the title.
    SetPort(GetScreenPort());
    RGBBackColor24(0x000000);
    if (!gSettingsRedrawAll)
        return;

    EraseRect(&GetScreenPort()->portRect);
    MoveTo(kTitleX, kTitleY);
    RGBForeColor24(kTitleColor);
    DrawStringC(title);
}

int RowY(int row)
{
    return kMenuFirstRowY + kMenuRowHeight * row;
}

}  // namespace

// Draws up to four texts at the fixed columns. Bit k of highlightMask lets item k pulse, and the
// mask counts only while the row is selected.
void DrawMenuRow(int y, bool selected, float phase, int count, const char* const* items, uint32_t highlightMask)
{
    // kMenuColumnX has four entries, so a larger count would read past its end.
    if (count > 4)
        count = 4;

    // The pulsing item moves sideways and would leave a trail, so the full-width strip of the row
    // is cleared first. On a full redraw the whole page is already blank.
    if (!gSettingsRedrawAll) {
        Rect band;
        SetRect(&band, 0, int16_t(y), kScreenPortWidth, int16_t(y + kMenuRowHeight));
        EraseRect(&band);
    }

    // The line ends at the column of the last item, even if that item is empty. It is drawn before
    // the texts so that they lie on top.
    if (count > 1) {
        RGBForeColor24(kLeaderLineColor);
        MoveTo(kMenuColumnX[0], int16_t(y + kLeaderLineOffset));
        LineTo(int16_t(kMenuColumnX[count - 1]), int16_t(y + kLeaderLineOffset));
    }

    for (int k = 0; k < count; k++) {
        const char* text = items[k];
        int x = kMenuColumnX[k];
        char bracketed[256];

        if (selected && (highlightMask & (1u << k))) {
            // The shift runs from 0 to 5 whole pixels to the right. With phase 1.0 the sine is
            // about 0.84, giving 4.2, so an item at x 320 is drawn at 324.
            x += int(5.0f * std::fabs(std::sin(phase)));
            RGBForeColor24(kSelectedColor);
            // The first column holds the row's label and gets no brackets. The buffer lives for
            // one pass of the loop, which is enough because the text is drawn in the same pass.
            if (k > 0) {
                std::snprintf(bracketed, sizeof bracketed, "[ %s ]", text);
                text = bracketed;
            }
        } else {
            RGBForeColor24(kItemColor);
        }

        MoveTo(int16_t(x), int16_t(y + kBaselineOffset));
        DrawStringC(text);
    }
}

void DrawSettingsScreen()
{
    AdvancePulse(gSettingsPulsePhase);
    BeginPageDraw(gDifficulty.isExtreme ? "GORVALIX EXTREME SETTINGS" : "GORVALIX SETTINGS");

    // The bottom row's strip ends at y 427, well above this text, so partial frames leave the
    // message standing and it needs drawing only once per full redraw.
    if (gSettingsRedrawAll && gShowRestartMessage) {
        RGBForeColor24(kRestartMessageColor);
        MoveTo(80, 476);
        DrawStringC("The new antialiasing level will take effect when you restart the game.");
    }

    for (int row = 0; row < NUM_SETTINGS_ROWS; row++) {
        const SettingsMenuItem& item = kSettingsMenu[row];
        const bool selected = row == gSettingsRow;
        // Blank rows are skipped even on a full redraw. A row that has just lost the selection is
        // not repainted by a partial frame, so moving the selection has to ask for a full one.
        if (!item.label || (!selected && !gSettingsRedrawAll))
            continue;

        const char* items[2] = {item.label, item.value ? GetSettingsChoiceText(row) : nullptr};
        if (item.value)
            DrawMenuRow(RowY(row), selected, gSettingsPulsePhase, 2, items, 2);
        else
            DrawMenuRow(RowY(row), selected, gSettingsPulsePhase, 1, items, 1);
    }
}

void DrawControlsScreen()
{
    AdvancePulse(gControlsPulsePhase);
    BeginPageDraw("CONFIGURE CONTROLS");

    for (int row = 0; row < NUM_REMAPPABLE_NEEDS; row++) {
        const bool selected = row == controlsHighlightedRow;
        if (!selected && !gSettingsRedrawAll)
            continue;

        const KeyBinding& binding = gGamePrefs.keys[row];
        const char* items[4] = {kNeedLabels[row], GetKeyName(binding.key[0]), GetKeyName(binding.key[1]), ""};
        // Item 0 is the label, so key column 0 is item 1. The range check keeps the prompt off the
        // label and off the columns beyond the keys. The prompt shows for 300 of every 500
        // milliseconds, and the spaces keep the brackets apart in between.
        if (selected && gSettingsState == kSettingsState_AwaitKey && controlsHighlightedColumn >= 0 &&
            controlsHighlightedColumn < KEYBINDING_MAX_KEYS)
            items[1 + controlsHighlightedColumn] = SDL_GetTicks() % 500 < 300 ? "PRESS!" : "           ";

        DrawMenuRow(RowY(row), selected, gControlsPulsePhase, 4, items, 1u << (controlsHighlightedColumn + 1));
    }

    const char* reset[1] = {"Reset to defaults"};
    const char* done[1] = {"Done"};
    // Both command rows are drawn on every frame, selected or not. DrawMenuRow erases their strips
    // on partial frames, so the repeated drawing does not pile up.
    DrawMenuRow(kControlsResetY, controlsHighlightedRow == kControlsRow_Reset, gControlsPulsePhase, 1, reset,
                kHighlightAll);
    DrawMenuRow(kControlsDoneY, controlsHighlightedRow == kControlsRow_Done, gControlsPulsePhase, 1, done,
                kHighlightAll);
}
