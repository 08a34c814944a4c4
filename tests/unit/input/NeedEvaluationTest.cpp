/*
 * Drives the input state machine with made-up keyboards, mice and controllers and checks the key
 * and need states that result. The fixture holds the key array, the snapshot and the binding
 * table; a test edits these and then runs one or more frames. The key and need states themselves
 * live outside the fixture and carry over from frame to frame, so they are cleared before each
 * fixture test. Queries such as GetNeedState then report on the latest frame.
 */
#include "input/Input.h"

#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Zero means none for keys, mouse button and wheel, but pad buttons and axes need -1, because 0 is
// a real button and a real axis in SDL.
constexpr KeyBinding kUnbound{{0, 0}, 0, 0, {-1, -1}, -1, 0};

// Synthetic devices: each Frame() samples them once, as UpdateInput does.
class NeedEvaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetInputStates();
        for (auto& b : bindings)
            b = kUnbound;
    }

    // Returns whether Alt+Return asked for a fullscreen toggle this frame.
    bool Frame()
    {
        // The pointer is set again in each frame because a test may replace the whole snapshot,
        // which drops it.
        snapshot.keyboard = keys.data();
        UpdateKeyboardStates(snapshot);
        // The toggle is taken after the keys are sampled and before the needs are evaluated, so
        // that a Return spent on it does not also activate kNeed_UIConfirm in the same frame.
        bool toggle = TakeFullscreenToggle();
        UpdateNeedStates(snapshot, bindings.data());
        snapshot.wheelDelta = 0;  // wheel motion is per frame
        return toggle;
    }

    // Replaces the whole table, so bindings set beforehand are lost and later plain Frame() calls
    // keep the defaults.
    void FrameWithDefaults()
    {
        bindings = std::to_array(kDefaultKeyBindings);
        Frame();
    }

    std::array<uint8_t, NUM_KEY_STATES> keys{};
    // numKeys must not exceed the length of the array that keyboard points to.
    InputSnapshot snapshot{.numKeys = NUM_KEY_STATES};
    std::array<KeyBinding, NUM_CONTROL_NEEDS> bindings{};
};

}  // namespace

