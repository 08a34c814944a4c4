// Benchmarks run unattended: a message box would wait for a click that never comes,
// so its text goes to stderr instead. A failed assertion then ends the process (its
// quit request is not caught), and the run fails rather than hangs.
#include "app/Alerts.h"

#include <cstdio>

namespace {

int PrintMessageBox(uint32_t /*flags*/, const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    std::fflush(stderr);
    return 0;
}

[[maybe_unused]] const bool gBoxesPrinted = [] {
    SetMessageBoxFunc(PrintMessageBox);
    return true;
}();

}  // namespace
