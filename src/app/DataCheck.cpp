// Running the data checks: each file in turn, whatever the previous one did.
#include "app/DataCheck.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Toolbox.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Alerts and assertions raised by a reader: their text becomes the problem, and
// no box is shown.
std::vector<std::string> gRaisedAlerts;

int RecordAlert(uint32_t, const char*, const char* text)
{
    gRaisedAlerts.emplace_back(text);
    return 0;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The game's alert routines also print a console line of their own; each problem
// is reported once, in the report's format, so their stdout is set aside meanwhile.
class StdoutSetAside {
public:
    StdoutSetAside()
    {
        std::fflush(stdout);
        std::cout.flush();
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDOUT_FILENO);
        if (null >= 0)
            close(null);
    }
    ~StdoutSetAside()
    {
        std::fflush(stdout);
        std::cout.flush();
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    StdoutSetAside(const StdoutSetAside&) = delete;
    StdoutSetAside& operator=(const StdoutSetAside&) = delete;

private:
    int saved_ = -1;
};

// ":Models:Title.3dmf" for "Models/Title.3dmf"; a resource file is named without
// its ".rsrc", as the game names it.
std::string ColonPath(std::string file)
{
    const std::string rsrc = ".rsrc";
    if (file.size() > rsrc.size() && file.compare(file.size() - rsrc.size(), rsrc.size(), rsrc) == 0)
        file.resize(file.size() - rsrc.size());
    for (char& c : file)
        if (c == '/')
            c = ':';
    return ":" + file;
}

void CheckOneFile(const FSSpec& dataSpec, const DataFileCheck& entry, std::vector<DataProblem>& problems)
{
    FSSpec spec;
    if (FSMakeFSSpec(dataSpec.vRefNum, dataSpec.parID, ColonPath(entry.file).c_str(), &spec) != noErr) {
        problems.push_back({entry.file, "missing"});
        return;
    }

    gRaisedAlerts.clear();
    DataProblems found;
    try {
        entry.check(spec, found);
    } catch (const Mirel::QuitRequest&) {
        // An assertion or fatal alert: its text was recorded below.
        if (gRaisedAlerts.empty())
            found.push_back("damaged: the game's reader gave up on it");
    } catch (const std::exception& e) {
        found.push_back(std::string("damaged: ") + e.what());
    } catch (...) {
        found.push_back("damaged: unknown error");
    }
    for (const std::string& alert : gRaisedAlerts)
        found.push_back("damaged: " + OneLine(alert));
    gRaisedAlerts.clear();

    for (const std::string& what : found)
        problems.push_back({entry.file, what});
}

}  // namespace

bool LoadsWithoutTrouble(const std::function<void()>& load)
{
    const size_t alertsBefore = gRaisedAlerts.size();
    bool loaded = true;
    try {
        load();
    } catch (...) {
        loaded = false;
    }
    if (gRaisedAlerts.size() > alertsBefore) {
        loaded = false;
        gRaisedAlerts.resize(alertsBefore);
    }
    return loaded;
}

DataCheckReport CheckDataFolder(const fs::path& folder, const std::vector<DataFileCheck>& checks)
{
    DataCheckReport report;
    report.folder = folder;
    if (!Mirel::Files::IsInitialized())
        Mirel::Files::Init();

    const FSSpec savedDataSpec = gDataSpec;
    const PrefsType savedPrefs = gGamePrefs;
    // Every data file is found from the Skeletons item's folder, as in the game.
    gDataSpec = Mirel::Files::HostPathToFSSpec(folder / "Skeletons");
    SetMessageBoxFunc(RecordAlert);
    {
        StdoutSetAside quiet;
        for (const DataFileCheck& entry : checks) {
            CheckOneFile(gDataSpec, entry, report.problems);
            report.filesChecked++;
        }
    }
    SetMessageBoxFunc(nullptr);
    gGamePrefs = savedPrefs;
    gDataSpec = savedDataSpec;
    return report;
}

int PrintDataCheckReport(const DataCheckReport& report, std::ostream& out)
{
    out << "Checking the data folder " << report.folder.string() << "\n";
    for (const DataProblem& problem : report.problems)
        out << problem.file << ": " << problem.what << "\n";
    if (report.Playable()) {
        out << "All " << report.filesChecked << " files are fine: the folder is playable.\n";
        return 0;
    }
    out << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems") << " in "
        << report.filesChecked << " files: the folder is not playable.\n";
    return 1;
}

int RunDataCheck(const fs::path& folder)
{
    // The readers consult the settings (texture filtering, the player's model); a
    // fatal alert in a reader saves them, so they must be the stored ones.
    InitDefaultPrefs();
    LoadPrefs(&gGamePrefs);
    const int status = PrintDataCheckReport(CheckDataFolder(folder, GameDataFileChecks()), std::cout);
    std::cout.flush();
    return status;
}
