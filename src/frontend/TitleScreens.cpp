#include "frontend/TitleScreens.h"

#include "app/PlaceholderScreen.h"

// Until their models, pictures and songs exist, these screens only run the frame
// loop, each on its own background colour, and end on Confirm or Back.

bool gIsInTitleScreen = false;

void DoBootSlideshow()
{
    RunPlaceholderScreen(0.65f, 0.65f, 0.65f);
}

void DoIntroScreen()
{
    RunPlaceholderScreen(0.0f, 0.0f, 0.0f);
}

void DoTitleScreen()
{
    gIsInTitleScreen = true;
    RunPlaceholderScreen(0.95f, 0.95f, 0.75f);
    gIsInTitleScreen = false;
}

void DoMainMenu()
{
    RunPlaceholderScreen(0.1f, 0.1f, 0.3f);
}
