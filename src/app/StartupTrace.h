// Start-up timing for the benchmark report: with GORVALIX_STARTUP_TRACE=FILE, each
// mark appends "<event> <nanoseconds of CLOCK_REALTIME>" to FILE, so that a script
// that noted the time before starting the binary can tell how long each step took.
// Without the variable every call returns at once.
#pragma once

// A step of the start-up has been reached.
void StartupTrace_Mark(const char* event);
// A frame has been put on screen: the first one after each mark is recorded as
// "<mark> shown".
void StartupTrace_FrameShown();
