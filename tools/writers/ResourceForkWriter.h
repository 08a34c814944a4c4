// Builds classic resource forks and wraps them in AppleDouble ".rsrc" files, the form
// in which the File Manager finds a file's resource fork.
#pragma once

#include "toolbox/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Writers {

using Bytes = std::vector<uint8_t>;

// AppleDouble layout produced by WrapAppleDouble: a Finder-info entry (ID 9) followed
// by the resource-fork entry (ID 2), whose data start at kAppleDoubleForkOffset.
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleDoubleVersion = 0x00020000;
constexpr uint32_t kAppleDoubleEntryCountOffset = 24;
constexpr uint32_t kAppleDoubleFirstEntryOffset = 26;
constexpr uint32_t kAppleDoubleFinderInfoSize = 32;
constexpr uint32_t kAppleDoubleForkOffset = kAppleDoubleFirstEntryOffset + 2 * 12 + kAppleDoubleFinderInfoSize;

class ResourceForkWriter {
public:
    // Adds a resource. An empty name writes none. Adding the same type and ID twice
    // writes two references; readers keep the later one.
    void Add(ResType type, int16_t id, const Bytes& data, const std::string& name = "", uint8_t attributes = 0);

    // The raw resource fork: 256-byte header, data area, map.
    Bytes BuildFork() const;
    Bytes BuildAppleDouble() const;
    // Writes the AppleDouble file, creating its folder.
    void WriteAppleDouble(const std::filesystem::path& rsrcPath) const;

private:
    struct Resource {
        ResType type;
        int16_t id;
        std::string name;
        uint8_t attributes;
        Bytes data;
    };
    std::vector<Resource> resources_;
};

Bytes WrapAppleDouble(const Bytes& fork);

// Data of a 'STR#' resource holding the given strings.
Bytes MakeStringList(const std::vector<std::string>& strings);

}  // namespace Writers
