/*
 * Checks the small helpers around error reports, four-character codes, clocks and number
 * formatting. ReportUnimplemented writes a coloured line to stderr, and its severity decides the
 * colour and whether it also throws. Tests that expect such output capture stderr first, then
 * compare it byte for byte, escape codes included.
 */
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Diagnostics, UnimplementedCallWithSeverityTwoPrintsRedAndThrows)
{
    testing::internal::CaptureStderr();
    try {
        ReportUnimplemented("SetHandleSize", "", 2);
        FAIL();
    } catch (const std::runtime_error& e) {
        // The exception text keeps the bold codes but not the red ones, which wrap only the line
        // on stderr.
        EXPECT_STREQ(e.what(), "[TODO] \x1b[1mSetHandleSize\x1b[22m");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\x1b[31m[TODO] \x1b[1mSetHandleSize\x1b[22m\x1b[0m\n");
}

TEST(Diagnostics, UnimplementedCallSeverities)
{
    testing::internal::CaptureStderr();
    // Severity 0 prints in yellow and 1 in red; neither throws. The colon appears only when there
    // is a message.
    EXPECT_NO_THROW(ReportUnimplemented("Foo", "why", 0));
    EXPECT_NO_THROW(ReportUnimplemented("Bar", "", 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\x1b[33m[TODO] \x1b[1mFoo\x1b[22m: why\x1b[0m\n"
              "\x1b[31m[TODO] \x1b[1mBar\x1b[22m\x1b[0m\n");
}

TEST(Diagnostics, FourCCString)
{
    // A space counts as a character to replace, so the fourth one becomes '?'.
    EXPECT_EQ(FourCCString(FOUR_CC("snd "), '?'), "snd?");
    EXPECT_EQ(FourCCString(FOUR_CC("ima4"), '?'), "ima4");
    EXPECT_EQ(FourCCString(FOUR_CC("STR#"), '?'), "STR#");
    EXPECT_EQ(FourCCString(0x00FF7E2A, '_'), "____");  // NUL, high byte, '~' and '*' are not allowed
    EXPECT_EQ(FourCCString(FOUR_CC("{`}^"), '?'), "{`}^");
}

TEST(Diagnostics, ClocksAndNumbers)
{
    EXPECT_EQ(MicrosecondsToTicks(0), 0u);
    // There are 60 ticks per second and fractions are dropped: 999999 microseconds are 59.99994
    // ticks, hence 59.
    EXPECT_EQ(MicrosecondsToTicks(999999), 59u);
    EXPECT_EQ(MicrosecondsToTicks(1000000), 60u);
    // Mac time counts seconds from 1904, so the Unix epoch lies 24107 days * 86400 seconds into
    // it.
    EXPECT_EQ(UnixToMacTime(0), 2082844800u);

    UnsignedWide a, b;
    Microseconds(&a);
    Microseconds(&b);
    // Equality is allowed because both calls can fall within the same microsecond.
    EXPECT_LE((uint64_t(a.hi) << 32 | a.lo), (uint64_t(b.hi) << 32 | b.lo));

    char text[256];
    NumToString(-42, text);
    EXPECT_STREQ(text, "-42");
    NumToString(2147483647L, text);
    EXPECT_STREQ(text, "2147483647");
}

TEST(Diagnostics, QuitRequestText)
{
    try {
        Mirel::ThrowQuitRequest();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "the user has requested to quit the application");
    }
}
