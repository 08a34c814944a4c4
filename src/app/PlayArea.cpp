/*
 * Runs a whole game: the level is loaded, frames are played until the game ends or a replay
 * playback runs out, and then come the clean-up, a movie and the high scores. gGameOver,
 * gPlayerIsDead and gGameWon are the shared state: InitPlayArea clears them, PlayAreaFrame acts on
 * the first two and EndOfGameMoviePath on the third. The replay calls in PlayArea sit around these
 * steps in a fixed order, and gPlayAreaDraws turns off the drawing of frames and the final fade.
 */
#include "app/PlayArea.h"

#include "app/FrameClock.h"
#include "app/Replay.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/HighScores.h"
#include "frontend/Prefs.h"
#include "game/Camera.h"
#include "game/Difficulty.h"
#include "game/Enemy.h"
#include "game/Eggs.h"
#include "game/Items.h"
#include "game/Portals.h"
#include "game/GameState.h"
#include "frontend/Infobar.h"
#include "game/Player.h"
#include "game/Scenery.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "images/Sprites.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "objects/Shadows.h"
#include "render/MeshEffects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "toolbox/MoviePlayer.h"

bool gGameOver = false;
bool gPlayerIsDead = false;
bool gGameWon = false;
bool gPlayAreaDraws = true;

namespace {

constexpr int kScancodeF1 = 58;
constexpr int kScancodeF12 = 69;
constexpr int kScancodeF15 = 106;

void SetupPlayAreaView()
{
    QD3DViewDef viewDef;
    QD3D_NewViewDef(&viewDef);
    // The 3D pane is x 118..628, y 9..370 of the screen; the rest is infobar artwork.
    viewDef.paneClip.top += 9;
    viewDef.paneClip.left += 118;
    // The clip values are margins from each edge: on a 640 by 480 screen the pane's bottom is 480
    // - 110 = 370 and its right side 640 - 12 = 628.
    viewDef.paneClip.bottom += 110;
    viewDef.paneClip.right += 12;
    viewDef.keepBackdropAspectRatio = gGamePrefs.aspectRatio ? 1 : 0;
    viewDef.hither = 10.0f;
    viewDef.yon = gDifficulty.yon;
    viewDef.fov = 1.0f;
    viewDef.ambientBrightness = 0.2f;
    viewDef.fillColor[0] = {1.0f, 1.0f, 1.0f};
    viewDef.fillBrightness[0] = 1.2f;
    viewDef.clearColor = gGamePrefs.skyColor ? TQ3ColorRGBA{0.95f, 0.95f, 0.75f, 1.0f} : TQ3ColorRGBA{0, 0, 0, 1};

    QD3D_SetupWindow(&viewDef, &gGameViewInfoPtr);
    // No terrain callback yet: InitPlayArea builds the terrain only after this view exists.
    QD3D_DrawScene(gGameViewInfoPtr, nullptr);
}

// While F12 or F15 is held, F1 to F5 are cheats; only the first pressed acts.
void DoDebugKeys()
{
    if (!GetKeyState(kScancodeF12) && !GetKeyState(kScancodeF15))
        return;
    // The scancodes of F1 to F5 are consecutive, so kScancodeF1 + 4 is 62, F5.
    if (GetNewKeyState(kScancodeF1)) {
        AddHealth(1.0f);
    } else if (GetNewKeyState(kScancodeF1 + 1)) {
        StartShield();
    } else if (GetNewKeyState(kScancodeF1 + 2)) {
        GiveAllWeapons();
    } else if (GetNewKeyState(kScancodeF1 + 3)) {
        SaveAllEggsCheat();
    } else if (GetNewKeyState(kScancodeF1 + 4)) {
        gFuel = MAX_FUEL;
        gInfobarDirty |= INFOBAR_DIRTY_FUEL;
    }
}

}  // namespace

void InitPlayArea()
{
    PlaySong(kSong_Game, true);

    SetupPlayAreaView();

    gGameOver = false;
    gPlayerIsDead = false;
    gGameWon = false;
    gPlayerHealth = 1.0f;
    // Creations read fields their callers leave unset: a game must not inherit the
    // values a title screen or an earlier game left there.
    gNewObjectDefinition = {};
    // Objects made while loading animate by the rate of the frame before: that of the
    // last game or screen, unless it starts from the same value every time.
    ResetFramesPerSecond();

    MakeShadowTexture();
    LoadLevelArt(0);
    QD3D_InitShards();
    InitWeapons();
    InitItemSounds();
    InitGameState();
    InitInfobar();
    InitTriggers();
    InitPlayer();
    InitEnemyManager();
    InitCamera();
    InitSuperTileManager();
    BuildInitialSuperTiles();
    BuildPortalList();
    StartAmbientEffect();

    // Cleared again after the loading, so that nothing the calls above did can end the game on its
    // first frame.
    gGameOver = false;
    MakeFadeEvent(true);
    CalcFramesPerSecond();  // loading time is not the first frame
}

bool PlayAreaFrame(float& deathTimer)
{
    // Copied before CalcFramesPerSecond below replaces it, so the death countdown uses the
    // duration this frame started with.
    const float frameDuration = gFramesPerSecondFrac;

    UpdateInput();
    ReadPlayerControls();
    MoveObjects();
    QD3D_MoveShards();
    ScrollLavaAndWater();
    UpdateTimer();
    DoMyTerrainUpdate();
    if (gPlayAreaDraws) {
        UpdateInfobar();
        QD3D_DrawScene(gGameViewInfoPtr, DrawTerrain);
    }
    CalcFramesPerSecond();

    if (GetNewNeedState(kNeed_UIPause))
        DoPauseMenu();
    DoDebugKeys();

    // Returns before the countdown, so the frame that ends the game does not also reset the
    // player.
    if (gGameOver)
        return true;

    if (gPlayerIsDead) {
        // At 60 frames per second each dead frame takes off about 0.0167, so the 4 seconds last
        // about 240 frames; the timer is then set back for the next death.
        deathTimer -= frameDuration;
        if (deathTimer < 0.0f) {
            ResetPlayer();
            deathTimer = DEATH_RESET_DELAY;
        }
    }
    return false;
}

void CleanupPlayArea()
{
    StopAllEffects();
    // The fade needs the scene, so it comes before the objects and the view are let go.
    if (gPlayAreaDraws)
        Render_FadeOutScene();
    DeleteAllObjects();
    DisposeInfobar();
    FreeAllSkeletonTypes(-1);
    DisposeTerrain();
    DisposeSpriteGroup(0);
    QD3D_DisposeShards();
    DeleteAll3DMFGroups();
    QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
    // The player's node went with DeleteAllObjects, so the pointer must not outlive it.
    gPlayerNode = nullptr;
}

const char* EndOfGameMoviePath()
{
    return gGameWon ? ":movies:Win.mov" : ":movies:Lose.mov";
}

void PlayArea()
{
    ReplayGameStarting();
    InitPlayArea();

    float deathTimer = DEATH_RESET_DELAY;
    for (bool over = false; !over;) {
        over = PlayAreaFrame(deathTimer);
        ReplayFrameEnded();
        over = over || ReplayPlaybackFinished();
    }

    ReplayGameEnded();
    CleanupPlayArea();

    FSSpec movie;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, EndOfGameMoviePath(), &movie);
    PlayMovie(&movie);
    if (!gSongPlaying)
        PlaySong(kSong_Title, true);
    DoHighScores(gScore);
}
