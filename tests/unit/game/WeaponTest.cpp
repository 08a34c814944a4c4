// The player's weapons frame by frame in the play area: ammunition, fire rates on
// both difficulties, selection, projectiles hitting or missing a target, the
// heat-seeker's homing, the bomb's blast and the power-ups that feed them.
#include "GameTestSupport.h"

#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "collision/Collision.h"
#include "game/Difficulty.h"
#include "game/Enemy.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "skeleton/Skeleton.h"
#include "objects/Pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace GameTest;

namespace {

// A stand-in enemy: a box that takes collision damage the way every enemy kind does.
void MoveTarget(ObjNode* theNode)
{
    GetObjectInfo(theNode);
    DoEnemyCollisionDetect(theNode, CTYPE_HURT_ENEMY);
}

std::vector<ObjNode*> NodesOfType(uint32_t cType)
{
    std::vector<ObjNode*> nodes;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->CType == cType)
            nodes.push_back(n);
    return nodes;
}

class Weapons : public GameTestBase {
protected:
    void SetUp() override
    {
        GameTestBase::SetUp();
        if (IsSkipped())
            return;
        StartPlayArea();
        SettlePlayer();
        gScore = 0;
    }

    // Where shots leave the player.
    TQ3Point3D Muzzle() const
    {
        const TQ3Point3D offset{0.0f, 0.0f, -65.0f};
        TQ3Point3D p;
        FindPointOnJoint(gPlayerNode, 16, &offset, &p);
        return p;
    }

    ObjNode* MakeTarget(float x, float y, float z, float health)
    {
        ObjNode* target = MakeGlobalObject(1, {x, y, z}, 0, ENEMY_SLOT, MoveTarget, 0.0f, 1.0f);
        target->CType = CTYPE_ENEMY | CTYPE_HURT_PLAYER_TOUCH;
        target->CBits = SIDE_BITS_ALL;
        target->Kind = kEnemy_Rex;
        target->Health = health;
        SetObjectCollisionBounds(target, 30, -30, -30, 30, 30, -30);
        CalcObjectBoxFromNode(target);
        CountNewEnemy(target, nullptr);
        return target;
    }

    static bool Alive(const ObjNode* node)
    {
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            if (n == node)
                return !IsObjectDeleted(n);
        return false;
    }

    // Holds Shoot for n frames, then lets go for one.
    void Shoot(int n)
    {
        SetScript([n](int call) { return call < n ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
        RunFrames(n + 1);
    }

    void Press(int need)
    {
        SetScript([need](int call) { return call == 0 ? std::vector<int>{KeyFor(need)} : std::vector<int>{}; });
        RunFrames(2);
    }

    // Runs frames until no shot flies (at most n); returns the frames run.
    int UntilShotsAreGone(int n)
    {
        Hold({});
        for (int i = 0; i < n; i++) {
            if (NodesOfType(CTYPE_PLAYER_SHOT).empty())
                return i;
            Frame();
        }
        return n;
    }
};

TEST_F(Weapons, AGameStartsWithTheBlasterAloneAndFiftyShots)
{
    EXPECT_EQ(gCurrentWeapon, kWeapon_Blaster);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Blaster], 50);
    for (int w = 1; w < NUM_WEAPONS; w++) {
        EXPECT_FALSE(gHaveWeapon[w]) << w;
        EXPECT_EQ(gWeaponAmmo[w], 0) << w;
    }
    Press(kNeed_NextWeapon);
    EXPECT_EQ(gCurrentWeapon, kWeapon_Blaster);
}

