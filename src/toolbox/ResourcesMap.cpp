#include "toolbox/ResourcesMap.h"

#include "toolbox/BigEndianIO.h"

#include <limits>
#include <stdexcept>

namespace Mirel::Resources {
namespace {

constexpr uint32_t kExpectedDataAreaOffset = 256;
constexpr uint16_t kNoName = 0xFFFF;

uint64_t StreamEnd(std::istream& stream)
{
    StreamPosGuard guard(stream);
    stream.seekg(0, std::ios::end);
    return uint64_t(stream.tellg());
}

}  // namespace

void ReadResourceMap(std::istream& stream, OpenResourceFile& file)
{
    BigEndianReader reader(stream);
    const uint64_t base = reader.Tell();
    const uint64_t forkEnd = StreamEnd(stream);

    uint32_t dataAreaOffset = reader.Read<uint32_t>();
    uint32_t mapOffset = reader.Read<uint32_t>();
    reader.Skip(4 + 4 + 240);  // data and map lengths, reserved
    if (reader.Tell() != base + dataAreaOffset)
        throw std::runtime_error("FSpOpenResFile: Unexpected data offset");
    static_assert(kExpectedDataAreaOffset == 4 + 4 + 4 + 4 + 240);

    const uint64_t mapStart = base + mapOffset;
    reader.Goto(mapStart);
    reader.Skip(22 + 2);  // header copy, next-map handle, file refNum; map attributes
    uint16_t typeListOffset = reader.Read<uint16_t>();
    uint16_t nameListOffset = reader.Read<uint16_t>();
    // Counts are stored minus one; an empty map stores -1.
    int typeCount = reader.Read<int16_t>() + 1;

    for (int t = 0; t < typeCount; t++) {
        ResType type = reader.Read<uint32_t>();
        int resourceCount = reader.Read<int16_t>() + 1;
        uint16_t refListOffset = reader.Read<uint16_t>();

        StreamPosGuard typeListPosition(stream);
        reader.Goto(mapStart + typeListOffset + refListOffset);
        for (int r = 0; r < resourceCount; r++) {
            int16_t id = reader.Read<int16_t>();
            uint16_t nameOffset = reader.Read<uint16_t>();
            uint32_t packed = reader.Read<uint32_t>();
            reader.Skip(4);  // reserved handle

            StreamPosGuard refListPosition(stream);
            uint8_t attributes = uint8_t(packed >> 24);
            if (attributes & kResAttrCompressed)
                throw std::runtime_error("FSpOpenResFile: Compressed resources not supported yet");

            std::string name;
            if (nameOffset != kNoName) {
                reader.Goto(mapStart + nameListOffset + nameOffset);
                name = reader.ReadPascalString(1);
            }

            reader.Goto(base + dataAreaOffset + (packed & 0x00FFFFFF));
            uint32_t length = reader.Read<uint32_t>();
            uint64_t dataStart = reader.Tell();
            // A length that runs past the end of the fork would make a fetch allocate
            // a block of that size and then fail; reject the file while opening.
            if (dataStart + length > forkEnd || length > uint32_t(std::numeric_limits<int32_t>::max()))
                throw std::runtime_error("FSpOpenResFile: Resource data runs past end of fork");

            file.types[type][id] = ResourceEntry{file.refNum, type, id, attributes, length, dataStart, std::move(name)};
        }
    }
}

}  // namespace Mirel::Resources
