// The real enemy kinds against the hazards of the island, through their own collision
// tests: the bomb's blast and a rolling boulder hurt them, the spore pod's shards do
// not; and what their distance from the player changes: the predator's half speed,
// the spitter idling, a carried rock leaving with its pterosaur.
#include "EnemyTestSupport.h"

#include "collision/Collision.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "game/Scenery.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kItem_Boulder = 18, kItem_SporePod = 19;
constexpr uint8_t kBombModel = 20;

struct Kind {
    const char* name;
    uint16_t itemType;
    uint8_t kind;
    uint32_t points;
};

const Kind kKinds[] = {
    {"predator", kItem_Rex, kEnemy_Rex, 1250},
    {"pterosaur", kItem_Ptera, kEnemy_Ptera, 2500},
    {"armoured herbivore", kItem_Stego, kEnemy_Stego, 1000},
    {"horned herbivore", kItem_Tricer, kEnemy_Tricer, 1500},
    {"spitter", kItem_Diloph, kEnemy_Diloph, 725},
};

enum class Hazard { Blast, Boulder, SporeShard };

TQ3Point3D Centre(const ObjNode* node)
{
    return {node->Coord.x, node->Coord.y + float(node->TopOff + node->BottomOff) * 0.5f, node->Coord.z};
}

bool BoxesOverlap(const ObjNode* a, const ObjNode* b)
{
    const CollisionBox& p = a->CollisionBoxes[0];
    const CollisionBox& q = b->CollisionBoxes[0];
    return p.left <= q.right && q.left <= p.right && p.back <= q.front && q.back <= p.front && p.bottom <= q.top &&
           q.bottom <= p.top;
}

class EnemyHurt : public EnemyGameTest {};

// Each kind dies of a blast or a boulder for its points; a spore shard inside its box
// leaves it untouched (shards hurt the player only).
TEST_F(EnemyHurt, BlastsAndBouldersHurtEveryKindSporeShardsDoNot)
{
    for (Hazard hazard : {Hazard::Blast, Hazard::Boulder, Hazard::SporeShard})
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(std::string(k.name) + " hazard " + std::to_string(int(hazard)));
            // The boulder wakes at once (nearer than 1200).
            Start({EnemyItem(k.itemType, 900.0f, 300.0f), EnemyItem(kItem_Boulder, 1000.0f, -600.0f),
                   EnemyItem(kItem_SporePod, 700.0f, -300.0f)});
            ObjNode* enemy = FindEnemy(k.kind);
            ASSERT_NE(enemy, nullptr);
            ObjNode* boulder = NodesMovedBy(MoveBoulder).empty() ? nullptr : NodesMovedBy(MoveBoulder)[0];
            ASSERT_NE(boulder, nullptr);
            ASSERT_NE(boulder->CType & CTYPE_HURT_ENEMY, 0u) << "rolling";
            // The pod, brought next to the player, bursts.
            ASSERT_EQ(NodesMovedBy(MoveSporePod).size(), 1u);
            ObjNode* pod = NodesMovedBy(MoveSporePod)[0];
            pod->Coord.x = gPlayerPosition.x + 150.0f;
            pod->Coord.z = gPlayerPosition.z;
            ASSERT_TRUE(RunUntil([] { return !NodesMovedBy(MovePodShard).empty(); }, 5));
            const std::vector<ObjNode*> shards = NodesMovedBy(MovePodShard);
            ObjNode* shard = shards[0];
            enemy->Health = 0.3f;

            if (hazard == Hazard::Blast) {
                ObjNode* bomb = MakeGlobalObject(kBombModel, Centre(enemy), 0, PROJECTILE_SLOT, nullptr, 0.0f, 0.6f);
                ASSERT_NE(bomb, nullptr);
                bomb->CType = CTYPE_PLAYER_SHOT;
                bomb->Kind = kWeapon_Bomb;
                GetObjectInfo(bomb);  // the blast goes off where the current object is
                ExplodeProjectile(bomb);
            }
            bool touched = false;
            for (int i = 0; i < 30 && Alive(enemy); i++) {
                if (hazard == Hazard::Boulder) {
                    // Rolling through it at 1350 a second: half a unit of damage.
                    boulder->Coord = Centre(enemy);
                    boulder->Delta = {0.0f, 0.0f, 1350.0f};
                } else if (hazard == Hazard::SporeShard) {
                    shard->Coord = Centre(enemy);
                    shard->Delta = {0.0f, 0.0f, 0.0f};
                }
                Frame();
                if (hazard == Hazard::SporeShard && Alive(enemy) && Alive(shard))
                    touched = touched || BoxesOverlap(shard, enemy);
            }
            if (hazard == Hazard::SporeShard) {
                EXPECT_TRUE(touched) << "the shard never reached the enemy's box";
                EXPECT_TRUE(Alive(enemy));
                EXPECT_FLOAT_EQ(enemy->Health, 0.3f);
                EXPECT_EQ(gScore, 0u);
                continue;
            }
            EXPECT_FALSE(Alive(enemy)) << "not killed";
            EXPECT_EQ(gScore, k.points);
            EXPECT_EQ(gNumEnemiesOfKind[k.kind], 0);
        }
}