TEST(KeyStateTransition, FollowsTheRuleForEveryStateAndInput)
{
    struct Case {
        uint8_t previous;
        bool active;
        uint8_t expected;
    };
    // Five states times two inputs give ten rows. A release passes through one frame of UP before
    // OFF, except from IGNOREHELD, which goes straight to OFF and so never reports a release.
    const Case cases[] = {
        {KEYSTATE_OFF, true, KEYSTATE_DOWN},         {KEYSTATE_OFF, false, KEYSTATE_OFF},
        {KEYSTATE_UP, true, KEYSTATE_DOWN},          {KEYSTATE_UP, false, KEYSTATE_OFF},
        {KEYSTATE_DOWN, true, KEYSTATE_HELD},        {KEYSTATE_DOWN, false, KEYSTATE_UP},
        {KEYSTATE_HELD, true, KEYSTATE_HELD},        {KEYSTATE_HELD, false, KEYSTATE_UP},
        {KEYSTATE_IGNOREHELD, true, KEYSTATE_IGNOREHELD}, {KEYSTATE_IGNOREHELD, false, KEYSTATE_OFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNextKeyState(c.previous, c.active), c.expected)
            << "previous " << int(c.previous) << ", active " << c.active;

    // UP is already inactive in the frame of the release, and IGNOREHELD is inactive although the
    // key is physically down.
    EXPECT_TRUE(IsKeyStateActive(KEYSTATE_HELD));
    EXPECT_TRUE(IsKeyStateActive(KEYSTATE_DOWN));
    EXPECT_FALSE(IsKeyStateActive(KEYSTATE_UP));
    EXPECT_FALSE(IsKeyStateActive(KEYSTATE_OFF));
    EXPECT_FALSE(IsKeyStateActive(KEYSTATE_IGNOREHELD));
}

TEST_F(NeedEvaluation, KeyGoesDownHeldUpOff)
{
    keys[SDL_SCANCODE_M] = 1;
    Frame();
    EXPECT_TRUE(GetKeyState(SDL_SCANCODE_M));
    EXPECT_TRUE(GetNewKeyState(SDL_SCANCODE_M));
    Frame();
    EXPECT_TRUE(GetKeyState(SDL_SCANCODE_M));
    EXPECT_FALSE(GetNewKeyState(SDL_SCANCODE_M));
    keys[SDL_SCANCODE_M] = 0;
    Frame();
    EXPECT_FALSE(GetKeyState(SDL_SCANCODE_M));
    EXPECT_FALSE(GetNewKeyState(SDL_SCANCODE_M));
    // Only one released frame has passed, so the previous state is UP and not OFF; both must lead
    // to DOWN.
    keys[SDL_SCANCODE_M] = 1;
    Frame();
    EXPECT_TRUE(GetNewKeyState(SDL_SCANCODE_M)) << "a press right after a release is new again";
}

TEST_F(NeedEvaluation, EverySourceOfABindingActivatesTheNeed)
{
    // All source fields are filled at once and each case activates just one of them, so a source
    // that is ignored cannot hide behind another.
    KeyBinding all{{SDL_SCANCODE_A, SDL_SCANCODE_B}, SDL_BUTTON_RIGHT, +1,
                   {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y}, SDL_CONTROLLER_AXIS_LEFTX, -1};
    bindings[kNeed_Shoot] = all;

    struct Source {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, whose type also fixes
        // their auto parameters.
        void (*press)(std::array<uint8_t, NUM_KEY_STATES>&, InputSnapshot&);
    };
    const Source sources[] = {
        {"first key", [](auto& k, auto&) { k[SDL_SCANCODE_A] = 1; }},
        {"second key", [](auto& k, auto&) { k[SDL_SCANCODE_B] = 1; }},
        {"mouse button", [](auto&, auto& s) { s.mouseButtons = SDL_BUTTON(SDL_BUTTON_RIGHT); }},
        {"wheel", [](auto&, auto& s) { s.wheelDelta = 1; }},
        {"first pad button", [](auto&, auto& s) { s.gamepadButtons[SDL_CONTROLLER_BUTTON_X] = true; }},
        {"second pad button", [](auto&, auto& s) { s.gamepadButtons[SDL_CONTROLLER_BUTTON_Y] = true; }},
        {"axis", [](auto&, auto& s) { s.gamepadAxes[SDL_CONTROLLER_AXIS_LEFTX] = -32768; }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        // Without the reset the second source would find the need already active, and it would
        // read as held instead of new.
        ResetInputStates();
        keys = {};
        // A fresh snapshot also removes the source pressed by the case before.
        snapshot = InputSnapshot{.numKeys = NUM_KEY_STATES, .controllerPresent = true};
        source.press(keys, snapshot);
        Frame();
        EXPECT_TRUE(GetNewNeedState(kNeed_Shoot));
        EXPECT_FALSE(GetNeedState(kNeed_Jump));
    }
}

TEST_F(NeedEvaluation, SwitchingSourcesWhileHeldIsNotANewPress)
{
    bindings[kNeed_Jump] = {{SDL_SCANCODE_LALT, 0}, SDL_BUTTON_RIGHT, 0, {-1, -1}, -1, 0};
    keys[SDL_SCANCODE_LALT] = 1;
    Frame();
    EXPECT_TRUE(GetNewNeedState(kNeed_Jump));
    // The mouse button takes over in the very frame in which the key is released. One active
    // source is enough, so the need goes from DOWN to HELD without a frame of UP between them.
    snapshot.mouseButtons = SDL_BUTTON(SDL_BUTTON_RIGHT);
    keys[SDL_SCANCODE_LALT] = 0;
    Frame();
    EXPECT_TRUE(GetNeedState(kNeed_Jump));
    EXPECT_FALSE(GetNewNeedState(kNeed_Jump));
}

TEST_F(NeedEvaluation, ShootAndJumpHeldTogetherAreBothActive)
{
    // By default Space is bound to kNeed_Shoot and left Alt to kNeed_Jump. Neither may block the
    // other.
    keys[SDL_SCANCODE_SPACE] = 1;
    keys[SDL_SCANCODE_LALT] = 1;
    FrameWithDefaults();
    EXPECT_TRUE(GetNeedState(kNeed_Shoot));
    EXPECT_TRUE(GetNeedState(kNeed_Jump));
}

TEST_F(NeedEvaluation, WheelNotchFiresForOneFrameInItsDirection)
{
    bindings = std::to_array(kDefaultKeyBindings);
    // The default table binds +1 to kNeed_PrevWeapon and -1 to kNeed_NextWeapon.
    snapshot.wheelDelta = 1;
    Frame();
    EXPECT_TRUE(GetNewNeedState(kNeed_PrevWeapon));
    EXPECT_FALSE(GetNeedState(kNeed_NextWeapon));
    Frame();  // no motion
    EXPECT_FALSE(GetNeedState(kNeed_PrevWeapon));

    // Only the sign counts: a delta of -3 matches a binding of -1 and still gives a single press.
    snapshot.wheelDelta = -3;
    Frame();
    EXPECT_TRUE(GetNewNeedState(kNeed_NextWeapon));
    EXPECT_FALSE(GetNeedState(kNeed_PrevWeapon));
    Frame();
    EXPECT_FALSE(GetNeedState(kNeed_NextWeapon));
}

TEST_F(NeedEvaluation, AxisFiresOnlyBeyondThresholdInItsDirection)
{
    struct Case {
        int16_t value;
        int16_t sign;
        bool fires;
    };
    // 66 % of 32767 is 21626.22, so 21626 must stay silent and 21627 must fire, which pins the
    // limit to one step in both directions. -32768 is included because its magnitude does not fit
    // in int16_t.
    const Case cases[] = {
        {21626, +1, false}, {21627, +1, true},   {32767, +1, true},   {19660, +1, false},  // 60 %: nothing
        {-21626, -1, false}, {-21627, -1, true}, {-32768, -1, true},
        {32767, -1, false}, {-32768, +1, false},                                         // wrong direction
        {32767, 0, false},  {-32768, 0, false},  {0, 0, false},                          // sign 0 never fires
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << ", sign " << c.sign);
        // Starting from OFF makes the result depend on this case alone.
        ResetInputStates();
        bindings[kNeed_JetUp] = {{0, 0}, 0, 0, {-1, -1}, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.sign};
        snapshot.controllerPresent = true;
        snapshot.gamepadAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = c.value;
        Frame();
        EXPECT_EQ(GetNeedState(kNeed_JetUp), c.fires);
    }
}

TEST_F(NeedEvaluation, ControllerInputCountsOnlyWhileAControllerIsOpen)
{
    bindings = std::to_array(kDefaultKeyBindings);
    // The pad data is set from the start and only controllerPresent changes between the frames, so
    // that flag alone decides. SDL reports stick up as negative, which matches the -1 sign bound
    // to kNeed_Forward.
    snapshot.gamepadButtons[SDL_CONTROLLER_BUTTON_A] = true;
    snapshot.gamepadAxes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;
    Frame();
    EXPECT_FALSE(GetNeedState(kNeed_Jump));
    EXPECT_FALSE(GetNeedState(kNeed_Forward));
    snapshot.controllerPresent = true;
    Frame();
    EXPECT_TRUE(GetNeedState(kNeed_Jump));
    EXPECT_TRUE(GetNeedState(kNeed_Forward));
}

TEST_F(NeedEvaluation, UnboundSourcesNeverFire)
{
    // bindings are all "none"; every device is as active as it can be.
    keys.fill(1);
    // With all mask bits set, and scancode 0 pressed as well, a "none" value used by mistake as an
    // index would hit something active.
    snapshot.mouseButtons = 0xFFFFFFFF;
    snapshot.wheelDelta = 5;
    snapshot.controllerPresent = true;
    for (bool& b : snapshot.gamepadButtons)
        b = true;
    for (int16_t& a : snapshot.gamepadAxes)
        a = -32768;
    Frame();
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++)
        EXPECT_FALSE(GetNeedState(need)) << "need " << need;
}

