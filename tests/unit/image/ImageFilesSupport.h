// File Manager set-up for the suites that read images from disk.
#pragma once

#include "TestSupport.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"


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

}  // namespace ImageTest
