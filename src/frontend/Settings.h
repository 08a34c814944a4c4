// The settings screen and its Configure Controls page.
#pragma once

// Runs the screen until it is left; the preferences are saved on the way out.
void DoSettingsScreen();
