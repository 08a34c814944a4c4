// Replays: a recorded game (the data it ran on, its difficulty, seed, key bindings,
// the settings and window shape the game depends on, then per frame the frame-clock steps, the device input and a summary of
// the game state) and the sessions that record one or play one back through the
// frame clock and the input snapshot hook.
#pragma once

#include "input/Input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint32_t kReplayFormatVersion = 2;

// One device state as UpdateInput saw it (after any hook), keys as scancodes held.
struct ReplayInput {
    std::vector<uint16_t> keys;
    uint32_t mouseButtons = 0;
    int32_t wheelDelta = 0;
    bool controllerPresent = false;
    uint32_t gamepadButtons = 0;  // bit b: button b held
    int16_t gamepadAxes[SDL_CONTROLLER_AXIS_MAX] = {};

    bool operator==(const ReplayInput&) const = default;
};

// What is compared after every frame; a change in any field is a divergence.
struct ReplayState {
    float playerX = 0, playerY = 0, playerZ = 0;
    float health = 0, fuel = 0, timeRemaining = 0;
    uint32_t score = 0;
    int16_t lives = 0;
    int32_t eggsSaved[5] = {};
    uint32_t objectCount = 0;
    uint32_t objectsHash = 0;  // genre, type, slot, kind and position of every node in list order
    bool gameOver = false;

    bool operator==(const ReplayState&) const = default;
};

struct ReplayFrame {
    std::vector<uint64_t> clockSteps;  // counter ticks measured by each frame-clock step
    std::vector<ReplayInput> inputs;   // one per UpdateInput
    ReplayState state;                 // after the frame
};

struct Replay {
    uint32_t version = kReplayFormatVersion;
    uint64_t dataChecksum = 0;
    bool extreme = false;
    bool drawn = false;  // the game drew its frames (object culling depends on it)
    // Settings that change what a game does: shadows and dust are objects (dust also
    // draws random numbers), and forcing 4:3 changes the view's shape.
    bool shadows = true, dust = true, forceFourThree = false;
    // The GL drawable at the start of a drawn game: its shape is the view's, which
    // decides what is culled and where the GPS map stands. 0 when not drawn.
    uint16_t viewWidth = 0, viewHeight = 0;
    // Key and need states when the game started (a key held from the menu is not a new
    // press): every key not KEYSTATE_OFF with its state, and every need's state.
    std::vector<std::pair<uint16_t, uint8_t>> startKeys;
    uint8_t startNeeds[NUM_CONTROL_NEEDS] = {};
    uint32_t seed = 0;
    uint64_t clockFrequency = 0;  // counter ticks per second
    KeyBinding keys[NUM_CONTROL_NEEDS] = {};
    std::vector<ReplayFrame> frames;
};

// Limits on what a replay file may hold; a file past one is refused.
inline constexpr size_t kReplayMaxFileBytes = 512u << 20;
inline constexpr uint32_t kReplayMaxFrames = 4000000;  // over 18 hours at 60 frames per second
inline constexpr uint32_t kReplayMaxPerFrame = 65535;  // clock steps or inputs in one frame (a menu may loop)
inline constexpr uint16_t kReplayMaxViewSize = 16384;  // a window side, in pixels

// Reading and writing (ReplayFile.cpp). ReadReplayFile throws std::runtime_error with
// a message for the player when the file cannot be used.
void WriteReplayFile(const Replay& replay, const std::filesystem::path& path);
Replay ReadReplayFile(const std::filesystem::path& path);
std::vector<uint8_t> EncodeReplay(const Replay& replay);
Replay DecodeReplay(const std::vector<uint8_t>& bytes);

// Checksums (ReplayChecksum.cpp).
uint64_t DataFolderChecksum(const std::filesystem::path& dataFolder);
ReplayState CaptureReplayState();
ReplayInput CaptureReplayInput(const InputSnapshot& snapshot);
// "player position, score" — the fields in which two states differ, each with both values.
std::string DescribeStateDifference(const ReplayState& recorded, const ReplayState& now);

// A session around one game (ReplaySession.cpp). PlayArea and the headless runner
// call the four seams in this order; with no session active they do nothing.
void ReplayGameStarting();  // before InitPlayArea
void ReplayFrameEnded();    // after every PlayAreaFrame, the last one too
void ReplayGameEnded();     // after the last frame, before CleanupPlayArea; ends the session

// Records the next game; it is written to path when that game ends.
void StartReplayRecording(const std::filesystem::path& path, const std::filesystem::path& dataFolder, bool drawn);
// Plays a replay back in the next game; throws std::runtime_error when the replay
// was made with other data or another format version.
void StartReplayPlayback(const Replay& replay, const std::filesystem::path& dataFolder);

struct ReplayResult {
    bool played = false;             // a playback session ran to its end
    bool matched = false;            // every frame's state was as recorded
    int64_t firstDifferentFrame = -1;
    std::string difference;          // what differed on that frame
    bool endedEarly = false;         // the game stopped before the recorded frames ran out
    uint32_t framesPlayed = 0;
};
// The result of the last playback; the session is over once the game has ended.
const ReplayResult& GetReplayResult();
// While a playback runs: the game has run past the last recorded frame.
bool ReplayPlaybackFinished();

// Called by the session's input hook before the snapshot is recorded: lets a tool
// (the autopilot) be the player. Null leaves the devices in charge.
void SetReplayInputSource(InputSnapshotHook source);