TEST_F(NeedEvaluation, ScancodesBeyondTheKeyboardCountAreInactive)
{
    bindings[kNeed_ToggleMusic] = {{SDL_SCANCODE_M, 0}, 0, 0, {-1, -1}, -1, 0};
    keys[SDL_SCANCODE_M] = 1;  // 16, but the keyboard reports only 10 keys
    keys[5] = 1;
    // The array still has its full length, so a read at 16 would find the 1. Only the count marks
    // that key as absent, while index 5 stays below it and is read.
    snapshot.numKeys = 10;
    Frame();
    EXPECT_FALSE(GetKeyState(SDL_SCANCODE_M));
    EXPECT_FALSE(GetNeedState(kNeed_ToggleMusic));
    EXPECT_TRUE(GetKeyState(5));
}

TEST_F(NeedEvaluation, OutOfRangeBindingsFromAHandEditedFileAreIgnored)
{
    // Each row spoils one kind of field and leaves the others at none: keys -5 and 600, mouse
    // buttons 33 and -3 against a 32-bit mask, pad buttons 99 and -7, axes 42 and -2.
    const KeyBinding hostile[] = {
        {{-5, 600}, 0, 0, {-1, -1}, -1, 0},
        {{0, 0}, 33, 0, {-1, -1}, -1, 0},
        {{0, 0}, -3, 0, {-1, -1}, -1, 0},
        {{0, 0}, 0, 0, {99, -7}, -1, 0},
        {{0, 0}, 0, 0, {-1, -1}, 42, 1},
        {{0, 0}, 0, 0, {-1, -1}, -2, -1},
    };
    // With 1024 pressed keys, scancode 600 lies within numKeys, so the device's count does not
    // rule it out and the binding has to be refused on its own range.
    std::array<uint8_t, 1024> bigKeyboard{};
    bigKeyboard.fill(1);
    snapshot.keyboard = bigKeyboard.data();
    snapshot.numKeys = int(bigKeyboard.size());
    snapshot.mouseButtons = 0xFFFFFFFF;
    snapshot.controllerPresent = true;
    // The rows land at needs 0 to 5, so the same index serves for the query below.
    for (size_t i = 0; i < std::size(hostile); i++)
        bindings[i] = hostile[i];

    // Frame() is avoided here: it would point snapshot.keyboard back at keys while numKeys still
    // says 1024.
    UpdateKeyboardStates(snapshot);
    UpdateNeedStates(snapshot, bindings.data());
    for (size_t i = 0; i < std::size(hostile); i++)
        EXPECT_FALSE(GetNeedState(int(i))) << "binding " << i;
    // Entry 512 was pressed in bigKeyboard and still reads as not pressed. Key queries answer
    // false for a bad index, whereas need queries throw.
    EXPECT_FALSE(GetKeyState(512));
    EXPECT_FALSE(GetKeyState(-1));
    EXPECT_FALSE(GetNewKeyState(600));
}

