// QuickTime movies: the container read from the file's fork as the movie player reads
// it, then every frame through the Cinepak decoder and the decoded sound read through.
#include "FuzzSupport.h"

#include "toolbox/Cinepak.h"
#include "toolbox/Files.h"
#include "toolbox/MoviePlayer.h"
#include "toolbox/QuickTime.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.mov", data, size);

    int16_t refNum = -1;
    if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr)
        __builtin_trap();
    Fuzz::Guarded([&] {
        std::unique_ptr<Movie> movie;
        try {
            movie = ReadMovie(Mirel::Files::GetForkStream(refNum));
        } catch (...) {
            FSClose(refNum);
            refNum = -1;
            throw;
        }
        FSClose(refNum);
        refNum = -1;
        // The player refuses other sizes before it makes a decoder: a 65535 x 65535
        // picture would ask for 12 GB here and nothing in the game.
        if (movie->width <= 0 || movie->height <= 0 || movie->width > kMaxMovieWidth ||
            movie->height > kMaxMovieHeight)
            return;
        CinepakDecoder decoder(uint32_t(movie->width), uint32_t(movie->height));
        for (; !movie->frames.empty(); movie->frames.pop())
            decoder.DecodeFrame(movie->frames.front().data(), movie->frames.front().size());
    });
    return 0;
}
