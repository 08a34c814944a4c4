// Where the game looks for its Data folder, in order: the --data option, the
// GORVALIX_DATA environment variable, "Data" in the working directory, "Data" beside
// the program, and the installed data folder (share/gorvalix/Data, then Debian's
// share/games/gorvalix/Data, from the program's folder). A folder counts when it holds a
// "Skeletons" item (found case-insensitively, as the game finds every data file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct DataFolderPlace {
    std::string source;  // how the place came about, e.g. "$GORVALIX_DATA"
    std::filesystem::path folder;
};

struct DataFolderSearch {
    std::vector<DataFolderPlace> places;     // in the order they were tried
    std::optional<std::filesystem::path> found;
    std::filesystem::path chosen;  // found, else the place the game reports as missing
};

struct DataFolderInputs {
    std::optional<std::string> option;        // --data
    std::optional<std::string> environment;   // $GORVALIX_DATA
    std::filesystem::path workingDirectory;
    std::optional<std::filesystem::path> programDirectory;
};

// The places for these inputs. An explicit choice (option or environment variable)
// is the only place tried: a wrong explicit folder must be reported, not replaced by
// another one behind the player's back.
std::vector<DataFolderPlace> DataFolderPlaces(const DataFolderInputs& inputs);

// Tries the places in order. Needs the file layer (Mirel::Files::Init).
DataFolderSearch SearchDataFolder(const DataFolderInputs& inputs);

// The inputs of this process: command line, environment, working directory, program.
DataFolderInputs CurrentDataFolderInputs();

// The fatal alert's text for a search that found nothing; its first line is the
// classic "Cannot locate the Gorvalix Data folder.".
std::string DataFolderNotFoundText(const DataFolderSearch& search);
