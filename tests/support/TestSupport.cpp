#include "TestSupport.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "toolbox/cmixer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace TestSupport {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "gorvalix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

void SetEnv(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

}  // namespace

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
{
    if (const char* old = std::getenv(name))
        old_ = old;
    SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv()
{
    SetEnv(name_, old_);
}

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : previous_(fs::current_path())
{
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    fs::current_path(previous_, ec);
}

}  // namespace TestSupport

namespace TestSupport {
namespace {

std::vector<RecordedMessageBox> gMessageBoxes;

int RecordMessageBox(uint32_t flags, const char* title, const char* text)
{
    gMessageBoxes.push_back({flags, title, text});
    return 0;
}

[[maybe_unused]] const bool gMessageBoxesRecorded = [] {
    SetMessageBoxFunc(RecordMessageBox);
    return true;
}();

}  // namespace

void RestoreMessageBoxRecorder()
{
    SetMessageBoxFunc(RecordMessageBox);
}

const std::vector<RecordedMessageBox>& MessageBoxes()
{
    return gMessageBoxes;
}

void ClearMessageBoxes()
{
    gMessageBoxes.clear();
}

}  // namespace TestSupport

namespace TestSupport {

std::vector<std::string> OtherThreads()
{
    std::vector<std::string> names;
    std::error_code error;
    const std::string self = std::to_string(getpid());
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self)
            continue;
        std::string name = ReadFile(task.path() / "comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

void StopAudioAndGL()
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
        ShutdownAudio();
    if (gGLContext) {
        SDL_GL_DeleteContext(gGLContext);
        gGLContext = nullptr;
    }
}

namespace {

// After the last test: the audio device closed and the GL context deleted, so that
// SDL's audio thread and the GL context's own work are gone before the process exits
// and the leak checker of a sanitizer build stops the world to look. The window and
// the driver stay loaded, so the checker can still name the driver's own allocations
// (the driver's per-screen threads stay with them). An audio thread still running
// then is a failure.
class ExitTeardown : public ::testing::Environment {
public:
    void TearDown() override
    {
        StopAudioAndGL();
        for (const std::string& name : OtherThreads())
            EXPECT_NE(name.rfind("SDLAudio", 0), 0u) << "the audio thread \"" << name << "\" runs at the exit";
    }
};

[[maybe_unused]] ::testing::Environment* const gExitTeardown = ::testing::AddGlobalTestEnvironment(new ExitTeardown);

}  // namespace
}  // namespace TestSupport
