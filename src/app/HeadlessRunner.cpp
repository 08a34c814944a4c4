/*
 * Boots the engine without a player, then plays games on an artificial clock and reports how they
 * ended. StartHeadless comes first, since it makes the window, the managers and the data folder
 * path that RunHeadlessGame relies on. Each game sets its clock, difficulty, seed and drawing
 * flag, loads the play area, runs frames until something stops it, copies the results and cleans
 * up. The two describe functions turn the outcome and the replay's result into text.
 */
#include "app/HeadlessRunner.h"

#include "app/Boot.h"
#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Random.h"
#include "app/Replay.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"
#include "game/GameState.h"
#include "game/Score.h"
#include "images/Sprites.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// 100000 ticks of a 6 MHz counter: exactly 60 frames per second.
constexpr uint64_t kFrequency = 6000000;
constexpr uint64_t kTicksPerFrame = 100000;

std::filesystem::path gDataFolder;
uint64_t gCounter = 0;

// Every read of the counter moves it on by one frame, so time passes only when the clock looks. At
// 60 frames per second a step is below the 500 limit, reads once and never waits, which makes the
// empty sleep harmless.
const FrameClockSource kFixedClock = {
    [] { return gCounter += kTicksPerFrame; },
    [] { return kFrequency; },
    [] {},
};

// Real time for the load and play figures, apart from the artificial game clock. A steady clock is
// not disturbed by changes to the system time.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void StopHeadless()
{
    ShutdownForExit();
}

// The last argument of setenv is 0, so an audio driver already chosen in the environment is kept.
void StartHeadless(bool visible)
{
    // Nobody listens to a headless game.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mirel::InitToolbox();
    // The defaults, not the player's preferences: every headless run plays alike.
    InitDefaultPrefs();
    gGamePrefs.music = 0;

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("Couldn't init SDL video subsystem: ") + SDL_GetError());
    // SDL applies the GL attributes when it creates the window, so they must be set before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow("Gorvalix 1.4.4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                  SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (!gSDLWindow)
        throw std::runtime_error(std::string("Couldn't create SDL window: ") + SDL_GetError());
    gCoverWindow = GetScreenPort();
    gCoverWindowPixPtr = reinterpret_cast<uint32_t*>(GetPixBaseAddr(GetGWorldPixMap(gCoverWindow)));
    QD3D_Boot();
    RefreshDrawableSize();

    gDataFolder = LocateDataFolder();
    if (!std::filesystem::is_directory(gDataFolder / "Skeletons"))
        throw std::runtime_error("no Data folder at " + gDataFolder.string());

    InitSkeletonManager();
    InitSoundChannels();
    Init3DMFManager();
    InitObjectManager();
    InitSpriteManager();
    LoadAllSoundEffects();
}

std::filesystem::path HeadlessDataFolder()
{
    return gDataFolder;
}

// Playback wins over recording: when both options are given, the record path is ignored.
GameOutcome RunHeadlessGame(const HeadlessOptions& options)
{
    bool draw = options.draw;
    if (options.replay) {
        const Replay replay = ReadReplayFile(*options.replay);
        // Objects out of view are marked culled only while frames are drawn, and a
        // culled exit portal stops its clock: a replay is drawn as it was recorded
        // (the session gives the window the recorded size), unless drawing is asked
        // for, which a game recorded undrawn may not survive.
        if (!draw)
            draw = replay.drawn;
        else if (!replay.drawn)
            std::fprintf(stderr, "Gorvalix: the replay was recorded without drawing; it is played back drawn.\n");
        StartReplayPlayback(replay, gDataFolder);
    }
    else if (options.record)
        StartReplayRecording(*options.record, gDataFolder, options.draw);

    // The counter restarts here and SetFrameClockSource clears the clock's state, so the first
    // step of every game measures exactly 100000 ticks, also for a second game in the same
    // process.
    gCounter = 0;
    SetFrameClockSource(&kFixedClock);
    SetDifficulty(options.extreme);
    SetMyRandomSeed(options.seed);
    gPlayAreaDraws = draw;

    GameOutcome outcome;
    // Called once the clock, difficulty and seed are set, so that those lines cannot overwrite
    // anything the replay code does here. The seed is also in place before InitPlayArea, so
    // loading starts from the same random state each time.
    ReplayGameStarting();
    auto start = std::chrono::steady_clock::now();
    InitPlayArea();
    outcome.loadSeconds = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    float deathTimer = DEATH_RESET_DELAY;
    // At least one frame is always played. With maxFrames 3 the loop ends after the third frame;
    // with 0 only the game's end or the replay's end stops it.
    for (bool stop = false; !stop;) {
        outcome.over = PlayAreaFrame(deathTimer);
        outcome.frames++;
        ReplayFrameEnded();
        stop = outcome.over || ReplayPlaybackFinished() || (options.maxFrames && outcome.frames >= options.maxFrames);
    }
    outcome.playSeconds = SecondsSince(start);
    ReplayGameEnded();

    outcome.won = gGameWon;
    outcome.score = gScore;
    // The comparison adds 0 or 1: saved counts of 2, 0 and 1 give 2 species and 3 eggs.
    for (int32_t saved : gEggsSaved) {
        outcome.eggSpecies += saved > 0;
        outcome.eggsSaved += saved;
    }
    outcome.timeLeft = gTimeRemaining;
    outcome.lives = gLives;

    CleanupPlayArea();
    // Drawing and SDL's counter are put back, so that nothing of this run's setup stays on for
    // later code.
    gPlayAreaDraws = true;
    SetFrameClockSource(nullptr);
    return outcome;
}

std::string DescribeOutcome(const GameOutcome& o)
{
    char text[256];
    // The won flag is looked at only when the game is over; a run cut short by the frame limit
    // reads "not over".
    std::snprintf(text, sizeof text, "%s, score %u, eggs %d species (%d saved), %.1f s left, %d lives, %u frames",
                  !o.over ? "not over" : o.won ? "won" : "lost", o.score, o.eggSpecies, o.eggsSaved,
                  double(o.timeLeft), o.lives, o.frames);
    return text;
}

std::string DescribeReplayResult()
{
    const ReplayResult& r = GetReplayResult();
    if (!r.played)
        return "no replay was played";
    if (r.matched)
        return "replay matched: " + std::to_string(r.framesPlayed) + " frames with the recorded game state";
    return "replay differs at frame " + std::to_string(r.firstDifferentFrame) + ": " + r.difference;
}
