#include "app/PlayArea.h"

#include "app/PlaceholderScreen.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/HighScores.h"
#include "game/Score.h"
#include "render/Renderer.h"
#include "toolbox/MoviePlayer.h"

bool gGameOver = false;
bool gPlayerIsDead = false;
bool gGameWon = false;

void PlayArea()
{
    PlaySong(kSong_Game, true);

    gGameOver = false;
    gPlayerIsDead = false;
    gGameWon = false;
    gScore = 0;

    // The level is not built yet: the frame loop runs on an empty screen until the
    // player backs out, then the end-of-game sequence follows.
    RunPlaceholderScreen(0.0f, 0.25f, 0.0f);

    StopAllEffects();
    Render_FadeOutScene();

    FSSpec movie;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, gGameWon ? ":movies:Win.mov" : ":movies:Lose.mov", &movie);
    PlayMovie(&movie);
    if (!gSongPlaying)
        PlaySong(kSong_Title, true);
    DoHighScores(gScore);
}
