// The intro screen: as long as the intro song plays, or until the player skips it;
// with music off it ends at once.
#include "ScreensTestSupport.h"

#include "app/MathUtils.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/TitleScreens.h"
#include "objects/Objects.h"

#include <SDL.h>

#include <vector>

using namespace ScreensTest;

namespace {

ObjNode* FindByMoveCall(ObjNodeMoveCall call)
{
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (node->MoveCall == call)
            return node;
    return nullptr;
}

using IntroScreenTest = ScreenTest;

TEST_F(IntroScreenTest, WithMusicOffEndsWithoutWaitingForInput)
{
    gGamePrefs.music = 0;
    bool sawModel = false;
    SetScript([&](int) {
        // Only the fade-out asks for input; the loop never runs.
        if (ObjNode* model = FindByMoveCall(MoveIntroModel))
            sawModel = model->Coord.z != -300.0f;
        return std::vector<int>{};
    });

    DoIntroScreen();

    EXPECT_FALSE(sawModel) << "the intro model moved: the loop ran";
    EXPECT_FALSE(gSongPlaying);
    ExpectNothingLeft();
}

TEST_F(IntroScreenTest, FliesTheModelUntilTheSongEnds)
{
    std::vector<TQ3Point3D> coords;
    std::vector<TQ3Vector3D> rots;
    int songAtCall0 = -1;
    SetScript([&](int call) {
        if (call == 0)
            songAtCall0 = gCurrentSong;
        if (ObjNode* model = FindByMoveCall(MoveIntroModel)) {
            coords.push_back(model->Coord);
            rots.push_back(model->Rot);
        }
        if (call == 3)
            gSongEnded = true;  // as the mixer's completion routine reports it
        return std::vector<int>{};
    });

    DoIntroScreen();

    EXPECT_EQ(songAtCall0, kSong_Intro);
    // Calls 0..3 are the loop's; the model has moved once before each call after the first.
    ASSERT_GE(coords.size(), 4u);
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const float t = kFrame * float(k);
        EXPECT_FLOAT_EQ(coords[size_t(k)].z, -300.0f + 45.0f * t);
        EXPECT_NEAR(rots[size_t(k)].y, -kPi / 2.0f + kPi / 9.0f * t, 1e-5f);
        EXPECT_NEAR(rots[size_t(k)].x, 0.3f * std::sin(1.5f * t), 1e-5f);
    }
    EXPECT_FALSE(gSongPlaying) << "the song is stopped on the way out";
    ExpectNothingLeft();
}

TEST_F(IntroScreenTest, ConfirmOrBackSkipsTheIntro)
{
    for (int key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(key);
        float lastZ = 0.0f;
        SetScript([&](int call) {
            if (ObjNode* model = FindByMoveCall(MoveIntroModel))
                lastZ = model->Coord.z;
            return call == 2 ? std::vector<int>{key} : std::vector<int>{};
        });
        DoIntroScreen();
        // Moved in the frames of calls 0 and 1 only; the fade-out moves nothing.
        EXPECT_FLOAT_EQ(lastZ, -300.0f + 45.0f * 2.0f * kFrame);
        EXPECT_FALSE(gSongPlaying);
        ExpectNothingLeft();
    }
}

}  // namespace
