// Terminal signals (SIGTERM, SIGINT) and message boxes: a signal never waits behind
// a box the player has not dismissed.
#pragma once

#include <functional>

// The game's own handling: a terminal signal asks for a clean quit, which the next
// UpdateInput (or the alert whose box it closed) carries out.
void InstallTerminalSignalHandlers();
bool TerminalSignalReceived();

// Runs showBox (a call that shows a message box and waits for it) so that a terminal
// signal closes the box: SDL shows it from a forked process, which is ended, and the
// box counts as shown and dismissed (0); otherwise what showBox returned. Where the
// game's handling is not installed, the signal is raised again once the box is gone
// and does what it would have done without the box.
int ShowBoxClosedBySignals(const std::function<int()>& showBox);
