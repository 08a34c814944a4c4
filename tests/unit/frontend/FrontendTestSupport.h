// Process-wide state the screen suites share, brought up and torn down the same way
// by every fixture, so that the suites pass in one process in any order.
#pragma once

namespace FrontendTest {

// The managers GameMain brings up before any screen (skeletons, model groups,
// objects). They hold nothing between tests, so once per process is enough.
void StartManagers();

// A fresh mixer, note table, music channel and effect channels for one test, with no
// effect loaded and no song playing. Channels another test left are dropped first.
void StartSound();

// Stops what plays, releases the effects and the channels and shuts the mixer down.
// The game's channel pointers are stale afterwards: only StartSound may follow.
void StopSound();

// Puts the shared test window back as the screens expect it: shown, windowed, 1280 x
// 720. An alert hides the window and shows it again in the mode of the preferences
// (fullscreen by default), a fatal one leaves it hidden; any earlier test may have
// shown one.
void RestoreTestWindow();

// What a screen left behind when an exception (a fatal alert's quit request, a script
// that ran out) took it down mid-way: its objects, models, skeleton types, view and
// backdrop. A screen that ended normally has none of them, so this changes nothing.
void DisposeScreenLeftovers();

}  // namespace FrontendTest
