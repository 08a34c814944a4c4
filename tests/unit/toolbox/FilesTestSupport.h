// Shared set-up of the File Manager and Resource Manager suites.
#pragma once

#include "TestSupport.h"
#include "toolbox/HostVolume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace FilesTest {

// The volume's directory 0 is the working directory at Init and the tables live for
// the whole process, so Init runs once, from inside a temporary folder that outlives
// every test. If another suite initialised the volume first, its volume is used.
inline void EnsureFilesInitialized()
{
    if (Mirel::Files::IsInitialized())
        return;
    static TestSupport::TempDir root;
    TestSupport::ScopedCurrentDir inRoot(root.Path());
    Mirel::Files::Init();
}

inline std::filesystem::path VolumeRoot()
{
    return Mirel::Files::GetHostVolume().directoryPaths[0];
}

// A fresh temporary folder registered on the volume; checks on tear-down that the
// test left no reference number behind.
class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureFilesInitialized();
        openAtStart = Mirel::Files::GetOpenForks().Count();
        dirID = Mirel::Files::GetHostVolume().GetDirectoryID(temp.Path());
    }

    void TearDown() override { EXPECT_EQ(Mirel::Files::GetOpenForks().Count(), openAtStart) << "leaked refNum"; }

    std::filesystem::path Host(const std::string& relative) const { return temp.Path() / relative; }

    FSSpec Spec(const char* colonPath, OSErr expected = noErr) const
    {
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(0, dirID, colonPath, &spec), expected) << colonPath;
        return spec;
    }

    TestSupport::TempDir temp;
    int32_t dirID = -1;
    int16_t openAtStart = 0;
};

template <typename F>
void ExpectThrowText(F&& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

using TestSupport::ScopedEnv;

}  // namespace FilesTest