// Holding Shoot: the first frame fires, then the difficulty's rate.
TEST_F(Weapons, HoldingShootFiresAtTheWeaponsRateOnBothDifficulties)
{
    struct Case {
        uint8_t weapon;
        bool extreme;
        int shots;        // in 110 frames: 1 + floor(110 x rate / 60)
        int projectiles;  // per shot
    };
    const Case cases[] = {
        {kWeapon_Blaster, false, 8, 1},  {kWeapon_Blaster, true, 13, 1}, {kWeapon_HeatSeek, false, 4, 1},
        {kWeapon_HeatSeek, true, 4, 1},  {kWeapon_Sonic, false, 8, 1},   {kWeapon_Sonic, true, 8, 1},
        {kWeapon_Triple, false, 6, 3},   {kWeapon_Triple, true, 13, 3},  {kWeapon_Bomb, false, 1, 1},
        {kWeapon_Bomb, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << int(c.weapon) << (c.extreme ? " extreme" : " easy"));
        SetDifficulty(c.extreme);
        GiveAllWeapons();
        gCurrentWeapon = c.weapon;
        int made = 0;
        size_t before = NodesOfType(CTYPE_PLAYER_SHOT).size();
        SetScript([](int) { return std::vector<int>{KeyFor(kNeed_Shoot)}; });
        for (int i = 0; i < 110; i++) {
            Frame();
            const size_t now = NodesOfType(CTYPE_PLAYER_SHOT).size();
            if (now > before)
                made += int(now - before);
            before = now;
        }
        EXPECT_EQ(MAX_WEAPON_AMMO - gWeaponAmmo[c.weapon], c.shots);
        EXPECT_EQ(made, c.shots * c.projectiles);
        UntilShotsAreGone(600);
        Hold({});
        RunFrames(200);  // let any blast burn out
    }
}

TEST_F(Weapons, EveryTapOfShootFiresAtOnce)
{
    SetScript([](int call) { return call % 2 == 0 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
    RunFrames(20);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Blaster], 40);
}

TEST_F(Weapons, SelectionSkipsWeaponsWithoutAmmunitionAndWraps)
{
    GetWeaponPowerUp(kWeapon_HeatSeek, 0);
    GetWeaponPowerUp(kWeapon_Bomb, 0);
    EXPECT_EQ(gWeaponAmmo[kWeapon_HeatSeek], 10);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Bomb], 1);
    EXPECT_EQ(gCurrentWeapon, kWeapon_Blaster);  // a power-up does not switch

    const uint8_t forward[] = {kWeapon_HeatSeek, kWeapon_Bomb, kWeapon_Blaster};
    for (uint8_t expected : forward) {
        Press(kNeed_NextWeapon);
        EXPECT_EQ(gCurrentWeapon, expected);
    }
    Press(kNeed_PrevWeapon);
    EXPECT_EQ(gCurrentWeapon, kWeapon_Bomb);

    // Ammunition is capped.
    GetWeaponPowerUp(kWeapon_Bomb, 990);
    GetWeaponPowerUp(kWeapon_Bomb, 30);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Bomb], MAX_WEAPON_AMMO);
}

TEST_F(Weapons, TheLastShotOfAWeaponSwitchesAwayAndLeavesNothingToFire)
{
    // The last Blaster shot with nothing else: no weapon left, Shoot does nothing.
    gWeaponAmmo[kWeapon_Blaster] = 1;
    Shoot(1);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Blaster], 0);
    EXPECT_FALSE(gHaveWeapon[kWeapon_Blaster]);
    UntilShotsAreGone(200);
    Shoot(10);
    EXPECT_TRUE(NodesOfType(CTYPE_PLAYER_SHOT).empty());

    // An empty sonic weapon stays selectable, but fires nothing.
    GetWeaponPowerUp(kWeapon_Sonic, 1);
    GetWeaponPowerUp(kWeapon_Triple, 0);
    gCurrentWeapon = kWeapon_Sonic;
    Shoot(1);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Sonic], 0);
    EXPECT_EQ(gCurrentWeapon, kWeapon_Triple);
    EXPECT_TRUE(gHaveWeapon[kWeapon_Sonic]);
    UntilShotsAreGone(200);
    Press(kNeed_PrevWeapon);
    EXPECT_EQ(gCurrentWeapon, kWeapon_Sonic);
    Shoot(10);
    EXPECT_TRUE(NodesOfType(CTYPE_PLAYER_SHOT).empty());
}

