// The screens between games: boot slideshow, intro, title screen, main menu and the
// help picture. Each 3D screen builds its own view and model group 1, runs its own
// frame loop and leaves the object list, the models, the skeleton types and the view
// empty when it returns.
#pragma once

struct ObjNode;

// True while the title screen runs: skeleton animation sound events are skipped then.
extern bool gIsInTitleScreen;

// The two start-up pictures, once before the sound bank is loaded.
void DoBootSlideshow();
// The help picture with the build and driver information.
void DoHelpScreen();
// An emblem flying toward the camera for as long as the intro song plays.
void DoIntroScreen();
// A walking dinosaur in front of an endlessly scrolling landscape.
void DoTitleScreen();
// Returns when the player chooses to start a game.
void DoMainMenu();

// Move routines of the screens' objects.
void MoveIntroModel(ObjNode* theNode);
void MoveTitleSwayModel(ObjNode* theNode);
void MoveTitleScroller(ObjNode* theNode);
