#include "FrameCapture.h"

#include "app/Shell.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Autopilot {

void SaveDrawnFrame(const std::filesystem::path& file)
{
    const int width = gWindowWidth;
    const int height = gWindowHeight;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    // Read between frames: the back buffer still holds the frame just swapped, while
    // the front buffer of the hidden window has no pixels of its own.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    std::fprintf(out.get(), "P6\n%d %d\n255\n", width, height);
    // GL's rows run bottom-up.
    for (int row = height - 1; row >= 0; row--)
        std::fwrite(pixels.data() + size_t(row) * size_t(width) * 3, 3, size_t(width), out.get());
    if (std::ferror(out.get()))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace Autopilot
