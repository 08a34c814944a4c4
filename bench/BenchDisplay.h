// Benchmarks that draw need an X display: $DISPLAY when set, otherwise a private Xvfb
// started on a free display number and stopped at exit.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace BenchDisplay {

// Gives the process a usable display and publishes it through the environment: EnsureDisplay
// launches a server when none is inherited and records its pid here, and StopXvfb, registered with
// atexit, ends and reaps it. Call EnsureDisplay before any code that reads DISPLAY.
inline pid_t gXvfbPid = -1;

inline void StopXvfb()
{
    if (gXvfbPid > 0) {
        kill(gXvfbPid, SIGTERM);
        waitpid(gXvfbPid, nullptr, 0);
    }
}

inline bool EnsureDisplay()
{
    if (std::getenv("DISPLAY"))
        return true;
    // Starting from the process id tends to keep parallel benchmarks apart: pid 1234 begins at
    // 234.
    for (int display = 200 + int(getpid() % 300); display < 1000; display++) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") || std::filesystem::exists(socket))
            continue;
        std::string name = ":" + std::to_string(display);
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stderr))
                _exit(126);
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // _exit leaves the atexit handlers and buffered output copied from the parent alone.
            _exit(127);
        }
        // The socket file is the sign that the server is up; 100 polls of 50 ms allow it about
        // five seconds.
        for (int i = 0; i < 100 && pid > 0; i++) {
            if (std::filesystem::exists(socket)) {
                gXvfbPid = pid;
                std::atexit(StopXvfb);
                setenv("DISPLAY", name.c_str(), 1);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    return false;
}

}  // namespace BenchDisplay
