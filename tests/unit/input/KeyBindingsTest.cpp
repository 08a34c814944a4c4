/*
 * Pins the default binding table and its labels to literal values, so that a change in record
 * layout, numbering or row contents fails here. The tests read kDefaultKeyBindings and kNeedLabels
 * directly, indexed by the kNeed_ constants. They modify nothing and can run in any order.
 */
#include "input/Input.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

TEST(KeyBindings, RecordLayoutIsTheStoredFormat)
{
    // Literal offsets are compared because the record is a stored format. With 16-byte records,
    // 416 bytes make 26 rows, so 25 is the last valid index.
    EXPECT_EQ(offsetof(KeyBinding, key), 0u);
    EXPECT_EQ(offsetof(KeyBinding, mouseButton), 4u);
    EXPECT_EQ(offsetof(KeyBinding, mouseWheelDelta), 6u);
    EXPECT_EQ(offsetof(KeyBinding, gamepadButton), 8u);
    EXPECT_EQ(offsetof(KeyBinding, gamepadAxis), 12u);
    EXPECT_EQ(offsetof(KeyBinding, gamepadAxisSign), 14u);
    EXPECT_EQ(sizeof(kDefaultKeyBindings), 416u);
}

TEST(KeyBindings, DefaultsMatchTheFactoryTable)
{
    // A row pairs a table index with the record expected there. Key 0 means none, but an unused
    // pad button is -1, since pad button 0 is a real button.
    struct Row {
        int need;
        KeyBinding expected;
    };
    // Numbers as SDL assigns them, so a renumbered enumerator would show up here.
    const Row rows[] = {
        {kNeed_Forward, {{82, 0}, 0, 0, {11, -1}, 1, -1}},
        {kNeed_TurnRight, {{79, 0}, 0, 0, {14, -1}, 0, +1}},
        {kNeed_Jump, {{226, 230}, 3, 0, {0, -1}, -1, 0}},
        {kNeed_Shoot, {{44, 0}, 1, 0, {2, -1}, -1, 0}},
        {kNeed_PrevWeapon, {{229, 47}, 0, +1, {9, -1}, -1, 0}},
        {kNeed_NextWeapon, {{225, 48}, 0, -1, {10, 3}, -1, 0}},
        {kNeed_PickUp, {{224, 228}, 2, 0, {1, -1}, -1, 0}},
        {kNeed_JetUp, {{4, 0}, 0, 0, {-1, -1}, 4, +1}},
        {kNeed_JetDown, {{29, 0}, 0, 0, {-1, -1}, 5, +1}},
        {kNeed_ZoomIn, {{31, 0}, 0, 0, {-1, -1}, 3, -1}},
        {kNeed_ZoomOut, {{30, 0}, 0, 0, {-1, -1}, 3, +1}},
        {kNeed_CameraMode, {{43, 0}, 0, 0, {8, -1}, -1, 0}},
        {kNeed_ToggleGPS, {{10, 0}, 0, 0, {4, -1}, -1, 0}},
        {kNeed_ToggleAmbient, {{5, 0}, 0, 0, {-1, -1}, -1, 0}},
        {kNeed_UILeft, {{80, 0}, 0, 0, {13, -1}, 0, -1}},
        {kNeed_UIConfirm, {{40, 44}, 0, 0, {6, 0}, -1, 0}},
        {kNeed_UIBack, {{41, 0}, 0, 0, {4, 1}, -1, 0}},
        {kNeed_UIPause, {{41, 0}, 0, 0, {6, -1}, -1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "need " << row.need);
        const KeyBinding& b = kDefaultKeyBindings[row.need];
        const KeyBinding& e = row.expected;
        // Fields are compared one by one, so that a failure names the field, while the trace above
        // names the need.
        EXPECT_EQ(b.key[0], e.key[0]);
        EXPECT_EQ(b.key[1], e.key[1]);
        EXPECT_EQ(b.mouseButton, e.mouseButton);
        EXPECT_EQ(b.mouseWheelDelta, e.mouseWheelDelta);
        EXPECT_EQ(b.gamepadButton[0], e.gamepadButton[0]);
        EXPECT_EQ(b.gamepadButton[1], e.gamepadButton[1]);
        EXPECT_EQ(b.gamepadAxis, e.gamepadAxis);
        EXPECT_EQ(b.gamepadAxisSign, e.gamepadAxisSign);
    }
}

TEST(KeyBindings, MenuNeedsMirrorTheMovementNeeds)
{
    // This relies on the four menu directions being numbered in the same order as the four
    // movement needs: row 0 compares kNeed_Forward with index 19, row 3 ends at index 22.
    for (int i = 0; i < 4; i++) {
        const KeyBinding& move = kDefaultKeyBindings[kNeed_Forward + i];
        const KeyBinding& menu = kDefaultKeyBindings[kNeed_UIUp + i];
        EXPECT_EQ(0, std::memcmp(&move, &menu, sizeof(KeyBinding))) << "row " << i;
    }
}

TEST(KeyBindings, LabelsOfTheRemappableNeeds)
{
    EXPECT_STREQ(kNeedLabels[kNeed_Forward], "Go Forward");
    EXPECT_STREQ(kNeedLabels[kNeed_Jump], "Jump, Double-Jump");
    EXPECT_STREQ(kNeedLabels[kNeed_PickUp], "Pick Up, Throw");
    EXPECT_STREQ(kNeedLabels[kNeed_ToggleAmbient], "Toggle Ambient Sounds");
    // A need inserted before the menu needs would shift their rows and fail here.
    EXPECT_EQ(kNeed_UIUp, 19);
    EXPECT_EQ(kNeed_UIPause, 25);
}
