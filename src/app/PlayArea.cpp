#include "app/PlayArea.h"

#include "app/PlaceholderScreen.h"
#include "app/Shell.h"
#include "frontend/HighScores.h"
#include "toolbox/MoviePlayer.h"

bool gGameOver = false;
bool gPlayerIsDead = false;
bool gGameWon = false;

void PlayArea()
{
    gGameOver = false;
    gPlayerIsDead = false;
    gGameWon = false;

    // The level is not built yet: the frame loop runs on an empty screen until the
    // player backs out, then the end-of-game sequence follows.
    RunPlaceholderScreen(0.0f, 0.25f, 0.0f);

    FSSpec movie;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, gGameWon ? ":movies:Win.mov" : ":movies:Lose.mov", &movie);
    PlayMovie(&movie);
    DoHighScores(0);
}