// Stalking from beyond 1430 of the player, the predator goes at half its speed.
TEST_F(EnemyHurt, ThePredatorStalksAtHalfSpeedFromAfar)
{
    Start({EnemyItem(kItem_Rex, 1300.0f, 2500.0f)}, 60);
    ObjNode* rex = FindEnemy(kEnemy_Rex);
    ASSERT_NE(rex, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rex->Skeleton->ActiveAnim == 1; }, 60));
    const TQ3Point3D from = rex->Coord;
    RunFrames(60);
    ASSERT_GT(PlanarDistanceToPlayer(rex), 1430.0f + 200.0f) << "still far, whatever its aim offset";
    EXPECT_FLOAT_EQ(rex->Speed, 100.0f);
    EXPECT_FLOAT_EQ(rex->Skeleton->AnimRate, 0.5f);
    EXPECT_NEAR(std::hypot(rex->Coord.x - from.x, rex->Coord.z - from.z), 100.0f, 5.0f) << "a second at 100";

    // Nearer than 1430 (less its aim offset), at full speed.
    rex->Coord.x = gPlayerPosition.x + 600.0f;
    rex->Coord.z = gPlayerPosition.z - 600.0f;
    UpdateObjectTransforms(rex);
    RunFrames(2);
    EXPECT_FLOAT_EQ(rex->Speed, 200.0f);
    EXPECT_FLOAT_EQ(rex->Skeleton->AnimRate, 1.0f);
}

// Beyond 1560 of the player the spitter stops and stands there; nearer than 1200 it
// comes on again.
TEST_F(EnemyHurt, TheSpitterIdlesWhileFarFromThePlayer)
{
    Start({EnemyItem(kItem_Diloph, 1300.0f, 1300.0f)});
    ObjNode* diloph = FindEnemy(kEnemy_Diloph);
    ASSERT_NE(diloph, nullptr);
    ASSERT_TRUE(RunUntil([&] { return diloph->Skeleton->ActiveAnim == 0; }, 60));
    EXPECT_GE(diloph->SpecialF[1], 10000000.0f - 1.0f) << "its rest timer set out of reach";
    const TQ3Point3D at = diloph->Coord;
    RunFrames(600);
    EXPECT_EQ(diloph->Skeleton->ActiveAnim, 0);
    EXPECT_NEAR(diloph->Coord.x, at.x, 1.0f);
    EXPECT_NEAR(diloph->Coord.z, at.z, 1.0f);
    EXPECT_TRUE(NodesOfType(CTYPE_HURT_PLAYER).empty()) << "no venom";

    diloph->Coord.x = gPlayerPosition.x + 500.0f;
    diloph->Coord.z = gPlayerPosition.z - 500.0f;
    UpdateObjectTransforms(diloph);
    ASSERT_TRUE(RunUntil([&] { return diloph->Skeleton->ActiveAnim == 2; }, 10));
    RunFrames(90);  // turning toward him, then running
    EXPECT_LT(PlanarDistanceToPlayer(diloph), std::hypot(500.0f, 500.0f) - 100.0f) << "running at the player";
}

// A pterosaur leaving the tracked area takes the rock it still carries with it.
TEST_F(EnemyHurt, ACarriedRockLeavesWithItsPterosaur)
{
    constexpr uint8_t kCarriesRock = 2;
    Start({EnemyItem(kItem_Ptera, 1200.0f, 0.0f, kCarriesRock)}, 60);
    ObjNode* ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    ASSERT_NE(ptera->ChainNode, nullptr);
    ASSERT_EQ(NodesMovedBy(MoveRock).size(), 1u);

    WalkPlayerTo(kStartX + 5600.0f);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_TRUE(NodesMovedBy(MoveRock).empty()) << "the rock stayed behind";

    WalkPlayerTo(kStartX);
    ptera = FindEnemy(kEnemy_Ptera);
    ASSERT_NE(ptera, nullptr);
    EXPECT_EQ(NodesMovedBy(MoveRock).size(), 1u) << "made again with a rock of its own";
}

}  // namespace
