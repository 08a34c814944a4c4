/*
 * Brings the game's global managers, mixer, window and screen objects to a known state around a
 * screen test. A fixture restores the window and starts the managers, then the sound; afterwards
 * it disposes of the screen's objects before it stops the sound. Apart from one flag, all the
 * state touched here is the game's own.
 */
#include "FrontendTestSupport.h"

#include "../render/GLTestSupport.h"

#include "audio/Sound.h"
#include "frontend/TitleScreens.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "skeleton/Skeleton.h"
#include "toolbox/NoteTable.h"
#include "toolbox/SoundManager.h"
#include "toolbox/cmixer.h"

#include <SDL.h>

namespace FrontendTest {

void StartManagers()
{
    static bool started = false;
    if (started)
        return;
    // Set before the managers run, so a later call returns at once even if one of them threw.
    started = true;
    InitSkeletonManager();
    Init3DMFManager();
    InitObjectManager();
}

void StartSound()
{
    Mirel::Sound::DisposeAllChannels();
    cmixer::InitMixer(44100);
    Mirel::Sound::BuildNoteTable();
    InitSoundChannels();
    gMusicPaused = false;
    gSongEnded = false;
}

void StopSound()
{
    StopAllEffects();
    KillSong();
    DisposeAllSoundEffects();
    Mirel::Sound::DisposeAllChannels();
    cmixer::ShutdownMixer();
    gMusicPaused = false;
    gSongEnded = false;
}

void RestoreTestWindow()
{
    if (!gSDLWindow)
        return;
    const uint32_t flags = SDL_GetWindowFlags(gSDLWindow);
    // SDL's desktop fullscreen value includes the plain fullscreen bit, so this test matches
    // either kind.
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP)
        SDL_SetWindowFullscreen(gSDLWindow, 0);
    if (flags & SDL_WINDOW_HIDDEN)
        SDL_ShowWindow(gSDLWindow);
    int width = 0, height = 0;
    SDL_GetWindowSize(gSDLWindow, &width, &height);
    if (width != GLTest::kWindowWidth || height != GLTest::kWindowHeight)
        SDL_SetWindowSize(gSDLWindow, GLTest::kWindowWidth, GLTest::kWindowHeight);
    // Window changes arrive as events; they are pumped before the drawable size is read again.
    SDL_PumpEvents();
    RefreshDrawableSize();
}

void DisposeScreenLeftovers()
{
    DeleteAllObjects();
    FreeAllSkeletonTypes(-1);
    DeleteAll3DMFGroups();
    if (gGameViewInfoPtr)
        QD3D_DisposeWindowSetup(&gGameViewInfoPtr);
    Render_FreeBackdrop();
    gIsInTitleScreen = false;
}

}  // namespace FrontendTest
