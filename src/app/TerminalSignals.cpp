#include "app/TerminalSignals.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kTerminalSignals[] = {SIGTERM, SIGINT};

volatile std::sig_atomic_t gSignal = 0;
pid_t gHandlerOwner = 0;  // the process the handler serves; forks inherit the handler
bool gGameHandling = false;

void OnTerminalSignal(int sig)
{
    // A forked copy (the process showing a message box) has nothing to shut down.
    if (getpid() != gHandlerOwner)
        _exit(128 + sig);
    gSignal = sig;
}

void SetHandlers(void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; i++)
        sigaction(kTerminalSignals[i], &action, previous ? &previous[i] : nullptr);
}

// The parent process id from /proc/<pid>/stat: the field after the state, which
// follows the parenthesised command name.
pid_t ParentOf(const std::filesystem::path& statFile)
{
    std::ifstream in(statFile);
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size())
        return 0;
    return pid_t(std::atol(stat.c_str() + close + 4));
}

// Ends the processes this one forked: SDL shows its X11 message box from one (or
// from a dialog program it started), and waits for it.
void EndChildProcesses()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ParentOf(entry.path() / "stat") == getpid())
            kill(pid_t(std::atol(name.c_str())), SIGKILL);
    }
}

}  // namespace

void InstallTerminalSignalHandlers()
{
    gHandlerOwner = getpid();
    gGameHandling = true;
    SetHandlers(OnTerminalSignal, nullptr);
}

bool TerminalSignalReceived()
{
    return gSignal != 0;
}

int ShowBoxClosedBySignals(const std::function<int()>& showBox)
{
    struct sigaction previous[2];
    const bool borrowed = !gGameHandling;
    if (borrowed) {
        gHandlerOwner = getpid();
        gSignal = 0;
        SetHandlers(OnTerminalSignal, previous);
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool boxDone = false, closed = false;
    std::thread watcher([&] {
        std::unique_lock lock(mutex);
        while (!boxDone) {
            if (gSignal) {
                EndChildProcesses();
                closed = true;
            }
            wake.wait_for(lock, std::chrono::milliseconds(20));
        }
    });
    int result = showBox();
    {
        std::lock_guard lock(mutex);
        boxDone = true;
    }
    wake.notify_one();
    watcher.join();
    if (closed)
        result = 0;  // the box was shown, and the signal took its click's place

    if (borrowed) {
        const int sig = gSignal;
        for (int i = 0; i < 2; i++)
            sigaction(kTerminalSignals[i], &previous[i], nullptr);
        gSignal = 0;
        if (sig)
            raise(sig);
    }
    return result;
}
