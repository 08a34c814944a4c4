// Game-controller hot-plugging: at most one controller is open at a time; it is
// opened when SDL reports a device (including those present at start-up) and
// replaced by another one when it is unplugged.
#include "input/Input.h"

#include "app/Alerts.h"

#include <cstdio>

namespace {

// Null while no controller is open; the functions below use this as their test.
SDL_GameController* gController = nullptr;
// Belongs to gController and changes with it; -1 while none is open.
SDL_JoystickID gControllerInstanceID = -1;

void ShowControllerNotSupported()
{
    // Names the first device only. The name can be null, hence the fallback below.
    const char* name = SDL_JoystickNameForIndex(0);
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "The game does not support your controller yet (\"%s\").\n\n"
                  "You can play with the keyboard and mouse instead. Sorry!",
                  name ? name : "");
    ShowMessageBox(SDL_MESSAGEBOX_WARNING, "Controller not supported", text);
}

}  // namespace

SDL_GameController* TryOpenController(bool showMessage)
{
    if (gController) {
        std::printf("Already have a valid controller.\n");
        return gController;
    }

    int numJoysticks = SDL_NumJoysticks();
    if (numJoysticks <= 0)
        return nullptr;

    for (int i = 0; i < numJoysticks; i++) {
        if (!SDL_IsGameController(i))
            continue;
        // A device that fails to open is skipped and the next one is tried.
        gController = SDL_GameControllerOpen(i);
        if (!gController)
            continue;
        // The index i only counts the devices present now. Removal is reported by instance ID, so
        // that is what must be kept.
        gControllerInstanceID = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gController));
        const char* name = SDL_GameControllerName(gController);
        std::printf("Opened joystick %d as controller: %s\n", gControllerInstanceID, name ? name : "");
        return gController;
    }

    std::printf("Joystick(s) found, but none is suitable as an SDL_GameController.\n");
    if (showMessage)
        ShowControllerNotSupported();
    return nullptr;
}

void HandleControllerRemoved(SDL_JoystickID instanceID)
{
    // Unplugging some other device leaves the open controller alone.
    if (!gController || instanceID != gControllerInstanceID)
        return;
    std::printf("Current joystick was removed: %d\n", instanceID);
    SDL_GameControllerClose(gController);
    // Must be cleared before TryOpenController, which would otherwise return the closed controller
    // as still valid.
    gController = nullptr;
    gControllerInstanceID = -1;
    TryOpenController(false);
}

void ReadControllerState(InputSnapshot& snapshot)
{
    // Without a controller, the snapshot's buttons and axes keep the values they came with.
    snapshot.controllerPresent = gController != nullptr;
    if (!gController)
        return;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
        snapshot.gamepadButtons[b] = SDL_GameControllerGetButton(gController, SDL_GameControllerButton(b)) != 0;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
        snapshot.gamepadAxes[a] = SDL_GameControllerGetAxis(gController, SDL_GameControllerAxis(a));
}
