// The screens between games: boot slideshow, intro, title and main menu.
#pragma once

// True while the title screen runs: skeleton animation sound events are skipped then.
extern bool gIsInTitleScreen;

void DoBootSlideshow();
void DoIntroScreen();
void DoTitleScreen();
// Returns when the player chooses to start a game.
void DoMainMenu();
