// The spitter frame by frame: it runs at the player, stops near him and spits venom
// globs while its spit animation holds its mouth open; a glob falls and shrinks, and
// costs the player its damage when it touches him.
#include "EnemyTestSupport.h"

#include "app/MathUtils.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

using namespace GameTest;

namespace {

class EnemyDiloph : public EnemyGameTest {
protected:
    static std::vector<ObjNode*> Globs()
    {
        std::vector<ObjNode*> globs;
        for (ObjNode* n : NodesOfType(CTYPE_HURT_PLAYER))
            if (n->Group == GLOBAL_MODEL_GROUP && n->Type == 4)
                globs.push_back(n);
        return globs;
    }
};

TEST_F(EnemyDiloph, RunsAtThePlayerStopsNearHimAndSpits)
{
    Start({EnemyItem(kItem_Diloph, 1000.0f)});
    ObjNode* diloph = FindEnemy(kEnemy_Diloph);
    ASSERT_NE(diloph, nullptr);
    // Back where it came from, running.
    diloph->Coord.x = gPlayerPosition.x;
    diloph->Coord.z = gPlayerPosition.z - 1000.0f;
    SetSkeletonAnim(diloph->Skeleton, 2);
    const float startDistance = PlanarDistanceToPlayer(diloph);
    RunFrames(30);
    EXPECT_LT(PlanarDistanceToPlayer(diloph), startDistance - 150.0f);  // 380 a second

    // It stops (to stand a moment or to spit at once) and spits.
    ASSERT_TRUE(RunUntil([&] { return diloph->Skeleton->ActiveAnim != 2; }, 300));
    EXPECT_LT(CalcQuickDistance(diloph->Coord.x + diloph->TargetOffset.x, diloph->Coord.z + diloph->TargetOffset.z,
                                gPlayerPosition.x, gPlayerPosition.z),
              240.0f);
    ASSERT_TRUE(RunUntil([&] { return !Globs().empty(); }, 300));
    EXPECT_EQ(diloph->Skeleton->ActiveAnim, 1);
    EXPECT_TRUE(diloph->Flag[0]);

    // One glob every 0.08 seconds (every fifth frame) while the mouth is open. Globs
    // land and vanish quickly, so count the ones not there the frame before.
    int spat = 1;
    int frames = 1;
    std::vector<ObjNode*> previous = Globs();
    while (diloph->Flag[0] && frames < 200) {
        Frame();
        frames++;
        const std::vector<ObjNode*> now = Globs();
        for (ObjNode* g : now)
            if (std::find(previous.begin(), previous.end(), g) == previous.end())
                spat++;
        previous = now;
    }
    EXPECT_NEAR(float(spat), float(frames) / 5.0f, 1.0f);
    EXPECT_GE(spat, 2);
}

TEST_F(EnemyDiloph, AVenomGlobFliesFallsShrinksAndHurtsThePlayerItTouches)
{
    Start({EnemyItem(kItem_Diloph, 1000.0f)});
    ObjNode* diloph = FindEnemy(kEnemy_Diloph);
    ASSERT_NE(diloph, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !Globs().empty(); }, 900));
    ObjNode* glob = Globs().front();
    EXPECT_FLOAT_EQ(glob->Damage, 0.1f);
    EXPECT_EQ(glob->CBits, uint32_t(SIDE_BITS_TOUCH));
    EXPECT_EQ(glob->Slot, 100);
    // 500 a second out of the mouth, forward and a little down, give or take 30 an
    // axis; the joint's matrix carries the spitter's scale of 0.8.
    const float speed = std::sqrt(glob->Delta.x * glob->Delta.x + glob->Delta.y * glob->Delta.y +
                                  glob->Delta.z * glob->Delta.z);
    EXPECT_NEAR(speed, 0.8f * 500.0f * std::sqrt(0.82f), 55.0f);
    const float forward = -std::sin(diloph->Rot.y) * glob->Delta.x - std::cos(diloph->Rot.y) * glob->Delta.z;
    EXPECT_GT(forward, 280.0f);

    // Lifted clear of the ground, it falls at 233 per second squared and shrinks 0.9 a second.
    diloph->Coord.x += 2000.0f;  // out of the way
    glob->Coord = {gPlayerPosition.x + 300.0f, 200.0f, gPlayerPosition.z};
    glob->Delta = {0.0f, 0.0f, 0.0f};
    const float scale = glob->Scale.x;
    RunFrames(30);
    ASSERT_TRUE(Alive(glob));
    EXPECT_NEAR(glob->Delta.y, -233.33333f * 30.0f * kFrame, 0.5f);
    EXPECT_NEAR(glob->Scale.x, scale - 0.9f * 30.0f * kFrame, 1e-3f);
    EXPECT_FLOAT_EQ(gPlayerHealth, 1.0f);

    // Thrown at the player it hurts him and is gone.
    glob->Coord = {gPlayerPosition.x, gPlayerPosition.y, gPlayerPosition.z - 40.0f};
    glob->Delta = {0.0f, 0.0f, 300.0f};
    UpdateObjectTransforms(glob);
    CalcObjectBoxFromNode(glob);
    ASSERT_TRUE(RunUntil([] { return gPlayerHealth < 1.0f; }, 10));
    EXPECT_NEAR(gPlayerHealth, 0.9f, 1e-4f);
    EXPECT_FALSE(Alive(glob));
}

TEST_F(EnemyDiloph, AGlobReachingTheGroundIsGone)
{
    Start({EnemyItem(kItem_Diloph, 1000.0f)});
    ASSERT_TRUE(RunUntil([&] { return !Globs().empty(); }, 900));
    ObjNode* glob = Globs().front();
    glob->Coord = {gPlayerPosition.x + 300.0f, 5.0f, gPlayerPosition.z};
    glob->Delta = {0.0f, -300.0f, 0.0f};
    RunFrames(2);
    EXPECT_FALSE(Alive(glob));
}

}  // namespace
