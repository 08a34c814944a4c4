#include "app/DataFolderSearch.h"

#include "app/CommandLine.h"
#include "toolbox/Files.h"

#include <SDL.h>

#include <cstdlib>

// The installed data folder from the program's folder: in the usual layout
// (bin/gorvalix, share/gorvalix/Data) and in Debian's games layout (games/gorvalix,
// share/games/gorvalix/Data). The build sets both for its install prefix.
#ifndef GORVALIX_DATA_FROM_BINDIR
#define GORVALIX_DATA_FROM_BINDIR "../share/gorvalix/Data"
#endif
#ifndef GORVALIX_DATA_FROM_GAMESDIR
#define GORVALIX_DATA_FROM_GAMESDIR "../share/games/gorvalix/Data"
#endif

namespace fs = std::filesystem;

namespace {

fs::path Absolute(const fs::path& base, const fs::path& path)
{
    return (path.is_absolute() ? path : base / path).lexically_normal();
}

bool HoldsSkeletons(const fs::path& folder)
{
    const FSSpec spec = Mirel::Files::HostPathToFSSpec(folder / "Skeletons");
    FSSpec skeletons;
    return FSMakeFSSpec(spec.vRefNum, spec.parID, ":Skeletons", &skeletons) == noErr;
}

}  // namespace

std::vector<DataFolderPlace> DataFolderPlaces(const DataFolderInputs& inputs)
{
    const fs::path& cwd = inputs.workingDirectory;
    if (inputs.option)
        return {{"--data", Absolute(cwd, *inputs.option)}};
    if (inputs.environment && !inputs.environment->empty())
        return {{"$GORVALIX_DATA", Absolute(cwd, *inputs.environment)}};

    std::vector<DataFolderPlace> places;
    // A folder reached two ways (the program run from its own folder) is tried once.
    auto add = [&places](const char* source, const fs::path& folder) {
        for (const DataFolderPlace& place : places)
            if (place.folder == folder)
                return;
        places.push_back({source, folder});
    };
    add("working directory", Absolute(cwd, "Data"));
    if (inputs.programDirectory) {
        add("beside the program", Absolute(*inputs.programDirectory, "Data"));
        add("installed", Absolute(*inputs.programDirectory, GORVALIX_DATA_FROM_BINDIR));
        add("installed", Absolute(*inputs.programDirectory, GORVALIX_DATA_FROM_GAMESDIR));
    }
    return places;
}

DataFolderSearch SearchDataFolder(const DataFolderInputs& inputs)
{
    DataFolderSearch search;
    search.places = DataFolderPlaces(inputs);
    for (const DataFolderPlace& place : search.places) {
        if (HoldsSkeletons(place.folder)) {
            search.found = place.folder;
            break;
        }
    }
    // Nothing found: the first place stands for the folder (the working directory's
    // Data unless the player chose one), as the game always did.
    search.chosen = search.found ? *search.found : search.places.front().folder;
    return search;
}

DataFolderInputs CurrentDataFolderInputs()
{
    DataFolderInputs inputs;
    inputs.option = GetCommandLineOptions().dataFolder;
    if (const char* env = std::getenv("GORVALIX_DATA"))
        inputs.environment = std::string(env);
    inputs.workingDirectory = fs::current_path();
    if (char* base = SDL_GetBasePath()) {
        inputs.programDirectory = fs::path(base);
        SDL_free(base);
    }
    return inputs;
}

std::string DataFolderNotFoundText(const DataFolderSearch& search)
{
    std::string text = "Cannot locate the Gorvalix Data folder.\nNo folder with a Skeletons folder inside was found at:";
    for (const DataFolderPlace& place : search.places)
        text += "\n" + place.folder.string() + " (" + place.source + ")";
    return text;
}
