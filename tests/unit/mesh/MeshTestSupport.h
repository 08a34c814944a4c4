// Helpers shared by the mesh and 3DMF suites.
#pragma once

#include "toolbox/Q3MetaFile.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace MeshTest {

// Runs f and checks that it throws an exception whose text is message.
template <typename F>
void ExpectError(F&& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

struct MetaFileDeleter {
    void operator()(TQ3MetaFile* metaFile) const { Q3MetaFile_Dispose(metaFile); }
};
using MetaFilePtr = std::unique_ptr<TQ3MetaFile, MetaFileDeleter>;

// Loads from an exactly sized heap copy, so the sanitizers catch any read past the
// file's bytes.
inline MetaFilePtr Load(const std::string& bytes)
{
    std::vector<char> exact(bytes.begin(), bytes.end());
    return MetaFilePtr(Q3MetaFile_Load3DMF(exact.data(), exact.size()));
}

}  // namespace MeshTest
