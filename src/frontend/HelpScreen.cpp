/*
 * Shows one help picture with four lines of system information over it: the video driver, the SDL
 * revision and two OpenGL strings, which need a current GL context when the overlay is drawn.
 */
#include "frontend/Slideshow.h"
#include "frontend/TitleScreens.h"

#include "toolbox/QuickDraw.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

namespace {

// glGetString answers null when it cannot tell; the line is then left empty.
std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void DrawLine(int16_t y, const std::string& text)
{
    MoveTo(4, y);
    DrawStringC(text.c_str());
}

}  // namespace

void DrawHelpOverlay()
{
    RGBForeColor24(0x404040);
    RGBBackColor24(0x9E9E9E);

    // SDL answers null while no video driver is initialized, and appending null to a std::string
    // is undefined, hence the empty text.
    const char* driver = SDL_GetCurrentVideoDriver();
    DrawLine(434, std::string("Gorvalix v1.4.4 / ") + (driver ? driver : ""));
    DrawLine(448, SDL_GetRevision());
    DrawLine(462, "OpenGL " + GLString(GL_VERSION));
    DrawLine(476, GLString(GL_RENDERER));
}

void DoHelpScreen()
{
    const SlideshowEntry entries[] = {
        {":images:Help1.tga", DrawHelpOverlay},
        {nullptr, nullptr},
    };
    Slideshow(entries);
}