TEST_F(Weapons, AShotHurtsATargetInItsPathAndKillsItForItsPoints)
{
    const TQ3Point3D m = Muzzle();
    ObjNode* target = MakeTarget(m.x, m.y, m.z - 400.0f, 1.0f);
    Shoot(1);
    UntilShotsAreGone(120);
    ASSERT_TRUE(Alive(target));
    EXPECT_FLOAT_EQ(target->Health, 0.6f);
    EXPECT_EQ(gScore, 0u);

    target->Health = 0.3f;
    Shoot(1);
    UntilShotsAreGone(120);
    EXPECT_FALSE(Alive(target));
    EXPECT_EQ(gScore, 1250u);
    EXPECT_EQ(gNumEnemies, 0);
    EXPECT_EQ(gNumEnemiesOfKind[kEnemy_Rex], 0);
    EXPECT_GT(Pool_Size(gShardPool), 0);
}

TEST_F(Weapons, AShotThatMissesFliesOnAndExpiresWithoutHarm)
{
    const TQ3Point3D m = Muzzle();
    ObjNode* aside = MakeTarget(m.x + 200.0f, m.y, m.z - 400.0f, 1.0f);
    Shoot(1);
    ASSERT_EQ(NodesOfType(CTYPE_PLAYER_SHOT).size(), 1u);
    const ObjNode* shot = NodesOfType(CTYPE_PLAYER_SHOT)[0];
    RunFrames(30);
    ASSERT_EQ(NodesOfType(CTYPE_PLAYER_SHOT).size(), 1u);
    // 1100 a second along the heading for half a second.
    EXPECT_NEAR(m.z - shot->Coord.z, 1100.0f * 31.0f / 60.0f, 20.0f);
    const int lifetime = 31 + UntilShotsAreGone(120);
    EXPECT_NEAR(lifetime, 60.0f / 0.9f, 2.0f);  // life 1 drained at 0.9 a second
    EXPECT_FLOAT_EQ(aside->Health, 1.0f);
}

TEST_F(Weapons, TheHeatSeekerTurnsTowardAnEnemyAndHitsIt)
{
    const TQ3Point3D m = Muzzle();
    ObjNode* target = MakeTarget(m.x + 150.0f, m.y, m.z - 600.0f, 2.0f);
    GetWeaponPowerUp(kWeapon_HeatSeek, 0);
    gCurrentWeapon = kWeapon_HeatSeek;
    Shoot(1);
    ASSERT_EQ(NodesOfType(CTYPE_PLAYER_SHOT).size(), 1u);
    const ObjNode* shot = NodesOfType(CTYPE_PLAYER_SHOT)[0];
    const float heading = shot->Rot.y;
    RunFrames(10);
    ASSERT_FALSE(NodesOfType(CTYPE_PLAYER_SHOT).empty());
    // Turning right (toward +x) lowers the heading from 0, wrapping below 2pi.
    EXPECT_GT(shot->Rot.y, 3.0f * kPi / 2.0f);
    EXPECT_NE(shot->Rot.y, heading);
    EXPECT_GT(shot->Coord.x, m.x);
    ASSERT_FALSE(NodesOfType(CTYPE_PLAYER_SHOT).empty());

    // Its trail: smoke puffs (global model 8) laid from the muzzle to the shot, no more
    // than 15 apart; none has faded yet (they live at least 0.7 / 3 s).
    std::vector<float> puffZ;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        if (!IsObjectDeleted(n) && n->Group == GLOBAL_MODEL_GROUP && n->Type == 8) {
            EXPECT_EQ(n->StatusBits & STATUS_NO_COLLISION, STATUS_NO_COLLISION);
            EXPECT_GE(n->Coord.x, m.x - 1.0f);
            EXPECT_LE(n->Coord.x, shot->Coord.x + 1.0f);
            puffZ.push_back(n->Coord.z);
        }
    ASSERT_GE(puffZ.size(), 2u) << "no trail";
    std::sort(puffZ.begin(), puffZ.end());
    EXPECT_GE(puffZ.front(), shot->Coord.z - 1.0f);
    EXPECT_LT(puffZ.front(), shot->Coord.z + 16.0f) << "the trail reaches the shot";
    EXPECT_LE(puffZ.back(), m.z + 1.0f);
    EXPECT_GT(puffZ.back(), m.z - 16.0f) << "the trail starts at the muzzle";
    for (size_t i = 1; i < puffZ.size(); i++)
        EXPECT_LE(puffZ[i] - puffZ[i - 1], 15.0f) << "a gap in the trail";
    UntilShotsAreGone(200);
    EXPECT_FLOAT_EQ(target->Health, 1.2f);
}

