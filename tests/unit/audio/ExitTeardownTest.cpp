// What every test process (and the game) runs before it exits: the audio device is
// closed, so SDL's audio thread no longer runs while the exit checks look.
#include "TestSupport.h"

#include "toolbox/cmixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

bool AudioThreadRuns()
{
    for (const std::string& name : TestSupport::OtherThreads())
        if (name.rfind("SDLAudio", 0) == 0)
            return true;
    return false;
}

TEST(ExitTeardown, StopsTheAudioThread)
{
    InitAudio();
    // The thread names itself once it runs.
    for (int i = 0; i < 200 && !AudioThreadRuns(); i++)
        SDL_Delay(5);
    ASSERT_TRUE(AudioThreadRuns()) << "the device's thread was not found by its name";
    TestSupport::StopAudioAndGL();
    EXPECT_FALSE(AudioThreadRuns());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
