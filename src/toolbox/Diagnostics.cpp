/*
 * Reports problems on standard error or by exception, and formats four-character codes and numbers
 * as text.
 */
#include "toolbox/Toolbox.h"

#include <cstdio>
#include <cstring>
#include <iostream>

[[noreturn]] void Mirel::ThrowQuitRequest()
{
    throw QuitRequest();
}

// Severity above 0 prints in red, otherwise yellow; from 2 up the message is also thrown, after
// printing.
void ReportUnimplemented(const char* functionName, const std::string& explanation, int severity)
{
    std::string message = std::string("[TODO] \x1b[1m") + functionName + "\x1b[22m";
    if (!explanation.empty())
        message += ": " + explanation;

    std::cerr << (severity > 0 ? "\x1b[31m" : "\x1b[33m") << message << "\x1b[0m\n" << std::flush;

    if (severity >= 2)
        throw std::runtime_error(message);
}

std::string FourCCString(FourCharCode code, char replacement)
{
    static const char kAllowedPunctuation[] = "!#$%&'()+,-.;=@[]^_`{}";
    std::string text(4, ' ');
    for (int i = 0; i < 4; i++) {
        char c = char((code >> (24 - 8 * i)) & 0xFF);
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr also matches the terminating NUL, so a zero byte needs its own test to be
        // replaced.
        bool allowed = alnum || (c != '\0' && std::strchr(kAllowedPunctuation, c));
        text[size_t(i)] = allowed ? c : replacement;
    }
    return text;
}

void NumToString(long theNum, char* outText)
{
    // The caller's buffer must hold 256 bytes.
    std::snprintf(outText, 256, "%ld", theNum);
}
