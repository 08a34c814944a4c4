#include "app/Alerts.h"
#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/DataFolderSearch.h"
#include "app/PlayArea.h"
#include "app/Random.h"
#include "app/Shell.h"
#include "app/StartupTrace.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/TitleScreens.h"
#include "game/Difficulty.h"
#include "images/Sprites.h"
#include "input/WindowModes.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

void GameMain()
{
    // The data folder must hold a "Skeletons" item: that is how we know it is there.
    if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Skeletons", &gDataSpec) != noErr)
        DoFatalAlert(DataFolderNotFoundText(GetDataFolderSearch()).c_str());

    QD3D_Boot();
    StartupTrace_Mark("gl context");

    // Load again: this drops the corrections Boot made in memory while opening the
    // window, so that the settings screen shows what is stored.
    InitDefaultPrefs();
    LoadPrefs(&gGamePrefs);
    ApplyWindowModeOverride(&gGamePrefs.fullscreen);

    SetFullscreenMode(true);
    SetDifficulty(gGamePrefs.difficulty != 0);

    InitSkeletonManager();
    InitSoundChannels();
    Init3DMFManager();
    InitObjectManager();
    InitSpriteManager();
    StartupTrace_Mark("managers");

    uint32_t now;
    GetDateTime(&now);
    SetMyRandomSeed(now);

    StartupTrace_Mark("boot slideshow");
    DoBootSlideshow();
    StartupTrace_Mark("sound effects");
    LoadAllSoundEffects();

    for (;;) {
        StartupTrace_Mark("intro");
        DoIntroScreen();
        StartupTrace_Mark("title");
        DoTitleScreen();
        DoMainMenu();
        PlayArea();
    }
}
