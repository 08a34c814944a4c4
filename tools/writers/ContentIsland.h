// The island of level 1: its height field, ground, walls, tile textures, items and map
// picture, designed in code. The terrain file writer turns it into the files the game
// reads.
#pragma once

#include "writers/ContentPack.h"
#include "writers/TerrainWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Content::Island {

constexpr int kSize = 150;                // tiles along x and z
constexpr int kTileUnits = 140;           // world units per tile
constexpr int kLevelBytes = 8;            // height-map bytes per terrain level
constexpr int kMaxLevel = 15;             // 15 x 8 = 120: every height byte stays below 128
constexpr int kItemUnitsPerTile = 32;     // item positions are in 4.375-unit steps
constexpr int kHeightMapLimit = 300;      // height-map tiles a terrain file holds

// Tile attribute bits the game reads.
constexpr uint16_t kDustyGround = 0x10;
constexpr uint16_t kHotGround = 0x20;
constexpr uint16_t kSlowGround = 0x80;

// Path codes: 9 is a wall on all four sides of a tile.
constexpr uint16_t kWallAllSides = 9;
constexpr uint16_t kForceSplitAlongBC = 41;  // split 2
constexpr uint16_t kForceSplitAlongAD = 42;  // split 1

enum Ground : uint8_t {
    kSea, kShallows, kSand, kGrass, kDryGrass, kDirt, kRock, kLavaRock, kMud, kForestFloor, kAsh, kCliff,
    kPondBed, kGroundCount
};

using TileTexture = std::array<uint16_t, 32 * 32>;  // 1-5-5-5 texels, row by row
using HeightMap = std::array<uint8_t, 32 * 32>;     // [row][column]

struct Item {
    uint16_t x = 0, z = 0;  // item units
    uint16_t type = 0;
    std::array<uint8_t, 4> parm{};
};

// Item types of the terrain item table.
enum ItemType : uint16_t {
    kStart = 0, kPowerUp = 1, kTricer = 2, kRex = 3, kLavaPool = 4, kEgg = 5, kSteamVent = 6, kPtera = 7,
    kStego = 8, kTimePortal = 9, kPlant = 10, kRockFormation = 11, kObstacle = 12, kEnclosure = 13,
    kWaterPool = 14, kCrystal = 15, kDiloph = 16, kSinkingPlatform = 17, kBoulder = 18, kSporePod = 19
};

// Egg items' p3 bit: the game makes a nest under the egg.
constexpr uint8_t kEggInNest = 1;

struct Terrain {
    // Layers, index row * kSize + column (row along z, column along x).
    std::vector<uint16_t> textureLayer;    // tile texture number | orientation bits 12-15
    std::vector<uint16_t> heightMapLayer;  // height-map number | bit 14 flip rows | bit 15 flip columns
    std::vector<uint16_t> pathLayer;
    std::vector<HeightMap> heightMaps;     // at most 300
    std::vector<TileTexture> tiles;        // the tileset
    std::vector<uint16_t> tileFlags;       // attribute flags per tile texture
    std::vector<Item> items;               // sorted by supertile column (x / 160)
};

// The designed island. The extreme edition has the same ground and more enemies.
struct Design {
    std::vector<int8_t> level;     // terrain level of each tile's corner sample (0..kMaxLevel)
    std::vector<Ground> ground;    // per tile
    std::vector<uint16_t> path;    // per tile
};

const Design& GetDesign();
Terrain BuildTerrain(bool extreme);
// The same in the terrain file writer's form.
TerrainWriter::Terrain ToTerrainFile(const Terrain& terrain);
// Map.tga: one pixel per tile, coloured by ground and shaded by height.
CardImage DrawMap();

}  // namespace Content::Island
