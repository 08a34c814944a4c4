#include "frontend/HighScores.h"

#include "app/PlaceholderScreen.h"

void DoHighScores(uint32_t)
{
    // The table is not built yet; the screen runs its frame loop until skipped.
    RunPlaceholderScreen(0.2f, 0.0f, 0.0f);
}
