// The session around one recorded or replayed game. Recording watches the frame
// clock's steps and the input snapshot of every UpdateInput; playback stands in for
// both with what was recorded, so the game runs through the very same code, and
// compares the game state after every frame.
#include "app/Replay.h"

#include "app/FrameClock.h"
#include "app/PlayArea.h"
#include "app/Random.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "game/Difficulty.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

enum class Mode { None, Recording, Playback };

struct Session {
    Mode mode = Mode::None;
    bool started = false;  // ReplayGameStarting has run
    bool hookInstalled = false;
    Replay replay;
    std::filesystem::path recordPath;
    ReplayFrame current;  // recording: the frame being built

    // Playback: where in the recording the game is.
    size_t frame = 0, step = 0, input = 0;
    uint64_t counter = 0;
    uint8_t keyboard[NUM_KEY_STATES] = {};
    KeyBinding savedKeys[NUM_CONTROL_NEEDS] = {};
    bool savedExtreme = false;
    uint8_t savedShadows = 0, savedDust = 0, savedAspectRatio = 0;
    int savedWindowWidth = 0, savedWindowHeight = 0;  // 0: the window was not resized
    ReplayResult result;
};

Session gSession;
ReplayResult gLastResult;
InputSnapshotHook gInputSource = nullptr;

void NoteDifference(const std::string& what)
{
    if (gSession.result.firstDifferentFrame < 0) {
        gSession.result.firstDifferentFrame = int64_t(gSession.frame);
        gSession.result.difference = what;
    }
}

void RecordClockStep(uint64_t frequency, uint64_t elapsedTicks)
{
    gSession.replay.clockFrequency = frequency;
    gSession.current.clockSteps.push_back(elapsedTicks);
}

void RecordInput(InputSnapshot& snapshot)
{
    if (gInputSource)
        gInputSource(snapshot);
    if (gSession.mode == Mode::Recording)
        gSession.current.inputs.push_back(CaptureReplayInput(snapshot));
}

const ReplayFrame* PlaybackFrame()
{
    return gSession.frame < gSession.replay.frames.size() ? &gSession.replay.frames[gSession.frame] : nullptr;
}

uint64_t PlaybackClockTicks()
{
    const ReplayFrame* frame = PlaybackFrame();
    if (frame && gSession.step < frame->clockSteps.size())
        return gSession.counter += frame->clockSteps[gSession.step++];
    NoteDifference("the game's clock took more steps than were recorded");
    return gSession.counter += gSession.replay.clockFrequency / 60;
}

const FrameClockSource kPlaybackClock = {
    [] { return PlaybackClockTicks(); },
    [] { return gSession.replay.clockFrequency; },
    [] {},
};

void PlayBackInput(InputSnapshot& snapshot)
{
    const ReplayFrame* frame = PlaybackFrame();
    ReplayInput in;
    if (frame && gSession.input < frame->inputs.size())
        in = frame->inputs[gSession.input++];
    else
        NoteDifference("the game read the input more often than was recorded");

    std::memset(gSession.keyboard, 0, sizeof gSession.keyboard);
    for (uint16_t key : in.keys)
        gSession.keyboard[key] = 1;  // below NUM_KEY_STATES: checked when read
    snapshot.keyboard = gSession.keyboard;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = in.mouseButtons;
    snapshot.wheelDelta = in.wheelDelta;
    snapshot.controllerPresent = in.controllerPresent;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
        snapshot.gamepadButtons[b] = b < 32 && (in.gamepadButtons >> b) & 1;
    std::memcpy(snapshot.gamepadAxes, in.gamepadAxes, sizeof snapshot.gamepadAxes);
}

void StartRecordingGame()
{
    // A fresh seed from the running sequence, stored so that playback starts from it.
    gSession.replay.seed = MyRandomLong();
    SetMyRandomSeed(gSession.replay.seed);
    gSession.replay.extreme = gDifficulty.isExtreme != 0;
    std::memcpy(gSession.replay.keys, gGamePrefs.keys, sizeof gSession.replay.keys);
    gSession.replay.shadows = gGamePrefs.shadows != 0;
    gSession.replay.dust = gGamePrefs.dust != 0;
    gSession.replay.forceFourThree = gGamePrefs.aspectRatio != 0;
    uint8_t keys[NUM_KEY_STATES];
    GetInputStates(keys, gSession.replay.startNeeds);
    gSession.replay.startKeys.clear();
    for (int key = 0; key < NUM_KEY_STATES; key++)
        if (keys[key] != KEYSTATE_OFF)
            gSession.replay.startKeys.emplace_back(uint16_t(key), keys[key]);
    if (gSession.replay.drawn) {
        RefreshDrawableSize();
        gSession.replay.viewWidth = uint16_t(std::clamp<int32_t>(gWindowWidth, 1, kReplayMaxViewSize));
        gSession.replay.viewHeight = uint16_t(std::clamp<int32_t>(gWindowHeight, 1, kReplayMaxViewSize));
    }
    gSession.replay.frames.clear();
    gSession.current = {};
    SetFrameClockObserver(RecordClockStep);
}

