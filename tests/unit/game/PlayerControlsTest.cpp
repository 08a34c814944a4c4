// The control bits the player reads from the needs each frame.
#include "game/Player.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Two frames: `before` held, then `now`; returns the bits read on the second frame.
uint16_t BitsFor(const std::vector<int>& before, const std::vector<int>& now)
{
    static uint8_t keys[NUM_KEY_STATES];
    ResetInputStates();
    for (const std::vector<int>* needs : {&before, &now}) {
        std::memset(keys, 0, sizeof keys);
        for (int need : *needs)
            keys[kDefaultKeyBindings[need].key[0]] = 1;
        InputSnapshot snapshot;
        snapshot.keyboard = keys;
        snapshot.numKeys = NUM_KEY_STATES;
        UpdateKeyboardStates(snapshot);
        UpdateNeedStates(snapshot, kDefaultKeyBindings);
    }
    ReadPlayerControls();
    ResetInputStates();
    return gControlBits;
}

TEST(PlayerControls, NeedsBecomeBitsWithTheirPriorities)
{
    struct Case {
        std::vector<int> before, now;
        uint16_t bits;
    } cases[] = {
        {{}, {kNeed_Forward, kNeed_Backward}, kCtrl_Forward},
        {{}, {kNeed_Backward}, kCtrl_Backward},
        {{}, {kNeed_TurnLeft, kNeed_TurnRight}, kCtrl_Left},
        {{}, {kNeed_TurnRight}, kCtrl_Right},
        // Jump, Shoot, JetUp and JetDown exclude each other in that order.
        {{}, {kNeed_Jump, kNeed_Shoot, kNeed_JetUp, kNeed_JetDown}, kCtrl_Jump},
        {{}, {kNeed_Shoot, kNeed_JetUp, kNeed_JetDown}, kCtrl_Shoot},
        {{}, {kNeed_JetUp, kNeed_JetDown}, kCtrl_JetUp},
        {{}, {kNeed_JetDown}, kCtrl_JetDown},
        // Weapon changes only on a new press; Next wins over Prev.
        {{}, {kNeed_NextWeapon, kNeed_PrevWeapon}, kCtrl_NextWeapon},
        {{}, {kNeed_PrevWeapon}, kCtrl_PrevWeapon},
        {{kNeed_NextWeapon}, {kNeed_NextWeapon}, 0},
        {{kNeed_NextWeapon}, {kNeed_NextWeapon, kNeed_PrevWeapon}, kCtrl_PrevWeapon},
        // Held needs count every frame.
        {{kNeed_Jump, kNeed_PickUp}, {kNeed_Jump, kNeed_PickUp}, kCtrl_Jump | kCtrl_PickUp},
        {{}, {kNeed_Forward, kNeed_TurnLeft, kNeed_Shoot}, kCtrl_Forward | kCtrl_Left | kCtrl_Shoot},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitsFor(c.before, c.now), c.bits) << "case " << (&c - cases);
    }
}

}  // namespace
