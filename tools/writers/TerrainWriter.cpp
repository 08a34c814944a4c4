/*
 * Serialises tilesets and terrains into big-endian strings in memory, then saves those strings to
 * disk. A terrain is built by appending each part in file order behind a zeroed header and noting
 * where it begins; once the parts are in place, the noted offsets are stored back into the header.
 * The checks on layer sizes and height-map count throw while the bytes are being built, so input
 * they reject leaves an existing file untouched.
 */
#include "TerrainWriter.h"

#include <fstream>
#include <stdexcept>

namespace TerrainWriter {
namespace {

void Put16(std::string& out, uint32_t v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// The size check keeps a wrong layer from shifting everything behind it: a 3 x 2 terrain needs
// exactly 6 values, which become 12 bytes.
void PutLayer(std::string& out, const std::vector<uint16_t>& layer, const Terrain& terrain)
{
    if (layer.size() != size_t(terrain.width) * size_t(terrain.depth))
        throw std::invalid_argument("terrain layer size does not match width x depth");
    for (uint16_t v : layer)
        Put16(out, v);
}

// Overwrites four bytes that are already there, so the string keeps its length and the recorded
// offsets stay valid.
void Store32(std::string& out, size_t at, uint32_t v)
{
    std::string bytes;
    Put32(bytes, v);
    out.replace(at, 4, bytes);
}

// Creates missing folders first because ofstream does not. A failed open also ends in the throw,
// since writing to a failed stream leaves it failed.
void WriteBytes(const std::string& bytes, const std::filesystem::path& path)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

Terrain Terrain::Blank(int16_t width, int16_t depth)
{
    Terrain t;
    t.width = width;
    t.depth = depth;
    const size_t n = size_t(width) * size_t(depth);
    t.textureLayer.assign(n, 0);
    t.heightMapLayer.assign(n, 0);
    t.pathLayer.assign(n, 0);
    return t;
}

std::string TilesetBytes(const std::vector<TileTexture>& tiles)
{
    std::string out;
    Put32(out, uint32_t(tiles.size()));
    for (const TileTexture& tile : tiles)
        for (uint16_t texel : tile)
            Put16(out, texel);
    return out;
}

std::string TerrainBytes(const Terrain& terrain, Layout* layout)
{
    if (terrain.heightMaps.size() > size_t(kNumHeightMaps))
        throw std::invalid_argument("a terrain file holds at most 300 height maps");

    Layout at{};
    std::string out(kHeaderSize, '\0');
    at.textureLayer = int32_t(out.size());
    PutLayer(out, terrain.textureLayer, terrain);
    at.heightMapLayer = int32_t(out.size());
    PutLayer(out, terrain.heightMapLayer, terrain);
    at.pathLayer = int32_t(out.size());
    PutLayer(out, terrain.pathLayer, terrain);
    // The 16-bit layers end off a 4-byte boundary when the tile count is odd: 3 x 3 tiles give 40
    // + 54 = 94 bytes, padded to 96.
    while (out.size() % 4)
        out += '\0';

    at.heightMapTiles = int32_t(out.size());
    for (const HeightMap& map : terrain.heightMaps)
        out.append(reinterpret_cast<const char*>(map.data()), map.size());
    // Fills the unused slots so that the attributes begin 300 x 1024 bytes after the first tile
    // whatever the map count. The check at the top keeps the subtraction from going negative.
    out.append(size_t(kNumHeightMaps - int(terrain.heightMaps.size())) * sizeof(HeightMap), '\0');

    at.attributesStart = int32_t(out.size());
    for (const TileAttribute& a : terrain.attributes) {
        Put16(out, a.flags);
        Put16(out, uint16_t(a.parm0));
        out += char(a.parm1);
        out += char(a.parm2);
        Put16(out, uint16_t(a.unused));
    }
    out.append(size_t(terrain.extraAttributeBytes), '\0');
    // Taken before the padding, so the range covers the extra bytes but not the alignment zeros:
    // one record plus 3 extra bytes span 11 bytes, and one zero follows.
    at.attributesEnd = int32_t(out.size());
    while (out.size() % 4)
        out += '\0';

    // The chain indices are rebuilt by the loader; junk here proves it.
    at.itemList = int32_t(out.size());
    Put32(out, uint32_t(terrain.items.size()));
    for (const Item& item : terrain.items) {
        Put16(out, item.x);
        Put16(out, item.z);
        Put16(out, item.type);
        for (uint8_t p : item.parm)
            out += char(p);
        Put16(out, item.flags);
        Put32(out, 0x5A5A5A5A);
        Put32(out, 0xA5A5A5A5);
    }
    at.fileSize = int32_t(out.size());

    // Header bytes 16-19 and 24-27 are not filled in here and keep their initial zeros.
    Store32(out, 0, uint32_t(at.textureLayer));
    Store32(out, 4, uint32_t(at.heightMapLayer));
    Store32(out, 8, uint32_t(at.pathLayer));
    Store32(out, 12, uint32_t(at.itemList));
    Store32(out, 20, uint32_t(at.heightMapTiles));
    out[28] = char((uint16_t(terrain.width) >> 8) & 0xFF);
    out[29] = char(uint16_t(terrain.width) & 0xFF);
    out[30] = char((uint16_t(terrain.depth) >> 8) & 0xFF);
    out[31] = char(uint16_t(terrain.depth) & 0xFF);
    Store32(out, 32, uint32_t(at.attributesStart));
    Store32(out, 36, uint32_t(at.attributesEnd));
    if (layout)
        *layout = at;
    return out;
}

void WriteTileset(const std::vector<TileTexture>& tiles, const std::filesystem::path& path)
{
    WriteBytes(TilesetBytes(tiles), path);
}

void WriteTerrain(const Terrain& terrain, const std::filesystem::path& path)
{
    WriteBytes(TerrainBytes(terrain), path);
}

}  // namespace TerrainWriter
