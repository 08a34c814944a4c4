// Inputs that once broke a loader under the fuzzer, kept in tests/fuzz/regressions/
// <target>/ so that the unit tests read them again (and every fuzz run starts from them).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace FuzzRegressions {

// Given by the build: __FILE__ can be relative to the folder the compiler ran in (a
// compiler cache shares objects between checkouts so), which a test run from another
// folder would not find.
inline const std::filesystem::path kFolder = GORVALIX_FUZZ_REGRESSIONS;

inline std::filesystem::path Path(const std::string& target, const std::string& name)
{
    return kFolder / target / name;
}

inline std::string Read(const std::string& target, const std::string& name)
{
    std::ifstream in(Path(target, name), std::ios::binary);
    if (!in)
        throw std::runtime_error("missing regression input " + Path(target, name).string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace FuzzRegressions
