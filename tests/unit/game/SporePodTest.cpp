// Spore pods frame by frame: a pod bursts when the player comes within 300, its
// shards land out of sight and keep hurting for a second, and the pod never returns.
#include "SceneryTestSupport.h"

#include "collision/Collision.h"
#include "game/Items.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "game/Scenery.h"

#include <cmath>

using namespace GameTest;

namespace {

constexpr uint16_t kPodItem = 19;

class SporePods : public GameTestBase {};

bool IsLive(const ObjNode* shard)
{
    const std::vector<ObjNode*> shards = NodesMovedBy(MovePodShard);
    return std::find(shards.begin(), shards.end(), shard) != shards.end();
}

TEST_F(SporePods, APodBurstsIntoTwentyShardsWhenThePlayerComesNearAndIsRetired)
{
    StartPlayArea(IslandWith({ItemAhead(kPodItem, 600.0f)}));
    SettlePlayer();
    ObjNode* pod = NodeMovedBy(MoveSporePod);
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->CType, CTYPE_SOLID);
    TerrainItemEntry* item = pod->SourceItem;
    const TQ3Point3D at = pod->Coord;

    Hold({kNeed_Forward});
    int frames = 0;
    while (NodeMovedBy(MoveSporePod) && frames < 300) {
        const float dx = gPlayerPosition.x - at.x, dy = gPlayerPosition.y - at.y, dz = gPlayerPosition.z - at.z;
        ASSERT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), 300.0f - 6.0f) << "still whole when near, frame " << frames;
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 300) << "the pod never burst";
    const float dx = gPlayerPosition.x - at.x, dy = gPlayerPosition.y - at.y, dz = gPlayerPosition.z - at.z;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 300.0f);
    const std::vector<ObjNode*> shards = NodesMovedBy(MovePodShard);
    EXPECT_EQ(shards.size(), 20u);
    for (const ObjNode* shard : shards) {
        EXPECT_EQ(shard->CType, CTYPE_HURT_PLAYER);
        EXPECT_FLOAT_EQ(shard->Damage, 0.05f);
    }
    EXPECT_TRUE(item->flags & ITEM_FLAGS_INUSE) << "retired for the rest of the game";
}

// A landed shard is hidden but still hurts where it came down.
TEST_F(SporePods, LandedShardsStillHurtWhileHidden)
{
    StartPlayArea(IslandWith({ItemAhead(kPodItem, 400.0f)}));
    SettlePlayer();
    RunFrames(20);  // past any protection after beaming in
    Hold({kNeed_Forward});
    for (int i = 0; i < 300 && NodeMovedBy(MoveSporePod); i++)
        Frame();
    ASSERT_EQ(NodeMovedBy(MoveSporePod), nullptr);
    Hold({});
    // Flying shards may have hurt him already: wait until he can be hurt again and a
    // shard has landed, then step onto it.
    ObjNode* landed = nullptr;
    for (int frames = 0; !landed && frames < 300; frames++) {
        Frame();
        if (PlayerInvulnerableTimer(gPlayerNode) > 0.0f)
            continue;
        for (ObjNode* shard : NodesMovedBy(MovePodShard))
            if (shard->StatusBits & STATUS_HIDDEN)
                landed = shard;
    }
    ASSERT_NE(landed, nullptr) << "no shard landed";
    const CollisionBox box = landed->CollisionBoxes[0];
    const float before = gPlayerHealth;
    gPlayerNode->Coord.x = 0.5f * float(box.left + box.right);
    gPlayerNode->Coord.z = 0.5f * float(box.front + box.back);
    UpdateObjectTransforms(gPlayerNode);
    Frame();
    ASSERT_TRUE(IsLive(landed));
    EXPECT_NEAR(gPlayerHealth, before - 0.05f, 1e-5f);
}

TEST_F(SporePods, AShardIsDeletedOneSecondAfterLanding)
{
    StartPlayArea(IslandWith({ItemAhead(kPodItem, 0.0f)}));
    Frame();
    ObjNode* shard = NodeMovedBy(MovePodShard);
    ASSERT_NE(shard, nullptr);
    int flying = 0;
    while (!(shard->StatusBits & STATUS_HIDDEN) && flying < 300) {
        Frame();
        flying++;
    }
    ASSERT_LT(flying, 300);
    const std::vector<ObjNode*> smoke = NodesMovedBy(MoveSmoke);
    EXPECT_FALSE(smoke.empty()) << "a puff where it landed";
    int hidden = 0;
    while (IsLive(shard) && hidden < 300) {
        Frame();
        hidden++;
    }
    EXPECT_GE(hidden, 60);
    EXPECT_LE(hidden, 62);
}

}  // namespace
