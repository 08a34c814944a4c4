// Window modes on a real SDL window of the dummy video driver.
#include "input/WindowModes.h"

#include "app/Shell.h"
#include "frontend/Prefs.h"

#include <gtest/gtest.h>

namespace {

// SDL video is started once for the suite, while each test gets default preferences and a new
// window in gSDLWindow, the global that the mode functions act on. A test sets
// gGamePrefs.fullscreen first and then calls them.
class WindowModes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This must come before SDL_Init, which selects the driver; the final 1 replaces a value
        // already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        InitDefaultPrefs();
        gSDLWindow = SDL_CreateWindow("test", 0, 0, 320, 200, 0);
        ASSERT_NE(gSDLWindow, nullptr) << SDL_GetError();
    }

    void TearDown() override
    {
        SDL_DestroyWindow(gSDLWindow);
        gSDLWindow = nullptr;
    }

    // SDL_WINDOW_FULLSCREEN is also one of the bits of SDL_WINDOW_FULLSCREEN_DESKTOP, so this is
    // true for both kinds.
    static bool IsFullscreen() { return (SDL_GetWindowFlags(gSDLWindow) & SDL_WINDOW_FULLSCREEN) != 0; }
    static bool IsHidden() { return (SDL_GetWindowFlags(gSDLWindow) & SDL_WINDOW_HIDDEN) != 0; }
};

}  // namespace

TEST_F(WindowModes, FullscreenFollowsTheSettingAndHidesTheCursorOnlyThen)
{
    gGamePrefs.fullscreen = 1;
    SetFullscreenMode(true);
    // The desktop value has two bits, so comparing with the full mask rules out exclusive
    // fullscreen.
    EXPECT_EQ(SDL_GetWindowFlags(gSDLWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    gGamePrefs.fullscreen = 0;
    SetFullscreenMode(true);
    EXPECT_FALSE(IsFullscreen());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowModes, HiddenForAMessageBoxAndShownInTheModeOfTheSetting)
{
    gGamePrefs.fullscreen = 1;
    SetFullscreenMode(false);
    HideGameWindow();
    EXPECT_TRUE(IsHidden());
    EXPECT_FALSE(IsFullscreen()) << "a fullscreen window would cover the box";

    ShowGameWindow();
    EXPECT_FALSE(IsHidden());
    EXPECT_TRUE(IsFullscreen());
}
