/*
 * Serialises resources collected in memory into a big-endian resource fork and can wrap that fork
 * in an AppleDouble container. Add queues entries, and BuildFork lays them out as header, data
 * area and map without changing the queue, so it can be called again after further additions.
 * BuildAppleDouble passes the fork through WrapAppleDouble, and WriteAppleDouble puts the result
 * on disk. MakeStringList is independent of the writer: it produces bytes that a caller can hand
 * to Add.
 */
#include "writers/ResourceForkWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace Writers {
namespace {

constexpr uint32_t kDataAreaOffset = 256;
// The map header is 22 zero bytes plus three 16-bit fields, 22 + 6 = 28; BuildFork must keep
// writing exactly that much before the type list.
constexpr uint16_t kTypeListOffset = 28;  // from map start: right after the fixed map header
constexpr uint32_t kFinderInfoEntry = 9;
constexpr uint32_t kResourceForkEntry = 2;

void Put16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put32(Bytes& out, uint32_t v)
{
    Put16(out, uint16_t(v >> 16));
    Put16(out, uint16_t(v));
}

}  // namespace

void ResourceForkWriter::Add(ResType type, int16_t id, const Bytes& data, const std::string& name, uint8_t attributes)
{
    // The map stores a name's length in a single byte, so 255 is the longest that fits.
    if (name.size() > 255)
        throw std::length_error("ResourceForkWriter: resource name longer than 255 bytes");
    resources_.push_back({type, id, name, attributes, data});
}

Bytes ResourceForkWriter::BuildFork() const
{
    // Types in order of first appearance, references in the order they were added.
    std::vector<ResType> types;
    for (const Resource& r : resources_)
        if (std::find(types.begin(), types.end(), r.type) == types.end())
            types.push_back(r.type);

    Bytes data;
    std::vector<uint32_t> dataOffsets;
    for (const Resource& r : resources_) {
        // Offsets count from the start of the data area and point at the length word, not at the
        // first data byte. Resources of 5 and 3 bytes get offsets 0 and 9.
        dataOffsets.push_back(uint32_t(data.size()));
        // A reference shares one 32-bit word between attributes (top byte) and data offset, so an
        // offset above 24 bits would spill into the attributes.
        if (data.size() > 0x00FFFFFF)
            throw std::length_error("ResourceForkWriter: data area beyond 16 MB");
        Put32(data, uint32_t(r.data.size()));
        data.insert(data.end(), r.data.begin(), r.data.end());
    }

    Bytes typeList;  // starts with the type count, as the reference-list offsets count from it
    Bytes refLists;
    Bytes names;
    // Counts in the map are stored minus one, here and for each type below; a fork with no
    // resources therefore holds 0xFFFF.
    Put16(typeList, uint16_t(types.size() - 1));
    // The reference lists follow the 2-byte count and the 8-byte type entries. With two types the
    // first list is at 18; if it holds one 12-byte reference, the second is at 30.
    const size_t refListsStart = 2 + 8 * types.size();
    for (ResType type : types) {
        uint16_t count = 0;
        size_t refListOffset = refListsStart + refLists.size();
        for (size_t i = 0; i < resources_.size(); i++) {
            const Resource& r = resources_[i];
            if (r.type != type)
                continue;
            count++;
            Put16(refLists, uint16_t(r.id));
            if (r.name.empty()) {
                // 0xFFFF marks a resource without a name; other values are offsets into the name
                // list, where each name follows its length byte.
                Put16(refLists, 0xFFFF);
            } else {
                Put16(refLists, uint16_t(names.size()));
                names.push_back(uint8_t(r.name.size()));
                names.insert(names.end(), r.name.begin(), r.name.end());
            }
            // The index i runs over all resources, not just those of this type, so it also selects
            // the matching data offset.
            Put32(refLists, (uint32_t(r.attributes) << 24) | dataOffsets[i]);
            Put32(refLists, 0);
        }
        Put32(typeList, type);
        Put16(typeList, uint16_t(count - 1));
        Put16(typeList, uint16_t(refListOffset));
    }

    Bytes map(22, 0);  // header copy, next-map handle, file refNum: left zero
    Put16(map, 0);     // attributes
    Put16(map, kTypeListOffset);
    // The name list comes after the type list and all references. One resource gives 28 + 10 + 12
    // = 50.
    Put16(map, uint16_t(kTypeListOffset + typeList.size() + refLists.size()));
    map.insert(map.end(), typeList.begin(), typeList.end());
    map.insert(map.end(), refLists.begin(), refLists.end());
    map.insert(map.end(), names.begin(), names.end());
    // Offsets inside the map are 16-bit.
    if (kTypeListOffset + typeList.size() + refLists.size() + names.size() > 0xFFFF)
        throw std::length_error("ResourceForkWriter: resource map beyond 64 KB");

    // The header holds the offsets of data and map, then their lengths. A single 4-byte resource
    // makes an 8-byte data area, so the map starts at 264.
    Bytes fork;
    Put32(fork, kDataAreaOffset);
    Put32(fork, uint32_t(kDataAreaOffset + data.size()));
    Put32(fork, uint32_t(data.size()));
    Put32(fork, uint32_t(map.size()));
    fork.resize(kDataAreaOffset, 0);
    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), map.begin(), map.end());
    return fork;
}

Bytes WrapAppleDouble(const Bytes& fork)
{
    Bytes out;
    Put32(out, kAppleDoubleMagic);
    Put32(out, kAppleDoubleVersion);
    out.resize(kAppleDoubleEntryCountOffset, 0);  // filler
    Put16(out, 2);
    Put32(out, kFinderInfoEntry);
    // The Finder info fills the gap between the entry table and the fork: 26 + 24 = 50, and 50 +
    // 32 = 82, where the fork starts.
    Put32(out, kAppleDoubleForkOffset - kAppleDoubleFinderInfoSize);
    Put32(out, kAppleDoubleFinderInfoSize);
    Put32(out, kResourceForkEntry);
    Put32(out, kAppleDoubleForkOffset);
    Put32(out, uint32_t(fork.size()));
    out.resize(kAppleDoubleForkOffset, 0);  // Finder info left blank
    out.insert(out.end(), fork.begin(), fork.end());
    return out;
}

Bytes ResourceForkWriter::BuildAppleDouble() const
{
    return WrapAppleDouble(BuildFork());
}

void ResourceForkWriter::WriteAppleDouble(const std::filesystem::path& rsrcPath) const
{
    if (rsrcPath.has_parent_path())
        std::filesystem::create_directories(rsrcPath.parent_path());
    // The bytes are built before the file is opened for truncation, so a length error leaves an
    // existing file as it was.
    Bytes bytes = BuildAppleDouble();
    std::ofstream out(rsrcPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("ResourceForkWriter: cannot write " + rsrcPath.string());
}

// Writes a 16-bit count, then each string as a length byte and its characters. A list holding just
// "ab" becomes 00 01 02 61 62.
Bytes MakeStringList(const std::vector<std::string>& strings)
{
    Bytes out;
    Put16(out, uint16_t(strings.size()));
    for (const std::string& s : strings) {
        if (s.size() > 255)
            throw std::length_error("MakeStringList: string longer than 255 bytes");
        out.push_back(uint8_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

}  // namespace Writers