// The triple shot: three shots fanned 0.2 either side of the heading, the middle one
// rising at 200 a second, the side ones sinking at 20.
TEST_F(Weapons, TheTripleShotFansOutThreeShots)
{
    GetWeaponPowerUp(kWeapon_Triple, 0);
    gCurrentWeapon = kWeapon_Triple;
    const float h = gPlayerNode->Rot.y;
    const TQ3Vector3D carried = gPlayerNode->Delta;
    SetScript([](int call) { return call == 0 ? std::vector<int>{KeyFor(kNeed_Shoot)} : std::vector<int>{}; });
    Frame();
    std::vector<ObjNode*> shots = NodesOfType(CTYPE_PLAYER_SHOT);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(gWeaponAmmo[kWeapon_Triple], 29) << "one round for all three";
    // By heading: h + 0.2 turns left (toward -x), so its x velocity is the most negative.
    std::sort(shots.begin(), shots.end(), [](const ObjNode* a, const ObjNode* b) { return a->Delta.x < b->Delta.x; });
    const float headings[3] = {h + 0.2f, h, h - 0.2f};
    const float rise[3] = {-20.0f, 200.0f, -20.0f};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const ObjNode* shot = shots[size_t(i)];
        EXPECT_NEAR(shot->Delta.x, -std::sin(headings[i]) * 1100.0f + carried.x, 0.5f);
        EXPECT_NEAR(shot->Delta.z, -std::cos(headings[i]) * 1100.0f + carried.z, 0.5f);
        EXPECT_FLOAT_EQ(shot->Delta.y, rise[i]);
        EXPECT_FLOAT_EQ(shot->Scale.x, 0.5f);
        EXPECT_FLOAT_EQ(shot->Damage, 0.3f);
        EXPECT_EQ(shot->Kind, kWeapon_Triple);
    }
    const float spread = shots[2]->Coord.x - shots[0]->Coord.x;
    Hold({});
    RunFrames(30);
    ASSERT_EQ(NodesOfType(CTYPE_PLAYER_SHOT).size(), 3u);
    // Half a second later the fan is 2 x 1100 x sin 0.2 x 0.5 wider.
    EXPECT_NEAR(shots[2]->Coord.x - shots[0]->Coord.x - spread, 2.0f * 1100.0f * std::sin(0.2f) * 0.5f, 8.0f);
    EXPECT_NEAR(shots[1]->Coord.y - shots[0]->Coord.y, 220.0f * 31.0f / 60.0f, 8.0f);
    // Life 1 drained at 1.1 a second.
    const int more = UntilShotsAreGone(60);
    EXPECT_NEAR(float(31 + more), 60.0f / 1.1f, 2.0f);
}

