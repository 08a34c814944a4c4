// The data validator behind --check-data: every file a game needs, loaded from a
// Data folder with the game's own readers, without a window, a sound device or a
// message box. Each file kind is one entry of a table, so that a new loader brings
// its check as one more entry.
#pragma once

#include "toolbox/Files.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// What a check found wrong with one file, e.g. "holds 2 models, the game needs 3".
using DataProblems = std::vector<std::string>;

struct DataFileCheck {
    std::string file;  // path inside the Data folder, '/'-separated, as on disk
    // Loads the file (already known to exist) and adds what is wrong with it. A
    // reader's exception or alert is caught by the caller and reported as damage.
    std::function<void(const FSSpec& spec, DataProblems& problems)> check;
};

struct DataProblem {
    std::string file;
    std::string what;
};

struct DataCheckReport {
    std::filesystem::path folder;
    int filesChecked = 0;
    std::vector<DataProblem> problems;
    bool Playable() const { return problems.empty(); }
};

// Runs a load whose failure belongs to another file (reported under that file's
// name): true when it succeeded. Its alerts are not reported.
bool LoadsWithoutTrouble(const std::function<void()>& load);

// The table of every file the game loads.
std::vector<DataFileCheck> GameDataFileChecks();

// Runs the checks on the folder. Never stops at the first problem.
DataCheckReport CheckDataFolder(const std::filesystem::path& folder, const std::vector<DataFileCheck>& checks);

// Prints one "file: what is wrong" line per problem and a summary; returns the exit
// status: 0 when the folder is playable, 1 otherwise.
int PrintDataCheckReport(const DataCheckReport& report, std::ostream& out);

// --check-data: checks the folder and prints the report to stdout.
int RunDataCheck(const std::filesystem::path& folder);
