/*
 * Turns the argument words into one CommandLineOptions record and keeps the record of this run for
 * the rest of the program. ParseCommandLine splits each long option at its equals sign, expands a
 * shortened name, fetches an argument where one is needed, and picks the action once all words are
 * read. It stores nothing itself: SetCommandLineOptions has to be called before the getter or the
 * window mode functions see the result. Those functions work as a pair around the fullscreen
 * preference, sharing the value that was there before the override.
 */
#include "app/CommandLine.h"

#include <cstdint>
#include <cstdlib>

namespace {

CommandLineOptions gOptions;

// Value of the fullscreen setting before the override, while one is applied.
std::optional<uint8_t> gStoredFullscreen;

// Starts from a fresh record, so options read before the mistake are dropped and the caller gets
// only the action and the message.
CommandLineOptions Refuse(std::string why)
{
    CommandLineOptions refused;
    refused.action = CommandLineAction::UsageError;
    refused.error = std::move(why);
    return refused;
}

// "--name=value" → name and value; "--name" → name alone.
void SplitLongOption(const std::string& arg, std::string* name, std::optional<std::string>* value)
{
    // Only the first equals sign splits, so "--data=a=b" gives the value "a=b".
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        *name = arg;
        // No value and an empty one stay distinct: "--data" may still take the next word,
        // "--data=" may not.
        value->reset();
    } else {
        *name = arg.substr(0, eq);
        *value = arg.substr(eq + 1);
    }
}

// GNU long options may be shortened to any unambiguous prefix.
const char* const kLongOptions[] = {"--help",   "--version", "--data",     "--windowed", "--fullscreen", "--check-data",
                                    "--record", "--replay",  "--headless", "--render",     "--extreme",    "--seed"};

// An option's required argument: "--name=value" or the next word.
bool TakeArgument(const std::string& name, const std::vector<std::string>& args, size_t* i,
                  std::optional<std::string>* value, std::string* error)
{
    // A value written after the equals sign wins. Otherwise the next word is taken even if it
    // starts with a dash, and advancing the index keeps the main loop from reading it again as an
    // option.
    if (!*value) {
        if (*i + 1 >= args.size()) {
            *error = "option '" + name + "' requires an argument";
            return false;
        }
        *value = args[++*i];
    }
    if ((*value)->empty()) {
        *error = "option '" + name + "' requires a non-empty argument";
        return false;
    }
    return true;
}

// Returns the full option name, or nothing with the error filled in. For example, "--hel" becomes
// "--help", while "--he" also fits "--headless" and is ambiguous.
std::optional<std::string> ExpandLongOption(const std::string& name, std::string* error)
{
    std::optional<std::string> found;
    for (const char* option : kLongOptions) {
        const std::string full = option;
        // An exact name wins at once, so it stays usable even if a longer option starting with it
        // is added to the table.
        if (full == name)
            return full;
        if (full.compare(0, name.size(), name) == 0) {
            if (found) {
                *error = "option '" + name + "' is ambiguous";
                return std::nullopt;
            }
            found = full;
        }
    }
    if (!found)
        *error = "unrecognized option '" + name + "'";
    return found;
}

}  // namespace

