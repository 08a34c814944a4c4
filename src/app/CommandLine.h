// The command line: GNU-style options that choose the data folder, the window mode
// of this run, or one of the actions that run without a window (help, version, the
// data check).
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class CommandLineAction {
    Play,
    Help,
    Version,
    CheckData,
    Headless,    // one game with a fixed frame duration, as fast as possible
    UsageError,  // unknown option, missing argument or stray argument
};

enum class WindowModeOverride {
    None,
    Windowed,
    Fullscreen,
};

struct CommandLineOptions {
    CommandLineAction action = CommandLineAction::Play;
    std::optional<std::string> dataFolder;       // --data DIR
    std::optional<std::string> checkDataFolder;  // --check-data DIR
    WindowModeOverride windowMode = WindowModeOverride::None;
    std::optional<std::string> recordFile;  // --record FILE
    std::optional<std::string> replayFile;  // --replay FILE
    bool draw = false;                      // --render (headless)
    bool extreme = false;                   // --extreme (headless)
    uint32_t seed = 1;                      // --seed N (headless)
    std::string error;  // why the command line was refused
};

CommandLineOptions ParseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string CommandLineUsage(const std::string& programName);
std::string VersionText();

// The options of this run, as main parsed them; the game's start-up reads them.
void SetCommandLineOptions(const CommandLineOptions& options);
const CommandLineOptions& GetCommandLineOptions();

// --windowed and --fullscreen hold for this run only: they are applied over the
// loaded preferences, and taken out again from a record about to be saved unless the
// player changed the setting during the run.
void ApplyWindowModeOverride(uint8_t* fullscreenPref);
void UndoWindowModeOverride(uint8_t* fullscreenPref);
