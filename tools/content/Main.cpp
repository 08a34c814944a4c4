// gorvalix_content <output Data folder>: writes the game's content pack.
// gorvalix_content --icon <file.png> <size>: writes the desktop icon.
#include "writers/ContentIcon.h"
#include "writers/ContentPack.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

// The exit status tells the caller which case occurred: 0 when the output was written, 1 when a
// writer threw, 2 when the arguments fit neither form.
int main(int argc, char** argv)
{
    // Tested before the folder form, which takes exactly one argument. std::stoi throws when the
    // size does not begin with a number, so that case also ends in the handler below with status
    // 1.
    if (argc == 4 && std::string(argv[1]) == "--icon") {
        try {
            Content::WriteIconFile(argv[2], std::stoi(argv[3]));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gorvalix_content: %s\n", e.what());
            return 1;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output Data folder>\n", argv[0]);
        return 2;
    }
    try {
        // A steady clock, so a change of the system time during the run cannot distort the
        // duration.
        const auto start = std::chrono::steady_clock::now();
        const Content::PackReport report = Content::GenerateContentPack(argv[1]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("gorvalix_content: %zu files, %.2f MiB in %.2f s -> %s\n", report.files.size(),
                    double(report.totalBytes) / (1024.0 * 1024.0), seconds, argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gorvalix_content: %s\n", e.what());
        return 1;
    }
}
