// The screens between games: boot slideshow, intro, title and main menu.
#pragma once

void DoBootSlideshow();
void DoIntroScreen();
void DoTitleScreen();
// Returns when the player chooses to start a game.
void DoMainMenu();
