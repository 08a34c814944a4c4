#include "toolbox/MoviePlayer.h"

#include "app/PlaceholderScreen.h"

void PlayMovie(const FSSpec*)
{
    // Movie decoding is not built yet: a black screen stands in until skipped.
    RunPlaceholderScreen(0.0f, 0.0f, 0.0f);
}
