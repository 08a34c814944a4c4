// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Sets (or, with nullopt, unsets) an environment variable for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Runs f and returns the text of the exception it throws ("" when none).
std::string ErrorOf(const std::function<void()>& f);

// Makes the given folder the process's working directory for the object's lifetime.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();

private:
    std::filesystem::path previous_;
};

}  // namespace TestSupport

namespace TestSupport {

// Every message box a test triggers is recorded here instead of being shown, so
// that no test ever waits for a click.
struct RecordedMessageBox {
    uint32_t flags = 0;
    std::string title;
    std::string text;
};
const std::vector<RecordedMessageBox>& MessageBoxes();
void ClearMessageBoxes();
// Puts the recording message box back after a test installed its own.
void RestoreMessageBoxRecorder();

// Names of the process's threads other than the main one.
std::vector<std::string> OtherThreads();
// Closes the audio device and deletes the GL context, if there are any; every test
// process does so after its last test.
void StopAudioAndGL();

}  // namespace TestSupport
