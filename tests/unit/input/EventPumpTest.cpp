// UpdateInput against real SDL: the dummy video driver, pushed events and virtual
// game controllers stand in for a desktop and its devices.
#include "input/Input.h"

#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// SDL is started once for the suite, while preferences, input state, the event queue and the
// window are put back for each test. Tests queue events or change a virtual pad, then call
// UpdateInput once for each frame they want to simulate.
class EventPump : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SDL chooses its video driver during SDL_Init, so the variable has to be set first; the 1
        // overrides a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }

    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        InitDefaultPrefs();
        ResetInputStates();
        // Pumping first brings pending device events into the queue, so that the flush removes
        // them and they do not surface in the test's first frame.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override
    {
        // Runs backwards because detaching a device shifts the indices of those after it.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; index--)
            if (SDL_JoystickIsVirtual(index))
                SDL_JoystickDetachVirtual(index);
        UpdateInput();  // lets the pump close its controller
        if (gSDLWindow) {
            SDL_DestroyWindow(gSDLWindow);
            // Later tests rely on a null pointer meaning that there is no window.
            gSDLWindow = nullptr;
        }
    }

    static void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }

    static void PushWheel(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = x;
        e.wheel.y = y;
        SDL_PushEvent(&e);
    }

    static void PushText(const char* text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The text field is a fixed array; SDL_strlcpy cuts longer text to fit and keeps the
        // terminator.
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        SDL_PushEvent(&e);
    }

    // A virtual game controller with every standard button and axis.
    static SDL_JoystickID AttachPad(const char* name)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // A device index changes as pads come and go, while the instance id stays with the device,
        // so tests keep the id.
        return SDL_JoystickGetDeviceInstanceID(index);
    }

    static void DetachPad(SDL_JoystickID id)
    {
        // Translates the id back into the current index. Ids are unique, so at most one device
        // matches.
        for (int index = 0; index < SDL_NumJoysticks(); index++)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
    }

    // Presses a button of the virtual pad for the frames that follow.
    static void SetPadButton(SDL_JoystickID id, SDL_GameControllerButton button, bool down)
    {
        // SDL finds a joystick by instance id only once it is open, so UpdateInput must have
        // opened this pad before a button is set.
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(joystick, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
    }

    static std::string PumpCapturingStdout()
    {
        // The pump reports controller changes on stdout; capturing around a single call ties the
        // messages to one frame.
        testing::internal::CaptureStdout();
        UpdateInput();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(EventPump, QuitEventUnwindsAsQuitRequest)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(UpdateInput(), Mirel::QuitRequest);
}

TEST_F(EventPump, WindowCloseUnwindsAsQuitRequest)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_THROW(UpdateInput(), Mirel::QuitRequest);
}

TEST_F(EventPump, ResizeRereadsTheDrawableSize)
{
    gSDLWindow = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(gSDLWindow, nullptr) << SDL_GetError();
    // Zeroed so that 320 x 200 can only come from handling the event.
    gWindowWidth = gWindowHeight = 0;
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED);
    UpdateInput();
    EXPECT_EQ(gWindowWidth, 320);
    EXPECT_EQ(gWindowHeight, 200);
}

TEST_F(EventPump, TextInputLastsOneFrameAndTheLastEventWins)
{
    PushText("a");
    PushText("\xC3\xA9");  // é
    // Both texts fall into the same frame, and the second replaces the first instead of being
    // appended.
    UpdateInput();
    EXPECT_STREQ(gTextInput, "\xC3\xA9");
    UpdateInput();
    EXPECT_STREQ(gTextInput, "");
}

TEST_F(EventPump, AKeyTappedBetweenTwoFramesIsSeenForOneFrame)
{
    // A pushed key event leaves SDL's live keyboard state untouched: exactly the case of
    // a key pressed and released again before the frame reads the keyboard.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // The release copies the press, so both name the same key.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);

    UpdateInput();
    EXPECT_TRUE(GetNewKeyState(SDL_SCANCODE_SPACE));
    // The tap has to reach the need bound to the key as well as the key state itself.
    EXPECT_TRUE(GetNewNeedState(kNeed_UIConfirm));
    UpdateInput();
    EXPECT_FALSE(GetKeyState(SDL_SCANCODE_SPACE)) << "the tap lasts one frame only";
    EXPECT_FALSE(GetNeedState(kNeed_UIConfirm));
}

TEST_F(EventPump, WheelNotchesInEitherAxisSelectWeapons)
{
    PushWheel(0, 1);
    UpdateInput();
    EXPECT_TRUE(GetNewNeedState(kNeed_PrevWeapon));
    UpdateInput();
    EXPECT_FALSE(GetNeedState(kNeed_PrevWeapon)) << "the wheel sum starts at 0 each frame";

    PushWheel(-1, 0);  // horizontal counts like vertical
    UpdateInput();
    EXPECT_TRUE(GetNewNeedState(kNeed_NextWeapon));
    EXPECT_FALSE(GetNeedState(kNeed_PrevWeapon));

    // The sum is 1 + 1 - 1 = 1, which is positive and selects the previous weapon, although the
    // last notch went the other way.
    PushWheel(0, 1);
    PushWheel(0, 1);
    PushWheel(0, -1);  // the frame's sum decides
    UpdateInput();
    EXPECT_TRUE(GetNewNeedState(kNeed_PrevWeapon));
    EXPECT_FALSE(GetNeedState(kNeed_NextWeapon));
}

