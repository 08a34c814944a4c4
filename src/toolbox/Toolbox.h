// Start-up and shutdown of the toolbox layer, the quit request, the report of
// unimplemented calls, four-character-code text, clocks and number formatting.
#pragma once

#include "toolbox/MacTypes.h"

#include <stdexcept>
#include <string>

namespace Mirel {

// Thrown to unwind every loop to main for an orderly exit.
class QuitRequest : public std::exception {
public:
    const char* what() const noexcept override { return "the user has requested to quit the application"; }
};

[[noreturn]] void ThrowQuitRequest();

// Brings up the layer (volumes, screen port, note table, audio); called once, first.
void InitToolbox();
void ShutdownToolbox();

}  // namespace Mirel

// Prints the "[TODO]" line; severity 2 or more then throws the message.
void ReportUnimplemented(const char* functionName, const std::string& explanation, int severity);

// The code's four characters, most significant first, with characters outside
// letters, digits and "!#$%&'()+,-.;=@[]^_`{}" replaced.
std::string FourCCString(FourCharCode code, char replacement = '?');

uint32_t TickCount();
uint32_t MicrosecondsToTicks(uint64_t microseconds);
void Microseconds(UnsignedWide* microTickCount);
uint64_t MicrosecondsSinceStart();
void GetDateTime(uint32_t* secs);
// Seconds since 1904 for a given Unix time: the classic epoch conversion.
uint32_t UnixToMacTime(int64_t unixSeconds);
void NumToString(long theNum, char* outText);