// The sonic ring: life 0.7 drained at 0.9 a second, its scale growing by one a second
// from 0.05 plus the pulse, which moves on 25 radians a second of each shot.
TEST_F(Weapons, TheSonicRingGrowsAndFadesOverItsLife)
{
    GetWeaponPowerUp(kWeapon_Sonic, 0);
    gCurrentWeapon = kWeapon_Sonic;
    const float radius = gObjectGroupRadiusList[GLOBAL_MODEL_GROUP][5];
    float phase = 0.0f;
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        Shoot(1);
        std::vector<ObjNode*> shots = NodesOfType(CTYPE_PLAYER_SHOT);
        ASSERT_EQ(shots.size(), 1u);
        ObjNode* ring = shots[0];
        EXPECT_EQ(ring->StatusBits & (STATUS_UNLIT | STATUS_TWO_PASS_BACKFACES), STATUS_UNLIT | STATUS_TWO_PASS_BACKFACES);
        // Made by the player's move in the first frame of Shoot, moved in the second.
        EXPECT_NEAR(ring->Scale.x, 0.05f + 0.02f * std::sin(phase) + kFrame, 1e-4f);
        EXPECT_NEAR(ring->Health, 0.7f - 0.9f * kFrame, 1e-4f);
        phase += 25.0f * kFrame;
        int life = 1;
        while (life < 120) {
            const float scale = ring->Scale.x, health = ring->Health;
            Frame();
            if (NodesOfType(CTYPE_PLAYER_SHOT).empty())
                break;
            life++;
            EXPECT_NEAR(ring->Scale.x - scale, kFrame, 1e-5f);
            EXPECT_FLOAT_EQ(ring->Scale.y, ring->Scale.x);
            EXPECT_NEAR(health - ring->Health, 0.9f * kFrame, 1e-5f);
            EXPECT_NEAR(ring->BoundingSphereRadius, ring->Scale.x * radius, 1e-3f);
        }
        EXPECT_NEAR(float(life), 0.7f / 0.9f / kFrame, 1.5f);
    }
}

// Shots that reach rising ground end there: most in a small explosion, the bomb in its
// blast, the sonic ring in nothing.
TEST_F(Weapons, ShotsEndWhereTheyMeetTheGround)
{
    CleanupPlayArea();
    inPlayArea = false;
    // Rows 0 to 6 (z below 980, ahead of the start at 1400) stand 200 high.
    StartPlayArea(TerrainWithRowHeights([](int row) { return row <= 6 ? 50 : 0; }));
    SettlePlayer();
    struct Case {
        uint8_t weapon;
        uint32_t leaves;  // CType of what the shot leaves, or 0 for a plain explosion; 1 for nothing
    };
    const Case cases[] = {
        {kWeapon_Blaster, 0},
        {kWeapon_HeatSeek, 0},
        {kWeapon_Sonic, 1},
        {kWeapon_Bomb, CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY},
    };
    auto Explosions = [] {
        std::vector<ObjNode*> found;
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            if (!IsObjectDeleted(n) && n->Group == GLOBAL_MODEL_GROUP && n->Type == 9)
                found.push_back(n);
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        RunFrames(200);  // whatever the last case left has gone
        ASSERT_TRUE(Explosions().empty());
        GetWeaponPowerUp(c.weapon, 0);
        gCurrentWeapon = c.weapon;
        const float health = gPlayerHealth;
        Shoot(1);
        std::vector<ObjNode*> shots = NodesOfType(CTYPE_PLAYER_SHOT);
        ASSERT_EQ(shots.size(), 1u);
        ObjNode* shot = shots[0];
        float lastZ = shot->Coord.z;
        int frames = 0;
        while (frames < 120 && !NodesOfType(CTYPE_PLAYER_SHOT).empty()) {
            lastZ = shot->Coord.z;
            Frame();
            frames++;
        }
        ASSERT_LT(frames, 120);
        // Gone at the rise, long before its life ran out.
        EXPECT_LT(lastZ, 980.0f + 30.0f);
        EXPECT_GT(lastZ, 980.0f - 60.0f);
        const std::vector<ObjNode*> left = Explosions();
        if (c.leaves == 1) {
            EXPECT_TRUE(left.empty());
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0]->CType, c.leaves);
        EXPECT_LT(left[0]->Coord.z, 980.0f + 30.0f);
        EXPECT_GT(left[0]->Coord.z, 980.0f - 60.0f);
        if (c.leaves == 0) {
            EXPECT_FLOAT_EQ(gPlayerHealth, health);
        }
    }
}

