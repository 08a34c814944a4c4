// The headless runner: whole games as fast as the machine allows, with a fixed frame
// duration and drawing optional (the terrain and objects are built either way), for
// replays, the autopilot and the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct HeadlessOptions {
    bool draw = false;
    bool extreme = false;
    uint32_t seed = 1;
    uint32_t maxFrames = 0;  // 0: until the game ends
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
};

struct GameOutcome {
    bool over = false;  // the game ended (else the frame limit or the replay's end stopped it)
    bool won = false;
    uint32_t score = 0;
    int eggSpecies = 0;  // species with a saved egg
    int eggsSaved = 0;
    float timeLeft = 0;
    int lives = 0;
    uint32_t frames = 0;
    double loadSeconds = 0;  // InitPlayArea
    double playSeconds = 0;  // the frames
};

// Once per process: the toolbox, a window (shown only when `visible`) with its GL
// context, the managers and the sound effects of the Data folder the command line
// options choose (SetCommandLineOptions).
void StartHeadless(bool visible);
// Before the process exits: the audio thread must stop before the exit frees the
// sounds it mixes, or it crashes now and then after the last game.
void StopHeadless();
std::filesystem::path HeadlessDataFolder();
// One game. Throws std::runtime_error when a replay cannot be used.
GameOutcome RunHeadlessGame(const HeadlessOptions& options);
// "won, score 190000, eggs 5 species (6 saved), 812.4 s left, 2 lives, 23456 frames"
std::string DescribeOutcome(const GameOutcome& outcome);
// What the replay of the last game showed: "replay matched ..." or "replay differs ...".
std::string DescribeReplayResult();
