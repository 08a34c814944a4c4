// File Manager set-up for the suites that read images from disk.
#pragma once

#include "TestSupport.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace ImageTest {

// The volume's directory 0 is the working directory at Init and its tables live for the
// whole process, so Init runs once from a temporary folder that outlives every test.
inline void EnsureFilesInitialized()
{
    if (Mirel::Files::IsInitialized())
        return;
    static TestSupport::TempDir root;
    TestSupport::ScopedCurrentDir inRoot(root.Path());
    Mirel::Files::Init();
}

// Sets an environment variable for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace ImageTest
