/*
 * Appends time-stamped start-up marks to the trace file; each mark arms gShownSinceMark, and the
 * next shown frame writes one line and disarms it.
 */
#include "app/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

FILE* TraceFile()
{
    // Initialised on the first call only, so the variable is read once; unset, empty or a failed
    // open leaves null.
    static FILE* file = [] {
        const char* path = std::getenv("GORVALIX_STARTUP_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

std::string gLastMark;
bool gShownSinceMark = true;

void Write(const char* event, const char* suffix)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(TraceFile(), "%s%s %lld\n", event, suffix,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(TraceFile());
}

}  // namespace

void StartupTrace_Mark(const char* event)
{
    if (!TraceFile())
        return;
    Write(event, "");
    gLastMark = event;
    gShownSinceMark = false;
}

void StartupTrace_FrameShown()
{
    if (gShownSinceMark || !TraceFile())
        return;
    gShownSinceMark = true;
    Write(gLastMark.c_str(), " shown");
}
