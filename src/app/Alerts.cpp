// Console-only reporting of alerts and assertions. Fatal ones unwind to main through
// Mirel::QuitRequest.
#include "app/Alerts.h"

#include "toolbox/Toolbox.h"

#include <cstdio>

void DoAlert(const char* message)
{
    std::printf("GORVALIX ALERT: %s\n", message);
    std::fflush(stdout);
}

void DoFatalAlert(const char* message)
{
    std::printf("GORVALIX FATAL ALERT: %s\n", message);
    std::fflush(stdout);
    Mirel::ThrowQuitRequest();
}

void DoAssert(const char* expression, const char* function, int line)
{
    std::printf("GORVALIX ASSERTION FAILED: %s - %s:%d\n", expression, function, line);
    std::fflush(stdout);
    Mirel::ThrowQuitRequest();
}
