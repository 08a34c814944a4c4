// Enemies in the play area frame by frame: a flat fixture island with enemy items
// placed relative to the player's start, and the queries the enemy tests share.
#pragma once

#include "GameTestSupport.h"

#include "game/Enemy.h"

#include <functional>
#include <vector>

namespace GameTest {

inline constexpr float kItemUnit = 4.375f;
inline constexpr float kStartX = 1400.0f, kStartZ = 1400.0f;  // the player's start

// Terrain item types of the enemy adders.
enum : uint16_t {
    kItem_Tricer = 2,
    kItem_Rex = 3,
    kItem_Ptera = 7,
    kItem_Stego = 8,
    kItem_Diloph = 16,
};

// An item `ahead` world units in front of the start (the player faces -z) and
// `right` to his right (+x).
TerrainWriter::Item EnemyItem(uint16_t type, float ahead, float right = 0.0f, uint8_t parm3 = 0);
// The flat island (tilesWide columns, kTerrainTiles rows) with these items as well.
TerrainWriter::Terrain IslandWith(const std::vector<TerrainWriter::Item>& items, int tilesWide = kTerrainTiles);

class EnemyGameTest : public GameTestBase {
protected:
    // A play area on the island (the random generator seeded alike every time), the
    // player landed, the score 0.
    void Start(const std::vector<TerrainWriter::Item>& items, int tilesWide = kTerrainTiles);

    static std::vector<ObjNode*> Enemies(int kind = -1);
    static ObjNode* FindEnemy(int kind);
    static bool Alive(const ObjNode* node);
    static TerrainItemEntry* ItemOfType(uint16_t type);
    static bool ItemInUse(uint16_t type);
    static float PlanarDistanceToPlayer(const ObjNode* node);
    // Nodes that hurt the player on touch (venom, a released rock).
    static std::vector<ObjNode*> NodesOfType(uint32_t cType);
    static std::vector<ObjNode*> NodesMovedBy(ObjNodeMoveCall move);

    // Frames until the condition holds (true) or the limit passes (false).
    bool RunUntil(const std::function<bool()>& done, int limit);
    // Moves the player one supertile a frame along x to the given x.
    void WalkPlayerTo(float x);
};

}  // namespace GameTest
