// Writes the level's terrain files: the tileset (".trt", 32 x 32 tile textures of
// 16-bit 1-5-5-5 texels) and the terrain file (".ter": texture, height-map and path
// layers, 300 height-map tiles, tile attribute records and the item list). Both are
// big-endian. The terrain file is laid out header, texture layer, height-map layer,
// path layer, height-map tiles, attributes, item list; the offsets in Layout say where
// each part landed so that tests can damage a chosen part.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TerrainWriter {

constexpr int kTileTexels = 32;           // a tile texture is 32 x 32 texels
constexpr int kHeightMapSize = 32;        // a height-map tile is 32 x 32 bytes
constexpr int kNumHeightMaps = 300;       // height-map tiles stored in every terrain file
constexpr int kHeaderSize = 40;
constexpr int kItemRecordSize = 20;
constexpr int kAttributeRecordSize = 8;

using TileTexture = std::array<uint16_t, kTileTexels * kTileTexels>;   // row by row
using HeightMap = std::array<uint8_t, kHeightMapSize * kHeightMapSize>;  // [row][column]

// A 1-5-5-5 texel from 8-bit channels (the low 3 bits are dropped).
constexpr uint16_t Texel(int r, int g, int b)
{
    return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

struct TileAttribute {
    uint16_t flags = 0;
    int16_t parm0 = 0;
    int8_t parm1 = 0;
    int8_t parm2 = 0;
    int16_t unused = 0;
};

struct Item {
    uint16_t x = 0;  // item units of 4.375 world units; 160 per supertile
    uint16_t z = 0;
    uint16_t type = 0;
    std::array<uint8_t, 4> parm{};
    uint16_t flags = 0;  // bit 0: in use
};

struct Terrain {
    int16_t width = 0;  // tiles along x (columns)
    int16_t depth = 0;  // tiles along z (rows)
    // Layers of depth rows of width values, index row * width + column.
    std::vector<uint16_t> textureLayer;    // tile number | orientation bits 12-15
    std::vector<uint16_t> heightMapLayer;  // height-map number | bit 14 flip z | bit 15 flip x
    std::vector<uint16_t> pathLayer;       // path code
    std::vector<HeightMap> heightMaps;     // at most 300; the rest are written as zeros
    std::vector<TileAttribute> attributes;
    std::vector<Item> items;               // must be sorted by x / 160
    int extraAttributeBytes = 0;           // bytes after the last record, inside the range

    // A terrain of the given size with every layer 0.
    static Terrain Blank(int16_t width, int16_t depth);
    uint16_t& TextureAt(int row, int col) { return textureLayer[size_t(row * width + col)]; }
    uint16_t& HeightMapAt(int row, int col) { return heightMapLayer[size_t(row * width + col)]; }
    uint16_t& PathAt(int row, int col) { return pathLayer[size_t(row * width + col)]; }
};

// File offsets of the parts of a terrain file as TerrainBytes wrote them.
struct Layout {
    int32_t textureLayer, heightMapLayer, pathLayer, itemList, heightMapTiles, attributesStart, attributesEnd;
    int32_t fileSize;
};

std::string TilesetBytes(const std::vector<TileTexture>& tiles);
std::string TerrainBytes(const Terrain& terrain, Layout* layout = nullptr);

// The same, written to files (folders are created).
void WriteTileset(const std::vector<TileTexture>& tiles, const std::filesystem::path& path);
void WriteTerrain(const Terrain& terrain, const std::filesystem::path& path);

}  // namespace TerrainWriter
