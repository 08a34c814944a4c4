// gorvalix_autopilot: plays whole games headless with the autopilot at the keys and
// prints each outcome. Exit status 0 when every game was won, 1 when one was lost,
// 4 when memory did not come back after a game, 2 for a bad command line. After every
// game the Memory Manager's blocks and bytes must be back at their count from before
// the first game and the heap within kHeapSlack (kDrawnHeapSlack when drawing) of its
// use then (taken after a warm-up, see WarmUpForBaseline).
//
//   gorvalix_autopilot [--data DIR] [--extreme] [--seed N] [--games N] [--record FILE]
//                      [--draw [--window WxH] [--reference-drawing]] [--max-frames N]
//                      [--frames DIR [--every N]] [--verbose]
//
// --window gives a drawn game a window of that size (default 640 x 480), to measure
// how the frame rate goes with the number of pixels; --reference-drawing draws every
// pixel the plain way, without the renderer's shortcuts, to measure what they save.
// --frames (with --draw) saves every Nth frame of the first game (default 30) as
// DIR/frame-00000.ppm and on, for a time-lapse.
#include "Autopilot.h"
#include "FrameCapture.h"
#include "MemoryCheck.h"

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/Shell.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "render/Renderer.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// What a game leaves that is neither ours nor a leak: the GL driver keeps one more
// 64 KB buffer after the first whole game, and the C library's per-thread caches of
// freed chunks, which it counts as in use, hold a few KB more or less from game to
// game (about 90 KB in all here, then steady). A leak of one small block a frame
// goes past it within a game or two of 10000 frames.
constexpr long long kHeapSlack = 256 << 10;
// Drawn games also leave the driver's compiled pipelines for every combination of GL
// states met in a whole game, which a second of warm-up does not meet: 1.6 MB after
// the first drawn game here, 1.4 MB after the second.
constexpr long long kDrawnHeapSlack = 2 << 20;

bool gVerbose = false;
int gCalls = 0;
// Where the frames of the first game go (every gFrameEvery-th), when asked for.
std::filesystem::path gFrameFolder;
int gFrameEvery = 30;
bool gCapturing = false;
int gFramesSaved = 0;

void SaveFrameIfDue()
{
    // Called as frame gCalls starts: the window holds frame gCalls - 1.
    if (!gCapturing || gCalls < 2 || (gCalls - 2) % gFrameEvery != 0)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.ppm", gFramesSaved++);
    Autopilot::SaveDrawnFrame(gFrameFolder / name);
}

void PilotHook(InputSnapshot& snapshot)
{
    Autopilot::Decide(snapshot);
    ++gCalls;
    SaveFrameIfDue();
    static float lastHealth = 1.0f;
    if (gVerbose && gPlayerHealth < lastHealth - 0.001f) {
        int kind = -1;
        float best = 1e30f;
        for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
            if (!IsObjectDeleted(node) && (node->CType & CTYPE_ENEMY)) {
                const float d = std::hypot(node->Coord.x - gPlayerPosition.x, node->Coord.z - gPlayerPosition.z);
                if (d < best) {
                    best = d;
                    kind = node->Kind;
                }
            }
        std::printf("  hurt %.2f -> %.2f  %s; nearest enemy kind %d at %.0f; ammo %d lives %d\n", double(lastHealth),
                    double(gPlayerHealth), Autopilot::Activity(), kind, double(best), gWeaponAmmo[gCurrentWeapon], gLives);
    }
    lastHealth = gPlayerHealth;
    if (gVerbose && gCalls % 600 == 0)
        std::printf("  %5.0f s left  x %6.0f z %6.0f  eggs %d%d%d%d%d  %s\n", double(gTimeRemaining),
                    double(gPlayerPosition.x), double(gPlayerPosition.z), gEggsSaved[0] > 0, gEggsSaved[1] > 0,
                    gEggsSaved[2] > 0, gEggsSaved[3] > 0, gEggsSaved[4] > 0, Autopilot::Activity());
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--data DIR] [--extreme] [--seed N] [--games N] [--record FILE]"
                 " [--draw [--window WxH] [--reference-drawing]] [--max-frames N] [--frames DIR [--every N]] [--verbose]\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLineOptions commandLine;
    HeadlessOptions run;
    int games = 1;
    int windowWidth = 0, windowHeight = 0;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue)
            commandLine.dataFolder = argv[++i];
        else if (arg == "--extreme")
            run.extreme = true;
        else if (arg == "--seed" && hasValue)
            run.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--games" && hasValue)
            games = std::atoi(argv[++i]);
        else if (arg == "--record" && hasValue)
            run.record = argv[++i];
        else if (arg == "--draw")
            run.draw = true;
        else if (arg == "--max-frames" && hasValue)
            run.maxFrames = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--frames" && hasValue)
            gFrameFolder = argv[++i];
        else if (arg == "--every" && hasValue)
            gFrameEvery = std::atoi(argv[++i]);
        else if (arg == "--verbose")
            gVerbose = true;
        else if (arg == "--reference-drawing")
            Render_SetReferenceDrawing(true);
        else if (arg == "--window" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &windowWidth, &windowHeight) != 2 || windowWidth < 64 ||
                windowHeight < 48)
                return Usage(argv[0]);
        }
        else
            return Usage(argv[0]);
    }
    if (games < 1 || gFrameEvery < 1 || (!gFrameFolder.empty() && !run.draw) || (windowWidth && !run.draw))
        return Usage(argv[0]);

    try {
        SetCommandLineOptions(commandLine);
        StartHeadless(false);
        if (windowWidth) {
            SDL_SetWindowSize(gSDLWindow, windowWidth, windowHeight);
            RefreshDrawableSize();
        }
        SetReplayInputSource(PilotHook);

        std::printf("Autopilot: %d game%s, %s, seed %u%s\n", games, games == 1 ? "" : "s",
                    run.extreme ? "extreme" : "easy", run.seed, run.draw ? ", drawn" : "");
        Autopilot::WarmUpForBaseline(run);
        Autopilot::MemoryFigures base = Autopilot::TakeMemoryFigures();
        int lost = 0;
        bool leaked = false;
        for (int game = 1; game <= games; game++) {
            Autopilot::Reset();
            gCalls = 0;
            gCapturing = game == 1 && !gFrameFolder.empty();
            const GameOutcome outcome = RunHeadlessGame(run);
            gCapturing = false;
            // Only the first game is recorded.
            run.record.reset();
            lost += !outcome.won;
            // The path maps belong to the game just played.
            Autopilot::Reset();
            const Autopilot::MemoryFigures now = Autopilot::TakeMemoryFigures();
            const int32_t blocks = now.blocks - base.blocks;
            const int32_t bytes = now.bytes - base.bytes;
            const long long heap = now.heap - base.heap;
            leaked |= blocks != 0 || bytes != 0 || heap > (run.draw ? kDrawnHeapSlack : kHeapSlack);
            std::printf("Game %d: %s; load %.3f s, %.0f frames per second; Memory Manager %+d blocks %+d bytes,"
                        " heap %+lld bytes\n",
                        game, DescribeOutcome(outcome).c_str(), outcome.loadSeconds,
                        outcome.playSeconds > 0 ? double(outcome.frames) / outcome.playSeconds : 0.0, blocks, bytes,
                        heap);
            std::fflush(stdout);
        }
        SetReplayInputSource(nullptr);
        StopHeadless();
        if (leaked)
            return 4;
        return lost ? 1 : 0;
    } catch (const std::exception& e) {
        StopHeadless();
        std::fprintf(stderr, "gorvalix_autopilot: %s\n", e.what());
        return 1;
    }
}
