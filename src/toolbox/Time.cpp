/*
 * Provides elapsed time from a steady clock, which wall-clock changes do not affect, and calendar
 * time from the system clock, counted from 1904.
 */
#include "toolbox/Toolbox.h"

#include <chrono>

namespace {

// Taken during static initialisation, before main runs.
const std::chrono::steady_clock::time_point gStartTime = std::chrono::steady_clock::now();

constexpr int64_t kMacEpochOffset = 2082844800;  // seconds from 1904-01-01 to 1970-01-01

}  // namespace

uint64_t MicrosecondsSinceStart()
{
    auto elapsed = std::chrono::steady_clock::now() - gStartTime;
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint32_t MicrosecondsToTicks(uint64_t microseconds)
{
    // Multiplying first keeps the precision; the division rounds down, so 16666 microseconds give
    // 0 ticks and 16667 give 1.
    return uint32_t(microseconds * 60 / 1000000);
}

uint32_t TickCount()
{
    return MicrosecondsToTicks(MicrosecondsSinceStart());
}

void Microseconds(UnsignedWide* microTickCount)
{
    uint64_t us = MicrosecondsSinceStart();
    microTickCount->hi = uint32_t(us >> 32);
    microTickCount->lo = uint32_t(us & 0xFFFFFFFF);
}

uint32_t UnixToMacTime(int64_t unixSeconds)
{
    // Unix time 0 becomes 2082844800. The unsigned result wraps once unixSeconds passes
    // 2212122495.
    return uint32_t(unixSeconds + kMacEpochOffset);
}

void GetDateTime(uint32_t* secs)
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    *secs = UnixToMacTime(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}