// A shot inside the player's own box ends there without hurting him.
TEST_F(Weapons, AShotInThePlayersOwnBoxEndsWithoutHarm)
{
    Shoot(1);
    std::vector<ObjNode*> shots = NodesOfType(CTYPE_PLAYER_SHOT);
    ASSERT_EQ(shots.size(), 1u);
    ObjNode* shot = shots[0];
    // Where its next step takes it into the player's middle.
    const TQ3Point3D middle = {gPlayerNode->Coord.x, gPlayerNode->Coord.y + 30.0f, gPlayerNode->Coord.z};
    shot->Coord = {middle.x - shot->Delta.x * kFrame, middle.y, middle.z - shot->Delta.z * kFrame};
    const float health = gPlayerHealth;
    Frame();
    EXPECT_TRUE(NodesOfType(CTYPE_PLAYER_SHOT).empty()) << "flew on through the player";
    EXPECT_FLOAT_EQ(gPlayerHealth, health);
    bool exploded = false;
    for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
        exploded |= !IsObjectDeleted(n) && n->Group == GLOBAL_MODEL_GROUP && n->Type == 9 &&
                    std::fabs(n->Coord.z - middle.z) < 30.0f;
    EXPECT_TRUE(exploded);
}

TEST_F(Weapons, TheBombsBlastHurtsWhatIsInsideItsRadiusAndNothingOutside)
{
    const TQ3Point3D m = Muzzle();
    const float zHit = m.z - 400.0f;
    ObjNode* inPath = MakeTarget(m.x, m.y, zHit, 0.1f);
    ObjNode* near = MakeTarget(m.x + 150.0f, m.y, zHit, 100.0f);
    ObjNode* far = MakeTarget(m.x - 700.0f, m.y, zHit, 100.0f);
    GetWeaponPowerUp(kWeapon_Bomb, 0);
    gCurrentWeapon = kWeapon_Bomb;
    Shoot(1);
    UntilShotsAreGone(120);
    EXPECT_FALSE(Alive(inPath));
    const std::vector<ObjNode*> blasts = NodesOfType(CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY);
    ASSERT_EQ(blasts.size(), 1u);
    const ObjNode* blast = blasts[0];

    // While the blast reaches past the near target but not the far one.
    while (blast->Scale.x * 10.0f < 250.0f)
        Frame();
    EXPECT_LT(near->Health, 100.0f);
    EXPECT_FLOAT_EQ(far->Health, 100.0f);

    // It keeps growing until it fades, reaching the far one too.
    RunFrames(120);
    EXPECT_TRUE(NodesOfType(CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY).empty());
    EXPECT_LT(far->Health, 100.0f);
}

TEST_F(Weapons, ABombThatFliesItsFullLifeExplodesInTheAir)
{
    GetWeaponPowerUp(kWeapon_Bomb, 0);
    gCurrentWeapon = kWeapon_Bomb;
    Shoot(1);
    const int frames = 1 + UntilShotsAreGone(200);
    EXPECT_NEAR(frames, 60.0f / 0.8f, 2.0f);
    const std::vector<ObjNode*> blasts = NodesOfType(CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_GT(blasts[0]->Coord.y, 10.0f);
}

TEST_F(Weapons, F3WithTheDebugKeyGivesEveryWeaponFullAmmunition)
{
    constexpr int kF3 = 60, kF12 = 69;
    SetScript([](int call) { return call == 0 ? std::vector<int>{kF12, kF3} : std::vector<int>{}; });
    RunFrames(2);
    for (int w = 0; w < NUM_WEAPONS; w++) {
        EXPECT_TRUE(gHaveWeapon[w]) << w;
        EXPECT_EQ(gWeaponAmmo[w], MAX_WEAPON_AMMO) << w;
    }
}

}  // namespace
