// The per-frame event pump: window-level events, the text typed this frame, the
// wheel, controller hot-plugging, then one evaluation of keys and needs.
#include "input/Input.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "app/TerminalSignals.h"
#include "frontend/Prefs.h"
#include "input/WindowModes.h"
#include "toolbox/Toolbox.h"

#include <cstring>

char gTextInput[TEXT_INPUT_SIZE];

namespace {

InputSnapshotHook gSnapshotHook = nullptr;

// This frame's keyboard: SDL's live state plus every key that went down since the last
// frame. A tap shorter than a frame (a slow frame, or a synthetic key event) is released
// again before the state is read, and would otherwise never be seen.
uint8_t gFrameKeyboard[SDL_NUM_SCANCODES];
bool gTappedKeys[SDL_NUM_SCANCODES];

// Handles one event; returns the wheel motion it carries.
int32_t HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_QUIT:
            Mirel::ThrowQuitRequest();

        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshDrawableSize();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                Mirel::ThrowQuitRequest();
            break;

        case SDL_TEXTINPUT:
            static_assert(sizeof(event.text.text) == sizeof(gTextInput));
            std::memcpy(gTextInput, event.text.text, sizeof(gTextInput));
            gTextInput[sizeof(gTextInput) - 1] = '\0';
            break;

        case SDL_KEYDOWN:
            if (event.key.keysym.scancode >= 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
                gTappedKeys[event.key.keysym.scancode] = true;
            break;

        case SDL_MOUSEWHEEL:
            // Horizontal motion counts like vertical motion.
            return event.wheel.x + event.wheel.y;

        case SDL_CONTROLLERDEVICEREMOVED:
            HandleControllerRemoved(event.cdevice.which);
            break;

        case SDL_CONTROLLERDEVICEADDED:
            TryOpenController(false);
            break;

        default:
            break;
    }
    return 0;
}

}  // namespace

void SetInputSnapshotHook(InputSnapshotHook hook)
{
    gSnapshotHook = hook;
}

void ApplyInputSnapshot(const InputSnapshot& snapshot)
{
    UpdateKeyboardStates(snapshot);

    if (TakeFullscreenToggle()) {
        gGamePrefs.fullscreen = !gGamePrefs.fullscreen;
        SetFullscreenMode(false);
    }

    UpdateNeedStates(snapshot, gGamePrefs.keys);
}

void UpdateInput()
{
    // SIGTERM or SIGINT to the game: the clean quit of any other way out, preferences
    // saved. (A window close or quit event leaves without saving them.)
    if (TerminalSignalReceived())
        CleanQuit();

    gTextInput[0] = '\0';

    InputSnapshot snapshot;

    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        snapshot.wheelDelta += HandleEvent(event);

    int numLiveKeys = 0;
    const uint8_t* liveKeys = SDL_GetKeyboardState(&numLiveKeys);
    snapshot.numKeys = SDL_NUM_SCANCODES;
    for (int key = 0; key < SDL_NUM_SCANCODES; key++) {
        const bool live = key < numLiveKeys && liveKeys[key];
        gFrameKeyboard[key] = (live || gTappedKeys[key]) ? 1 : 0;
        gTappedKeys[key] = false;
    }
    snapshot.keyboard = gFrameKeyboard;
    snapshot.mouseButtons = SDL_GetMouseState(nullptr, nullptr);
    ReadControllerState(snapshot);

    if (gSnapshotHook)
        gSnapshotHook(snapshot);

    ApplyInputSnapshot(snapshot);
}
