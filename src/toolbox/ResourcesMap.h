// The in-memory form of an open resource file and the parser of its map.
#pragma once

#include "toolbox/Resources.h"

#include <istream>
#include <map>

namespace Mirel::Resources {

struct OpenResourceFile {
    int16_t refNum;
    std::map<ResType, std::map<int16_t, ResourceEntry>> types;
};

// Reads the header and map of the resource fork that starts at the stream's current
// position into file. Entries are added as they are read, so a map that turns out
// to be corrupt leaves the entries read so far. Throws on a corrupt map.
void ReadResourceMap(std::istream& stream, OpenResourceFile& file);

}  // namespace Mirel::Resources
