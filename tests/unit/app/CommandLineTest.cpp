/*
 * Checks how argument lists become CommandLineOptions, how bad ones are refused with a message,
 * and how the window mode option affects the stored setting. Most tests walk a table: each row
 * holds the arguments and the expected outcome, and is parsed afresh with ParseCommandLine. The
 * window mode test alone hands its result on to SetCommandLineOptions, because the functions that
 * apply and undo the override take no options of their own. It therefore puts default options back
 * at its end.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the first two tables. An empty optional means that no folder was given, which differs
// from an empty name: the parser refuses that one.
struct ParseCase {
    std::vector<std::string> args;
    CommandLineAction action;
    std::optional<std::string> data;
    std::optional<std::string> checkData;
    WindowModeOverride windowMode;
    std::string errorPart;  // for refusals: part of the message
};

// Short names that keep each table row to a line or two.
const CommandLineAction Play = CommandLineAction::Play, Help = CommandLineAction::Help,
                        Version = CommandLineAction::Version, Check = CommandLineAction::CheckData,
                        Refused = CommandLineAction::UsageError;
const WindowModeOverride NoMode = WindowModeOverride::None, Windowed = WindowModeOverride::Windowed,
                         Fullscreen = WindowModeOverride::Fullscreen;

// Labels a row in failure messages; every word is followed by a space, and an empty list gives an
// empty label.
std::string Joined(const std::vector<std::string>& args)
{
    std::string joined;
    for (const std::string& a : args)
        joined += a + " ";
    return joined;
}

TEST(CommandLine, ParsesGnuStyleOptions)
{
    // The optional folder of --check-data is the next word unless that word is an option, while
    // --data takes whatever follows. So \"--check-data --data d\" leaves checkDataFolder empty and
    // sets dataFolder to \"d\", but \"--data --windowed\" names a folder and leaves the window
    // mode alone.
    const ParseCase cases[] = {
        {{}, Play, {}, {}, NoMode, ""},
        {{"--help"}, Help, {}, {}, NoMode, ""},
        {{"-h"}, Help, {}, {}, NoMode, ""},
        {{"--version"}, Version, {}, {}, NoMode, ""},
        {{"--vers"}, Version, {}, {}, NoMode, ""},  // unambiguous prefix
        {{"--data", "/d"}, Play, "/d", {}, NoMode, ""},
        {{"--data=/d"}, Play, "/d", {}, NoMode, ""},
        {{"--data", "--windowed"}, Play, "--windowed", {}, NoMode, ""},  // a required argument is taken as is
        {{"--windowed"}, Play, {}, {}, Windowed, ""},
        {{"--fullscreen", "--windowed"}, Play, {}, {}, Windowed, ""},  // the last one wins
        {{"--windowed", "--fullscreen"}, Play, {}, {}, Fullscreen, ""},
        {{"--check-data"}, Check, {}, {}, NoMode, ""},
        {{"--check-data", "pack"}, Check, {}, "pack", NoMode, ""},
        {{"--check-data=pack"}, Check, {}, "pack", NoMode, ""},
        {{"--check-data", "--data", "d"}, Check, "d", {}, NoMode, ""},  // an option is not the folder
        {{"--check-data", "--help"}, Help, {}, {}, NoMode, ""},           // help wins over any action
        {{"--version", "--help"}, Help, {}, {}, NoMode, ""},
        {{"--data", "d", "--"}, Play, "d", {}, NoMode, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineOptions options = ParseCommandLine(c.args);
        // If a good line is refused, the parser's own message is shown with the failure.
        EXPECT_EQ(options.action, c.action) << options.error;
        EXPECT_EQ(options.dataFolder, c.data);
        EXPECT_EQ(options.checkDataFolder, c.checkData);
        EXPECT_EQ(options.windowMode, c.windowMode);
    }
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithAReason)
{
    // The bare \"--\" ends the options and is fine by itself, but a word after it is still an
    // unexpected argument. \"--f\" and \"--d\" each fit a single option, and the message for the
    // latter names \"--data\" in full. The folder columns are not compared in this test.
    const ParseCase cases[] = {
        {{"--bogus"}, Refused, {}, {}, NoMode, "unrecognized option '--bogus'"},
        {{"-x"}, Refused, {}, {}, NoMode, "invalid option '-x'"},
        {{"--data"}, Refused, {}, {}, NoMode, "'--data' requires an argument"},
        {{"--data="}, Refused, {}, {}, NoMode, "'--data' requires a non-empty argument"},
        {{"--check-data="}, Refused, {}, {}, NoMode, "'--check-data'"},
        {{"--help=yes"}, Refused, {}, {}, NoMode, "'--help' doesn't allow an argument"},
        {{"--windowed=1"}, Refused, {}, {}, NoMode, "'--windowed' doesn't allow an argument"},
        {{"game"}, Refused, {}, {}, NoMode, "unexpected argument 'game'"},
        {{"--", "game"}, Refused, {}, {}, NoMode, "unexpected argument 'game'"},
        {{"--check-data", "a", "b"}, Refused, {}, {}, NoMode, "unexpected argument 'b'"},
        {{"--"}, Play, {}, {}, NoMode, ""},
        // A shortened option is the option in full, its argument included.
        {{"--f"}, Play, {}, {}, Fullscreen, ""},
        {{"--d"}, Refused, {}, {}, NoMode, "option '--data' requires an argument"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
        const CommandLineOptions options = ParseCommandLine(c.args);
        EXPECT_EQ(options.action, c.action);
        // An empty errorPart is found in any text, so the accepted rows pass this check without a
        // message.
        EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        EXPECT_EQ(options.windowMode, c.windowMode);
    }
}

// Replays and the headless runner: their files and settings, and the options that
// only mean something headless.
TEST(CommandLine, ParsesReplayAndHeadlessOptions)
{
    // The seed column is 1 wherever a row gives no seed, which is the parser's default.
    struct Case {
        std::vector<std::string> args;
        CommandLineAction action;
        std::optional<std::string> record, replay;
        bool draw, extreme;
        uint32_t seed;
        std::string errorPart;
    };
    // The seed has to fit a uint32_t: 4294967295 is the largest accepted value and 4294967296 is
    // one too many. A sign or trailing letters, as in \"-1\" and \"7x\", are refused with the same
    // message. \"--re\" could be --record, --replay or --render and is therefore ambiguous.
    const Case cases[] = {
        {{"--record", "g.replay"}, Play, "g.replay", {}, false, false, 1, ""},
        {{"--replay=g.replay"}, Play, {}, "g.replay", false, false, 1, ""},
        {{"--headless"}, CommandLineAction::Headless, {}, {}, false, false, 1, ""},
        {{"--headless", "--render", "--extreme", "--seed", "4294967295"}, CommandLineAction::Headless, {}, {}, true,
         true, 4294967295u, ""},
        {{"--headless", "--replay", "g"}, CommandLineAction::Headless, {}, "g", false, false, 1, ""},
        {{"--headless", "--help"}, Help, {}, {}, false, false, 1, ""},
        {{"--record", "a", "--replay", "b"}, Refused, {}, {}, false, false, 1, "cannot be used together"},
        {{"--replay"}, Refused, {}, {}, false, false, 1, "'--replay' requires an argument"},
        {{"--record="}, Refused, {}, {}, false, false, 1, "'--record' requires a non-empty argument"},
        {{"--render"}, Refused, {}, {}, false, false, 1, "need '--headless'"},
        {{"--seed", "3"}, Refused, {}, {}, false, false, 1, "need '--headless'"},
        {{"--headless", "--seed", "-1"}, Refused, {}, {}, false, false, 1, "from 0 to 4294967295"},
        {{"--headless", "--seed", "4294967296"}, Refused, {}, {}, false, false, 1, "from 0 to 4294967295"},
        {{"--headless", "--seed", "7x"}, Refused, {}, {}, false, false, 1, "from 0 to 4294967295"},
        {{"--re"}, Refused, {}, {}, false, false, 1, "ambiguous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineOptions options = ParseCommandLine(c.args);
        EXPECT_EQ(options.action, c.action) << options.error;
        EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        // For a refused line only the action and the message are checked; the other fields are
        // left open.
        if (c.action == Refused)
            continue;
        EXPECT_EQ(options.recordFile, c.record);
        EXPECT_EQ(options.replayFile, c.replay);
        EXPECT_EQ(options.draw, c.draw);
        EXPECT_EQ(options.extreme, c.extreme);
        EXPECT_EQ(options.seed, c.seed);
    }
}

TEST(CommandLine, UsageNamesEveryOption)
{
    // The program name passed in has to appear in the first line of the text.
    const std::string usage = CommandLineUsage("gorvalix");
    EXPECT_EQ(usage.rfind("Usage: gorvalix [OPTION]...\n", 0), 0u);
    for (const char* option : {"--data DIR", "--windowed", "--fullscreen", "--check-data [DIR]", "--help", "--version",
                               "GORVALIX_DATA", "--record FILE", "--replay FILE", "--headless", "--render",
                               "--extreme", "--seed N"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The number is spelled out here, so this line has to change together with the program's
    // version.
    EXPECT_EQ(VersionText(), "Gorvalix 1.4.4\n");
}

// The window mode of the command line holds for the run; what is saved is the
// stored setting, unless the player changed it during the run.
TEST(CommandLine, WindowModeOverrideIsNotSaved)
{
    // The settings are bytes as in the preferences: 1 is fullscreen and 0 is windowed.
    struct Case {
        std::vector<std::string> args;
        uint8_t stored;
        uint8_t inGame;         // after the override
        bool playerToggles;     // the player flips the setting once during the run
        uint8_t saved;
    };
    // In the first row a stored 1 becomes 0 for the run, and the undo turns it back into 1. In the
    // fourth the player flips that 0 to 1, and 1 is saved. In the fifth the override changes
    // nothing, and the player's flip from 1 to 0 has to survive the undo.
    const Case cases[] = {
        {{"--windowed"}, 1, 0, false, 1},
        {{"--fullscreen"}, 0, 1, false, 0},
        {{"--windowed"}, 0, 0, false, 0},
        {{"--windowed"}, 1, 0, true, 1},   // toggled to fullscreen: the player's choice, and the stored one
        {{"--fullscreen"}, 1, 1, true, 0}, // toggled to windowed: the player's choice
        {{}, 1, 1, false, 1},
        {{}, 1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        // Must come before ApplyWindowModeOverride, which finds the options there and not in an
        // argument.
        SetCommandLineOptions(ParseCommandLine(c.args));
        uint8_t fullscreen = c.stored;
        ApplyWindowModeOverride(&fullscreen);
        EXPECT_EQ(fullscreen, c.inGame);
        if (c.playerToggles)
            fullscreen = !fullscreen;
        // The undo works on a copy, so the value in use during the run stays as it is.
        uint8_t toSave = fullscreen;
        UndoWindowModeOverride(&toSave);
        EXPECT_EQ(toSave, c.saved);
    }
    // The options are shared by the process; left as they are, the last row's would remain for
    // later tests.
    SetCommandLineOptions(CommandLineOptions{});
}

}  // namespace
