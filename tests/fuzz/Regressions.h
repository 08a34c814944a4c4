// Inputs that once broke a loader under the fuzzer, kept in tests/fuzz/regressions/
// <target>/ so that the unit tests read them again (and every fuzz run starts from them).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace FuzzRegressions {

// __FILE__ may be relative to the build folder; it is made absolute before main, while
// the working directory is still the one the test started in.
inline const std::filesystem::path kFolder = std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "regressions");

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