TEST_F(NeedEvaluation, AltReturnTogglesAndIsIgnoredUntilReleased)
{
    bindings = std::to_array(kDefaultKeyBindings);
    // Alt goes down one frame earlier, so the new press of Return is what completes the
    // combination.
    keys[SDL_SCANCODE_RALT] = 1;
    Frame();
    keys[SDL_SCANCODE_RETURN] = 1;
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(GetKeyState(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(GetNeedState(kNeed_UIConfirm)) << "the toggle must not confirm a menu item";

    keys[SDL_SCANCODE_RALT] = 0;  // Return still held: still ignored, no second toggle
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(GetNeedState(kNeed_UIConfirm));

    // One released frame takes Return from ignored to OFF, so the next press counts as new.
    keys[SDL_SCANCODE_RETURN] = 0;
    Frame();
    keys[SDL_SCANCODE_RETURN] = 1;  // Return alone confirms
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(GetNewNeedState(kNeed_UIConfirm));
}

TEST_F(NeedEvaluation, AltPressedWhileReturnHeldDoesNotToggle)
{
    keys[SDL_SCANCODE_RETURN] = 1;
    EXPECT_FALSE(Frame());
    // Return is already held when Alt arrives, and the toggle needs a new press of Return. Return
    // therefore keeps its ordinary state and is not ignored.
    keys[SDL_SCANCODE_LALT] = 1;
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(GetKeyState(SDL_SCANCODE_RETURN));
}

TEST_F(NeedEvaluation, LeftAltAndReturnInTheSameFrameToggle)
{
    // Both keys are only DOWN in this frame, so the toggle must not require Alt to have been held
    // before.
    keys[SDL_SCANCODE_LALT] = 1;
    keys[SDL_SCANCODE_RETURN] = 1;
    EXPECT_TRUE(Frame());
}

TEST_F(NeedEvaluation, UserWantsOutOnNewConfirmOrBack)
{
    bindings = std::to_array(kDefaultKeyBindings);
    Frame();
    EXPECT_FALSE(UserWantsOut());
    // Escape is the default key of kNeed_UIBack.
    keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame();
    EXPECT_TRUE(UserWantsOut());
    Frame();
    EXPECT_FALSE(UserWantsOut()) << "held is not new";
    keys[SDL_SCANCODE_ESCAPE] = 0;
    snapshot.controllerPresent = true;
    // Start is bound to kNeed_UIConfirm by default. Escape is released in the same frame, so this
    // new press comes from the controller alone.
    snapshot.gamepadButtons[SDL_CONTROLLER_BUTTON_START] = true;
    Frame();
    EXPECT_TRUE(UserWantsOut());
}

TEST_F(NeedEvaluation, NeedHeldIntoANewScreenIsNotNew)
{
    // There is no per-screen reset: a press carried over reads as held.
    bindings = std::to_array(kDefaultKeyBindings);
    keys[SDL_SCANCODE_RETURN] = 1;
    // The first frame gives DOWN and the second HELD; the second stands for the first frame of the
    // next screen.
    Frame();
    Frame();
    EXPECT_TRUE(GetNeedState(kNeed_UIConfirm));
    EXPECT_FALSE(GetNewNeedState(kNeed_UIConfirm));
}

TEST(NeedAssertion, OutOfRangeNeedIsAFatalAssertion)
{
    struct Case {
        bool (*query)(int);
        int need;
        const char* function;
    };
    // NUM_CONTROL_NEEDS is the first invalid index. The asserted text names only the upper bound,
    // yet -1 must fail with the same message.
    const Case cases[] = {
        {GetNeedState, NUM_CONTROL_NEEDS, "GetNeedState"},
        {GetNewNeedState, NUM_CONTROL_NEEDS, "GetNewNeedState"},
        {GetNeedState, -1, "GetNeedState"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_THROW(c.query(c.need), Mirel::QuitRequest);
        std::string out = testing::internal::GetCapturedStdout();
        // rfind with position 0 can match only at the very start, so this is a prefix check; what
        // follows the colon is left open.
        EXPECT_EQ(out.rfind(std::string("GORVALIX ASSERTION FAILED: needID < NUM_CONTROL_NEEDS - ") + c.function + ":", 0),
                  0u)
            << out;
    }
}