TEST_F(EventPump, AltReturnInvertsTheFullscreenSettingAndTheWindow)
{
    gSDLWindow = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(gSDLWindow, nullptr) << SDL_GetError();
    gGamePrefs.fullscreen = 0;

    std::array<uint8_t, NUM_KEY_STATES> keys{};
    // The snapshot points at the array, so later changes to keys show up without building it
    // again.
    InputSnapshot snapshot{.keyboard = keys.data(), .numKeys = NUM_KEY_STATES};
    keys[SDL_SCANCODE_LALT] = 1;
    // Alt goes down a frame earlier, so in the next snapshot Return is the new key.
    ApplyInputSnapshot(snapshot);
    keys[SDL_SCANCODE_RETURN] = 1;
    ApplyInputSnapshot(snapshot);
    EXPECT_EQ(gGamePrefs.fullscreen, 1);
    EXPECT_NE(SDL_GetWindowFlags(gSDLWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // Return normally confirms, but the toggle uses it up, so switching modes cannot also activate
    // a menu item.
    EXPECT_FALSE(GetNeedState(kNeed_UIConfirm));

    ApplyInputSnapshot(snapshot);  // still held: no second toggle
    EXPECT_EQ(gGamePrefs.fullscreen, 1);

    // Return must be seen released before another press counts as new; Alt stays down throughout.
    keys[SDL_SCANCODE_RETURN] = 0;
    ApplyInputSnapshot(snapshot);
    keys[SDL_SCANCODE_RETURN] = 1;
    ApplyInputSnapshot(snapshot);
    EXPECT_EQ(gGamePrefs.fullscreen, 0);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so testing it alone covers both kinds of
    // fullscreen.
    EXPECT_EQ(SDL_GetWindowFlags(gSDLWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(EventPump, AltReturnWithoutAWindowOnlyFlipsTheSetting)
{
    std::array<uint8_t, NUM_KEY_STATES> keys{};
    keys[SDL_SCANCODE_RALT] = 1;
    keys[SDL_SCANCODE_RETURN] = 1;
    InputSnapshot snapshot{.keyboard = keys.data(), .numKeys = NUM_KEY_STATES};
    ApplyInputSnapshot(snapshot);
    // The default set by SetUp is on, so one flip gives 0. Right Alt works like left, and both
    // keys may arrive in the same snapshot.
    EXPECT_EQ(gGamePrefs.fullscreen, 0);
}

TEST_F(EventPump, ControllerIsOpenedOnArrivalAndDrivesNeeds)
{
    SDL_JoystickID pad = AttachPad("Pad One");
    // Attaching only queues an arrival event; the pad is opened when this call handles it, which
    // the button and axis changes below depend on.
    std::string out = PumpCapturingStdout();
    EXPECT_EQ(out, "Opened joystick " + std::to_string(pad) + " as controller: Pad One\n");

    SetPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    UpdateInput();
    EXPECT_TRUE(GetNewNeedState(kNeed_Jump));
    EXPECT_TRUE(GetNewNeedState(kNeed_UIConfirm));

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
    // The vertical axis is negative upwards, so -32768 is the stick pushed fully forward.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768), 0);
    UpdateInput();
    EXPECT_TRUE(GetNeedState(kNeed_Forward));
    EXPECT_FALSE(GetNeedState(kNeed_Backward));
}

TEST_F(EventPump, UnpluggingTheControllerInUseSwitchesToAnother)
{
    SDL_JoystickID first = AttachPad("Pad One");
    // Pumping before the second pad arrives makes the first one the controller in use.
    UpdateInput();
    SDL_JoystickID second = AttachPad("Pad Two");
    EXPECT_EQ(PumpCapturingStdout(), "Already have a valid controller.\n");

    DetachPad(first);
    // Removal and replacement happen within one pump, in this order, so no frame passes without a
    // controller while another is attached.
    EXPECT_EQ(PumpCapturingStdout(), "Current joystick was removed: " + std::to_string(first) + "\n" +
                                         "Opened joystick " + std::to_string(second) + " as controller: Pad Two\n");

    // SetPadButton needs an open joystick, so this also confirms that the second pad was really
    // opened.
    SetPadButton(second, SDL_CONTROLLER_BUTTON_START, true);
    UpdateInput();
    EXPECT_TRUE(GetNeedState(kNeed_UIPause));
}

TEST_F(EventPump, UnpluggingAnotherControllerChangesNothing)
{
    SDL_JoystickID first = AttachPad("Pad One");
    UpdateInput();
    SDL_JoystickID second = AttachPad("Pad Two");
    // Uses up the message about the second pad's arrival, so the capture below sees only what the
    // removal prints.
    UpdateInput();
    DetachPad(second);
    EXPECT_EQ(PumpCapturingStdout(), "");

    // The first pad must still be open and still drive the needs.
    SetPadButton(first, SDL_CONTROLLER_BUTTON_B, true);
    UpdateInput();
    EXPECT_TRUE(GetNeedState(kNeed_PickUp));
}
