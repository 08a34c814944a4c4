// Helpers shared by the mesh and 3DMF suites.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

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

}  // namespace MeshTest