void StartPlayingGame()
{
    SetMyRandomSeed(gSession.replay.seed);
    std::memcpy(gSession.savedKeys, gGamePrefs.keys, sizeof gSession.savedKeys);
    std::memcpy(gGamePrefs.keys, gSession.replay.keys, sizeof gGamePrefs.keys);
    gSession.savedExtreme = gDifficulty.isExtreme != 0;
    SetDifficulty(gSession.replay.extreme);
    // A game started from the menu runs with the player's settings and window, a
    // headless one with the defaults and a window of its own: play back as recorded.
    gSession.savedShadows = gGamePrefs.shadows;
    gSession.savedDust = gGamePrefs.dust;
    gSession.savedAspectRatio = gGamePrefs.aspectRatio;
    gGamePrefs.shadows = gSession.replay.shadows;
    gGamePrefs.dust = gSession.replay.dust;
    gGamePrefs.aspectRatio = gSession.replay.forceFourThree;
    uint8_t keys[NUM_KEY_STATES] = {};
    for (const auto& [key, state] : gSession.replay.startKeys)
        keys[key] = state;  // below NUM_KEY_STATES: checked when read
    SetInputStates(keys, gSession.replay.startNeeds);
    if (gSession.replay.drawn && gSDLWindow) {
        SDL_GetWindowSize(gSDLWindow, &gSession.savedWindowWidth, &gSession.savedWindowHeight);
        SDL_SetWindowSize(gSDLWindow, gSession.replay.viewWidth, gSession.replay.viewHeight);
        RefreshDrawableSize();
    }
    gSession.frame = gSession.step = gSession.input = 0;
    gSession.counter = 0;
    gSession.result = {};
    gSession.result.played = true;
    SetFrameClockSource(&kPlaybackClock);
}

}  // namespace

void SetReplayInputSource(InputSnapshotHook source)
{
    gInputSource = source;
}

void StartReplayRecording(const std::filesystem::path& path, const std::filesystem::path& dataFolder, bool drawn)
{
    gSession = {};
    gSession.mode = Mode::Recording;
    gSession.recordPath = path;
    gSession.replay.dataChecksum = DataFolderChecksum(dataFolder);
    gSession.replay.drawn = drawn;
}

void StartReplayPlayback(const Replay& replay, const std::filesystem::path& dataFolder)
{
    if (replay.version != kReplayFormatVersion)
        throw std::runtime_error("the replay was made by another version of the game");
    const uint64_t checksum = DataFolderChecksum(dataFolder);
    if (checksum != replay.dataChecksum) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the replay was made with other game data (Data folder checksum %016llx; this Data folder's "
                      "is %016llx), so it cannot be played back",
                      static_cast<unsigned long long>(replay.dataChecksum), static_cast<unsigned long long>(checksum));
        throw std::runtime_error(text);
    }
    gSession = {};
    gSession.mode = Mode::Playback;
    gSession.replay = replay;
}

void ReplayGameStarting()
{
    if (gSession.mode == Mode::Recording)
        StartRecordingGame();
    else if (gSession.mode == Mode::Playback)
        StartPlayingGame();
    gSession.started = gSession.mode != Mode::None;
    gSession.hookInstalled = gSession.started || gInputSource;
    if (gSession.mode == Mode::Playback)
        SetInputSnapshotHook(PlayBackInput);
    else if (gSession.hookInstalled)
        SetInputSnapshotHook(RecordInput);
}

void ReplayFrameEnded()
{
    if (!gSession.started)
        return;
    if (gSession.mode == Mode::Recording) {
        gSession.current.state = CaptureReplayState();
        gSession.replay.frames.push_back(std::move(gSession.current));
        gSession.current = {};
        return;
    }

    const ReplayFrame* frame = PlaybackFrame();
    if (!frame)
        return;
    if (gSession.step != frame->clockSteps.size())
        NoteDifference("the game's clock took fewer steps than were recorded");
    else if (gSession.input != frame->inputs.size())
        NoteDifference("the game read the input less often than was recorded");
    const ReplayState now = CaptureReplayState();
    if (!(now == frame->state))
        NoteDifference(DescribeStateDifference(frame->state, now));

    // The game loop decides when the game is over: the frame that loses the last life
    // sets the game-over flag after the loop has looked at it, and the game ends one
    // frame later, a frame the recording holds too.
    gSession.result.framesPlayed++;
    gSession.frame++;
    gSession.step = gSession.input = 0;
}

bool ReplayPlaybackFinished()
{
    return gSession.started && gSession.mode == Mode::Playback && !PlaybackFrame();
}

void ReplayGameEnded()
{
    if (gSession.hookInstalled)
        SetInputSnapshotHook(nullptr);
    if (gSession.mode == Mode::Recording && gSession.started) {
        SetFrameClockObserver(nullptr);
        try {
            WriteReplayFile(gSession.replay, gSession.recordPath);
            std::printf("Recorded %zu frames to %s\n", gSession.replay.frames.size(),
                        gSession.recordPath.string().c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Gorvalix: the game could not be recorded: %s\n", e.what());
        }
        std::fflush(stdout);
    } else if (gSession.mode == Mode::Playback && gSession.started) {
        SetFrameClockSource(nullptr);
        std::memcpy(gGamePrefs.keys, gSession.savedKeys, sizeof gGamePrefs.keys);
        SetDifficulty(gSession.savedExtreme);
        gGamePrefs.shadows = gSession.savedShadows;
        gGamePrefs.dust = gSession.savedDust;
        gGamePrefs.aspectRatio = gSession.savedAspectRatio;
        if (gSession.savedWindowWidth > 0 && gSDLWindow) {
            SDL_SetWindowSize(gSDLWindow, gSession.savedWindowWidth, gSession.savedWindowHeight);
            RefreshDrawableSize();
        }
        // The recording may stop before the game is over (a frame limit); a game that
        // ends before its recording does is a difference the state shows as well.
        gSession.result.endedEarly = gSession.result.framesPlayed < gSession.replay.frames.size();
        gSession.result.matched = gSession.result.firstDifferentFrame < 0;
        gLastResult = gSession.result;
    }
    // A session covers one game; without one, the seams keep only the input source.
    gSession = {};
}

const ReplayResult& GetReplayResult()
{
    return gLastResult;
}
