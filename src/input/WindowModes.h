// Window modes: fullscreen or windowed, the preferred display, and hiding the window
// while a message box is up. All of them do nothing when there is no window.
#pragma once

// Applies the fullscreen, preferred-display and V-sync settings of gGamePrefs.
void SetFullscreenMode(bool moveToPreferredDisplay);
// Centres the window on the preferred display when it is on another one.
void MoveToPreferredDisplay();
// Leaves fullscreen and hides the window so that a message box is not covered.
void HideGameWindow();
// Shows the window again in the mode the settings ask for, where it was.
void ShowGameWindow();
