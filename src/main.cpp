// Entry point of the gorvalix executable.

#include "app/Alerts.h"
#include "app/Boot.h"
#include "input/WindowModes.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <exception>
#include <iostream>
#include <string>

int main(int, char**)
{
    std::string message;
    try {
        Boot();
        GameMain();
    } catch (const Mirel::QuitRequest&) {
        Mirel::ShutdownToolbox();
        SDL_Quit();
        return 0;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown";
    }

    std::cerr << "Uncaught exception: " << message << "\n" << std::flush;
    HideGameWindow();
    ShowMessageBox(0, "Uncaught Exception", message.c_str());
    return 1;
}
