// Entry point of the gorvalix executable.

#include "app/Alerts.h"
#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/DataFolderSearch.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/TerminalSignals.h"
#include "input/WindowModes.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string ProgramName(char** argv)
{
    return argv && argv[0] ? std::filesystem::path(argv[0]).filename().string() : "gorvalix";
}

// A reader that gives up on a damaged data file throws up to here: name the file
// for the player and point at the validator, which lists every damaged file.
void ReportDataFileBeingRead(const std::string& programName)
{
    const std::filesystem::path& file = Mirel::Files::LastOpenedFile();
    const std::filesystem::path& dataFolder = GetDataFolderSearch().chosen;
    if (file.empty() || dataFolder.empty())
        return;
    const std::filesystem::path inside = file.lexically_relative(dataFolder);
    if (inside.empty() || *inside.begin() == "..")
        return;
    std::cerr << "Gorvalix: the error came while reading the data file " << file.string()
              << "; it may be damaged.\n"
              << "Run \"" << programName << " --check-data " << dataFolder.string()
              << "\" to list every damaged file of the data folder.\n"
              << std::flush;
}

// One game without the menus: headless, or a replay shown in a window. Exit status 0,
// or 3 when a replay did not run as recorded; a replay that cannot be used is 1.
int RunHeadless(const CommandLineOptions& options, const std::string& programName)
{
    HeadlessOptions run;
    const bool headless = options.action == CommandLineAction::Headless;
    run.draw = !headless || options.draw;
    run.extreme = options.extreme;
    run.seed = options.seed;
    if (options.recordFile)
        run.record = std::filesystem::path(*options.recordFile);
    if (options.replayFile)
        run.replay = std::filesystem::path(*options.replayFile);
    int status = 0;
    try {
        StartHeadless(!headless);
        const GameOutcome outcome = RunHeadlessGame(run);
        std::cout << "Game " << DescribeOutcome(outcome) << "\n";
        if (run.replay) {
            std::cout << DescribeReplayResult() << "\n";
            status = GetReplayResult().matched ? 0 : 3;
        }
        std::cout << std::flush;
    } catch (const std::exception& e) {
        std::cerr << programName << ": " << e.what() << "\n" << std::flush;
        status = 1;
    }
    StopHeadless();  // the sound stops before the exit frees what it plays
    return status;
}

// Runs the actions that need no window; returns the exit status, or -1 to play.
int RunCommandLineAction(const CommandLineOptions& options, const std::string& programName)
{
    switch (options.action) {
    case CommandLineAction::Help:
        std::cout << CommandLineUsage(programName) << std::flush;
        return 0;
    case CommandLineAction::Version:
        std::cout << VersionText() << std::flush;
        return 0;
    case CommandLineAction::UsageError:
        std::cerr << programName << ": " << options.error << "\n" << CommandLineUsage(programName) << std::flush;
        return 2;
    case CommandLineAction::CheckData:
        // The check never shows a box: whatever stops it is reported here.
        try {
            Mirel::Files::Init();
            const std::filesystem::path folder =
                options.checkDataFolder
                    ? (std::filesystem::current_path() / *options.checkDataFolder).lexically_normal()
                    : SearchDataFolder(CurrentDataFolderInputs()).chosen;
            return RunDataCheck(folder);
        } catch (const std::exception& e) {
            std::cerr << programName << ": the data check could not run: " << e.what() << "\n" << std::flush;
            return 1;
        }
    case CommandLineAction::Headless:
        return RunHeadless(options, programName);
    case CommandLineAction::Play:
        if (options.replayFile)
            return RunHeadless(options, programName);
        break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string programName = ProgramName(argv);
    std::string message;
    try {
        const CommandLineOptions options =
            ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
        SetCommandLineOptions(options);
        const int status = RunCommandLineAction(options, programName);
        if (status >= 0)
            return status;

        // From here on a terminal signal is a clean quit, message box or not.
        InstallTerminalSignalHandlers();
        Boot();
        if (options.recordFile)
            StartReplayRecording(*options.recordFile, GetDataFolderSearch().chosen, true);
        GameMain();
    } catch (const Mirel::QuitRequest&) {
        ShutdownForExit();
        return 0;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown";
    }

    std::cerr << "Uncaught exception: " << message << "\n" << std::flush;
    ReportDataFileBeingRead(programName);
    HideGameWindow();
    ShowMessageBox(0, "Uncaught Exception", message.c_str());
    ShutdownForExit();
    return 1;
}