// The loop only collects flags; conflicts and the action are settled after it, so the order of the
// words doesn't matter there. A mistake in any word read is refused even when "--help" is present.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLineOptions options;
    bool help = false, version = false, checkData = false, headless = false, headlessOnly = false;

    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        // No positional arguments exist, so a word after "--" is an error, while a closing "--" is
        // harmless.
        if (arg == "--") {
            if (i + 1 < args.size())
                return Refuse("unexpected argument '" + args[i + 1] + "'");
            break;
        }
        if (arg == "-h") {
            help = true;
            continue;
        }
        // Stops every word that isn't a long option; "-x" is reported as an invalid option, "x"
        // and an empty word as unexpected arguments.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (!arg.empty() && arg[0] == '-')
                return Refuse("invalid option '" + arg + "'");
            return Refuse("unexpected argument '" + arg + "'");
        }

        std::string written;
        std::optional<std::string> value;
        SplitLongOption(arg, &written, &value);
        std::string error;
        const std::optional<std::string> name = ExpandLongOption(written, &error);
        if (!name)
            return Refuse(error);

        if (*name == "--data" || *name == "--record" || *name == "--replay" || *name == "--seed") {
            if (!TakeArgument(*name, args, &i, &value, &error))
                return Refuse(error);
            if (*name == "--data") {
                options.dataFolder = *value;
            } else if (*name == "--record") {
                options.recordFile = *value;
            } else if (*name == "--replay") {
                options.replayFile = *value;
            } else {
                char* end = nullptr;
                const unsigned long seed = std::strtoul(value->c_str(), &end, 10);
                // strtoul stops at the first character it can't use, so "12x" leaves end at the x.
                // It also accepts a minus sign and wraps the number around, hence the separate
                // test for one. TakeArgument has already refused an empty value, so the first
                // character exists.
                if (*end || (*value)[0] == '-' || seed > UINT32_MAX)
                    return Refuse("option '--seed' needs a number from 0 to 4294967295");
                options.seed = uint32_t(seed);
                headlessOnly = true;
            }
        } else if (*name == "--check-data") {
            checkData = true;
            // The folder is optional: it is the next word unless that is an option.
            if (!value && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                value = args[++i];
            // Only "--check-data=" gets here with an empty value, because an empty next word isn't
            // taken above.
            if (value && value->empty())
                return Refuse("option '--check-data' requires a non-empty argument when one is given");
            options.checkDataFolder = value;
        } else {
            if (value)
                return Refuse("option '" + *name + "' doesn't allow an argument");
            if (*name == "--help")
                help = true;
            else if (*name == "--version")
                version = true;
            else if (*name == "--windowed")
                options.windowMode = WindowModeOverride::Windowed;
            else if (*name == "--fullscreen")
                options.windowMode = WindowModeOverride::Fullscreen;
            else if (*name == "--headless")
                headless = true;
            else if (*name == "--render")
                options.draw = headlessOnly = true;
            else if (*name == "--extreme")
                options.extreme = headlessOnly = true;
        }
    }
    // Both combination checks wait until all words are read, so "--seed 5 --headless" is as good
    // as the reverse.
    if (options.recordFile && options.replayFile)
        return Refuse("options '--record' and '--replay' cannot be used together");
    if (headlessOnly && !headless)
        return Refuse("options '--render', '--extreme' and '--seed' need '--headless'");

    // Help outranks version, then the data check, then headless play; with none of them the action
    // keeps its default, Play.
    if (help)
        options.action = CommandLineAction::Help;
    else if (version)
        options.action = CommandLineAction::Version;
    else if (checkData)
        options.action = CommandLineAction::CheckData;
    else if (headless)
        options.action = CommandLineAction::Headless;
    return options;
}

// The text repeats facts held elsewhere, such as the default seed in CommandLineOptions and the
// option names in kLongOptions, so change them together.
std::string CommandLineUsage(const std::string& programName)
{
    return "Usage: " + programName +
           " [OPTION]...\n"
           "Play Gorvalix, or check a Data folder.\n"
           "\n"
           "  --data DIR          read the game's art from DIR\n"
           "  --windowed          play in a window this time (the setting is not saved)\n"
           "  --fullscreen        play fullscreen this time (the setting is not saved)\n"
           "  --check-data [DIR]  load every file of the Data folder (DIR, or the one the game\n"
           "                      would use), list each problem and exit: 0 when playable\n"
           "  --record FILE       record the next game played into FILE\n"
           "  --replay FILE       play the game recorded in FILE back, report whether it ran\n"
           "                      as recorded and exit (0: it did; 3: it did not)\n"
           "  --headless          play one game without a window at a fixed 60 frames per\n"
           "                      second, as fast as possible, print the outcome and exit;\n"
           "                      with --replay, the game played back\n"
           "  --render            (headless) draw the frames as well; a replay is drawn\n"
           "                      when its game was\n"
           "  --extreme           (headless) play on Extreme instead of Easy\n"
           "  --seed N            (headless) start the random sequence at N (default 1)\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "The Data folder is the first of: --data DIR; $GORVALIX_DATA; Data in the working\n"
           "directory; Data beside the program; the installed data folder.\n";
}

// CreateGameWindow has the same version in its window title as a separate literal.
std::string VersionText()
{
    return "Gorvalix 1.4.4\n";
}

void SetCommandLineOptions(const CommandLineOptions& options)
{
    gOptions = options;
    // A value stored under the previous options must not be restored under the new ones.
    gStoredFullscreen.reset();
}

const CommandLineOptions& GetCommandLineOptions()
{
    return gOptions;
}

void ApplyWindowModeOverride(uint8_t* fullscreenPref)
{
    if (gOptions.windowMode == WindowModeOverride::None)
        return;
    // Saved before it is overwritten; without an override it stays empty, which turns
    // UndoWindowModeOverride into a no-op.
    gStoredFullscreen = *fullscreenPref;
    *fullscreenPref = gOptions.windowMode == WindowModeOverride::Fullscreen ? 1 : 0;
}

void UndoWindowModeOverride(uint8_t* fullscreenPref)
{
    if (!gStoredFullscreen)
        return;
    // With a stored 1 and "--windowed", the override is 0: a record holding 0 goes back to 1, and
    // one holding 1 is left alone. The stored value is kept, so this works for each save of the
    // run.
    const uint8_t overridden = gOptions.windowMode == WindowModeOverride::Fullscreen ? 1 : 0;
    // A value other than the override's is the player's own choice made during the run.
    if (*fullscreenPref == overridden)
        *fullscreenPref = *gStoredFullscreen;
}
