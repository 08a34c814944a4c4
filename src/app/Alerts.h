// Alerts, assertions and fatal errors.
#pragma once

// Non-fatal: reports the message and returns.
void DoAlert(const char* message);
// Reports the message and ends the program through Mirel::QuitRequest.
[[noreturn]] void DoFatalAlert(const char* message);
// A broken invariant: reports the expression text, function and line, then ends the
// program through Mirel::QuitRequest.
[[noreturn]] void DoAssert(const char* expression, const char* function, int line);
