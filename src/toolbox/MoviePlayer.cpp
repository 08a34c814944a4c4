#include "toolbox/MoviePlayer.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "toolbox/Cinepak.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/QuickTime.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const MovieClock* gMovieClock = nullptr;

uint32_t GetTicks()
{
    return gMovieClock ? gMovieClock->getTicks() : SDL_GetTicks();
}

void Delay(uint32_t milliseconds)
{
    if (gMovieClock)
        gMovieClock->delay(milliseconds);
    else
        SDL_Delay(milliseconds);
}

// Everything playback holds, released however playback ends (skip, the last frame,
// an error or a quit request).
struct Playback {
    int16_t refNum = -1;
    std::unique_ptr<Movie> movie;
    std::unique_ptr<CinepakDecoder> decoder;
    GWorldPtr picture = nullptr;  // the movie-sized port the backdrop mirrors
    GWorldPtr savedCover = nullptr;
    bool backdrop = false;

    ~Playback()
    {
        if (refNum >= 0)
            FSClose(refNum);
        if (backdrop)
            Render_FreeBackdrop();
        if (movie)
            movie->audio.RemoveFromMixer();
        if (picture) {
            gCoverWindow = savedCover;
            DisposeGWorld(picture);
        }
    }
};

void ReadMovieFile(const FSSpec* spec, Playback& playback)
{
    // A missing file is reported as such, rather than as the "illegal refNum" of
    // reading from a fork that was never opened.
    int16_t refNum = -1;
    OSErr err = FSpOpenDF(spec, fsRdPerm, &refNum);
    if (err != noErr)
        throw std::runtime_error("cannot open the movie (error " + std::to_string(err) + ")");
    playback.refNum = refNum;
    playback.movie = ReadMovie(Mirel::Files::GetForkStream(refNum));
    FSClose(refNum);
    playback.refNum = -1;
}

// The decoded picture into the port: A = 255 and the frame's R, G, B.
void ShowFrame(const CinepakDecoder& decoder, GrafPort* port, int32_t width, int32_t height)
{
    uint8_t* out = port->pixels.data.data();
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* in = decoder.frame.get() + size_t(y) * size_t(decoder.stride);
        for (int32_t x = 0; x < width; x++, in += 3, out += 4) {
            out[0] = 255;
            out[1] = in[0];
            out[2] = in[1];
            out[3] = in[2];
        }
    }
    port->damaged = true;
    port->damageRegion = Rect{0, 0, int16_t(height), int16_t(width)};
}

void DrawFrame()
{
    if (!gGLContext)
        return;
    Render_StartFrame();
    Render_DrawBackdrop(true);
    Render_EndFrame();
    SDL_GL_SwapWindow(gSDLWindow);
}

void Play(const FSSpec* spec, Playback& playback)
{
    ReadMovieFile(spec, playback);
    Movie& movie = *playback.movie;
    // The picture lives in a port of its own size, which the backdrop shows scaled to
    // the window; bigger pictures than the screen's are not played.
    if (movie.width <= 0 || movie.height <= 0 || movie.width > kMaxMovieWidth || movie.height > kMaxMovieHeight)
        throw std::runtime_error("unsupported movie size " + std::to_string(movie.width) + " x " +
                                 std::to_string(movie.height));

    playback.decoder = std::make_unique<CinepakDecoder>(uint32_t(movie.width), uint32_t(movie.height));

    Rect bounds{0, 0, int16_t(movie.height), int16_t(movie.width)};
    NewGWorld(&playback.picture, 32, &bounds, 0);
    playback.savedCover = gCoverWindow;
    gCoverWindow = playback.picture;
    Render_ClearBackdrop(0xFF000000);

    if (gGLContext) {
        Render_InitState();
        // A backdrop left by the screen before would trip the allocation's check.
        Render_FreeBackdrop();
        Render_AllocBackdrop(movie.width, movie.height);
        playback.backdrop = true;
        Render_SetBackdropClearColor({0, 0, 0, 1});
    }
    movie.audio.Play();

    // A frame rate of 0 or less (a broken time scale) shows the frames without delay.
    const double frameMilliseconds = movie.fps > 0 ? 1000.0 / double(movie.fps) : 0.0;
    while (true) {
        if (movie.frames.empty()) {
            while (movie.audio.GetState() == cmixer::CM_STATE_PLAYING) {
                Delay(100);
                UpdateInput();
                if (UserWantsOut())
                    break;
            }
            break;
        }

        uint32_t start = GetTicks();
        const std::vector<uint8_t>& frame = movie.frames.front();
        playback.decoder->DecodeFrame(frame.data(), frame.size());
        movie.frames.pop();

        ShowFrame(*playback.decoder, playback.picture, movie.width, movie.height);
        DrawFrame();

        double wait = frameMilliseconds - double(GetTicks() - start);
        if (wait >= 1)
            Delay(uint32_t(std::min(wait, 60000.0)));

        UpdateInput();
        if (UserWantsOut())
            break;
    }
}

}  // namespace

void SetMovieClock(const MovieClock* clock)
{
    gMovieClock = clock;
}

void PlayMovie(const FSSpec* spec)
{
    gFadeOverlayOpacity = 0;
    KillSong();

    Playback playback;
    try {
        Play(spec, playback);
    } catch (const Mirel::QuitRequest&) {
        throw;
    } catch (const std::exception& e) {
        // The movie is a garnish at the end of a game: a missing or broken one must not
        // end the game; the high scores follow as usual.
        std::fprintf(stderr, "Movie %s not played: %s\n", spec->name, e.what());
    }
}
