// gorvalix_autopilot: plays whole games headless with the autopilot at the keys and
// prints each outcome. Exit status 0 when every game was won, 1 when one was lost,
// 4 when memory did not come back after a game: the Memory Manager's blocks and bytes
// to their count from before the first game, the heap to within kHeapSlack of its use
// after the second game (the first games warm the GL driver's and the C library's
// caches for good), 2 for a bad command line.
//
//   gorvalix_autopilot [--data DIR] [--extreme] [--seed N] [--games N] [--record FILE]
//                      [--draw] [--max-frames N] [--verbose]
#include "Autopilot.h"

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "toolbox/Memory.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr long long kHeapSlack = 1 << 20;

bool gVerbose = false;
int gCalls = 0;

void PilotHook(InputSnapshot& snapshot)
{
    Autopilot::Decide(snapshot);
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
    if (gVerbose && ++gCalls % 600 == 0)
        std::printf("  %5.0f s left  x %6.0f z %6.0f  eggs %d%d%d%d%d  %s\n", double(gTimeRemaining),
                    double(gPlayerPosition.x), double(gPlayerPosition.z), gEggsSaved[0] > 0, gEggsSaved[1] > 0,
                    gEggsSaved[2] > 0, gEggsSaved[3] > 0, gEggsSaved[4] > 0, Autopilot::Activity());
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--data DIR] [--extreme] [--seed N] [--games N] [--record FILE] [--draw]"
                 " [--max-frames N] [--verbose]\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLineOptions commandLine;
    HeadlessOptions run;
    int games = 1;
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
        else if (arg == "--verbose")
            gVerbose = true;
        else
            return Usage(argv[0]);
    }
    if (games < 1)
        return Usage(argv[0]);

    try {
        SetCommandLineOptions(commandLine);
        StartHeadless(false);
        SetReplayInputSource(PilotHook);

        const int32_t baseBlocks = Mirel::Memory::GetLiveBlockCount();
        const int32_t baseBytes = Mirel::Memory::GetLiveByteCount();
        const size_t baseHeap = mallinfo2().uordblks;
        long long warmHeap = 0;
        int lost = 0;
        bool leaked = false;
        for (int game = 1; game <= games; game++) {
            Autopilot::Reset();
            gCalls = 0;
            const GameOutcome outcome = RunHeadlessGame(run);
            // Only the first game is recorded.
            run.record.reset();
            lost += !outcome.won;
            const int32_t blocks = Mirel::Memory::GetLiveBlockCount() - baseBlocks;
            const int32_t bytes = Mirel::Memory::GetLiveByteCount() - baseBytes;
            const long long heap = (long long)mallinfo2().uordblks - (long long)baseHeap;
            leaked |= blocks != 0 || bytes != 0;
            if (game == 2)
                warmHeap = heap;
            leaked |= game > 2 && heap - warmHeap > kHeapSlack;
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
