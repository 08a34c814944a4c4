// gorvalix_viewer: screenshots of the game's art drawn by the game's own loaders,
// animation, skinning and renderer, for judging the art by eye.
//
//   gorvalix_viewer models <Data folder> <file.3dmf> <out.png>
//   gorvalix_viewer creature <Data folder> <skeleton type 0..5> <out.png>
//   gorvalix_viewer test-creature <Data folder> <skeleton type 0..5>
//   gorvalix_viewer island <Data folder> <out folder>
//
// All but test-creature need an X display (the screenshot script starts a private Xvfb).
// The third writes a small stand-in creature for trying the creature sheet.
#include "Session.h"
#include "Sheets.h"
#include "TestCreature.h"

#include "toolbox/Toolbox.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int Usage()
{
    std::fprintf(stderr,
                 "usage: gorvalix_viewer models <Data folder> <file.3dmf> <out.png>\n"
                 "       gorvalix_viewer creature <Data folder> <skeleton type 0..5> <out.png>\n"
                 "       gorvalix_viewer test-creature <Data folder> <skeleton type 0..5>\n"
                 "       gorvalix_viewer island <Data folder> <out folder>\n");
    return 2;
}

// "0".."5" only; anything else is -1.
int ParseSkeletonType(const std::string& text)
{
    if (text.size() != 1 || text[0] < '0' || text[0] > '5')
        return -1;
    return text[0] - '0';
}

// A model file named plainly is looked for in the data folder's Models folder.
fs::path ResolveModelFile(const fs::path& dataFolder, const fs::path& name)
{
    if (fs::exists(name))
        return fs::absolute(name);
    return fs::absolute(dataFolder / "Models" / name);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const std::string mode = argv[1];
    const fs::path dataFolder = fs::absolute(argv[2]);
    if (!fs::is_directory(dataFolder)) {
        std::fprintf(stderr, "gorvalix_viewer: no data folder at %s\n", dataFolder.c_str());
        return 1;
    }

    try {
        if (mode == "test-creature" && argc == 4) {
            const int type = ParseSkeletonType(argv[3]);
            if (type < 0)
                return Usage();
            Viewer::WriteTestCreature(dataFolder, type);
            return 0;
        }
        if (mode == "models" && argc == 5) {
            const fs::path modelFile = ResolveModelFile(dataFolder, argv[3]);
            if (!fs::is_regular_file(modelFile)) {
                std::fprintf(stderr, "gorvalix_viewer: no model file %s\n", modelFile.c_str());
                return 1;
            }
            Viewer::StartSession(dataFolder, Viewer::kModelSheetWidth, Viewer::kModelSheetHeight);
            Viewer::DrawModelSheet(modelFile, fs::absolute(argv[4]));
            Viewer::StopSession();
            return 0;
        }
        if (mode == "creature" && argc == 5) {
            const int type = ParseSkeletonType(argv[3]);
            if (type < 0)
                return Usage();
            Viewer::StartSession(dataFolder, Viewer::kCreatureSheetWidth, Viewer::kCreatureSheetHeight);
            Viewer::DrawCreatureSheet(type, fs::absolute(argv[4]));
            Viewer::StopSession();
            return 0;
        }
        if (mode == "island" && argc == 4) {
            Viewer::StartSession(dataFolder, Viewer::kIslandViewWidth, Viewer::kIslandViewHeight);
            Viewer::DrawIslandViews(fs::absolute(argv[3]));
            Viewer::StopSession();
            return 0;
        }
        return Usage();
    } catch (const Mirel::QuitRequest&) {
        // A fatal alert of the game's code; its text is already on standard error.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gorvalix_viewer: %s\n", e.what());
    }
    Viewer::StopSession();
    return 1;
}
