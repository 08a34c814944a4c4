#include "frontend/Settings.h"

#include "app/PlaceholderScreen.h"

void DoSettingsScreen()
{
    RunPlaceholderScreen(0.0f, 0.0f, 0.0f);
}
