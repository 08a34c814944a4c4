// Projectiles: their creation at the muzzle, one move routine per weapon, hits and
// explosions.
#include "game/Weapons.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Enemy.h"
#include "game/GlobalObjects.h"
#include "game/Items.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kSonicModel = 5, kBlasterModel = 6, kHeatSeekModel = 7, kSmokeModel = 8, kExplosionModel = 9,
                  kTripleModel = 13, kBombModel = 20;
constexpr int16_t kEffectSlot = 3000;
constexpr int16_t kBlastSlot = 200;
// What the point test in ProjectileHitTest looks for. Enemies and breakable objects react to the
// hit; the other types just stop the shot.
constexpr uint32_t kHitTargets = CTYPE_ENEMY | CTYPE_PLAYER | CTYPE_SOLID | CTYPE_BREAKABLE;

// Life is a budget that each move routine drains at its own rate: the blaster's 1.0, drained at
// 0.9 a second, lasts about 1.1 seconds, or roughly 1200 units at speed 1100.
struct WeaponShot {
    uint8_t model;
    float speed;
    float damage;
    float scale;
    float life;
};
// Indexed by the kWeapon_ number, so the rows must keep that order, and so must kMoveCalls.
constexpr WeaponShot kShots[NUM_WEAPONS] = {
    {kBlasterModel, 1100.0f, 0.4f, 1.0f, 1.0f},
    {kHeatSeekModel, 700.0f, 0.8f, 1.0f, 1.0f},
    {kSonicModel, 500.0f, 1.0f, 0.05f, 0.7f},
    {kTripleModel, 1100.0f, 0.3f, 0.5f, 1.0f},
    {kBombModel, 900.0f, 0.5f, 0.6f, 1.0f},
};

void MoveBlasterShot(ObjNode* theNode);
void MoveHeatSeek(ObjNode* theNode);
void MoveSonic(ObjNode* theNode);
void MoveTripleShot(ObjNode* theNode);
void MoveBomb(ObjNode* theNode);
constexpr ObjNodeMoveCall kMoveCalls[NUM_WEAPONS] = {MoveBlasterShot, MoveHeatSeek, MoveSonic, MoveTripleShot, MoveBomb};

ObjNode* MakeShot(uint8_t weapon, const TQ3Point3D* at, const ObjNode* player, float heading, uint32_t flags)
{
    const WeaponShot& shot = kShots[weapon];
    ObjNode* node = MakeGlobalObject(shot.model, *at, flags, PROJECTILE_SLOT, kMoveCalls[weapon], heading, shot.scale);
    if (!node)
        return nullptr;
    node->CType = CTYPE_PLAYER_SHOT;
    node->CBits = SIDE_BITS_TOUCH;
    // ExplodeProjectile later picks the effect by this value.
    node->Kind = weapon;
    node->Health = shot.life;
    node->Damage = shot.damage;
    // Heading 0 points along negative z. The player's horizontal velocity is added, so a blaster
    // shot fired while running forward at 200 flies at 1300.
    node->Delta = {-std::sin(heading) * shot.speed + player->Delta.x, 0.0f,
                   -std::cos(heading) * shot.speed + player->Delta.z};
    return node;
}

// Tests gCoord, so it is of use only after MoveByDelta has moved it for this frame.
bool HitGround()
{
    return gCoord.y <= GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
}

void MoveByDelta()
{
    const float dt = gFramesPerSecondFrac;
    gCoord.x += gDelta.x * dt;
    gCoord.y += gDelta.y * dt;
    gCoord.z += gDelta.z * dt;
}

// Life runs out at the rate; true (and the node deleted) once it is gone.
bool LifeRanOut(ObjNode* theNode, float drain)
{
    theNode->Health -= drain * gFramesPerSecondFrac;
    if (theNode->Health < 0.0f) {
        DeleteObject(theNode);
        return true;
    }
    return false;
}

// Works on gCoord and gDelta and calls UpdateObject only if the shot survives. ExplodeProjectile,
// and ProjectileHitTest when it returns true, delete the node, so it must not be touched after
// them. The other shot routines keep to the same rule.
void MoveBlasterShot(ObjNode* theNode)
{
    GetObjectInfo(theNode);
    if (LifeRanOut(theNode, 0.9f))
        return;
    MoveByDelta();
    if (HitGround())
        ExplodeProjectile(theNode);
    else if (!ProjectileHitTest(theNode))
        UpdateObject(theNode);
}

// Fading smoke, the heat-seeker's trail.
void MoveSmokePuff(ObjNode* theNode)
{
    // Health doubles as the opacity, so the puff must go before the value reaches zero or less. A
    // puff that starts at 0.75 lasts a quarter of a second.
    theNode->Health -= 3.0f * gFramesPerSecondFrac;
    if (theNode->Health <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    SetObjectTransparency(theNode, theNode->Health);
}

void MakeTrailPuff(const TQ3Point3D& at)
{
    ObjNode* puff = MakeGlobalObject(kSmokeModel, at, STATUS_NO_COLLISION, kEffectSlot, MoveSmokePuff, 0.0f,
                                     0.7f + 0.5f * RandomFloat());
    if (!puff)
        return;
    puff->Health = 0.7f + 0.3f * RandomFloat();
    SetObjectTransparency(puff, puff->Health);
}

// Fills the stretch between the last trail point and the current position with puffs, so the trail
// has no holes at low frame rates. SpecialF[1] to SpecialF[3] hold the last point; SpecialF[0] is
// the turn accumulator.
void LayTrail(ObjNode* theNode)
{
    TQ3Point3D last = {theNode->SpecialF[1], theNode->SpecialF[2], theNode->SpecialF[3]};
    // Only horizontal distance counts, in steps of 15 units. Below one step the stored point stays
    // as it is, so short moves add up until a trail is due.
    const float d = CalcQuickDistance(gCoord.x, gCoord.z, last.x, last.z) / 15.0f;
    if (d < 1.0f)
        return;
    theNode->SpecialF[1] = gCoord.x;
    theNode->SpecialF[2] = gCoord.y;
    theNode->SpecialF[3] = gCoord.z;
    const float u = d + 1.0f;
    // For 45 units d is 3 and u is 4, so five puffs go at the fractions 0, 0.25, 0.5, 0.75 and 1,
    // counted back from the current position.
    const int puffs = int(std::floor(u)) + 1;
    for (int i = 0; i < puffs; i++) {
        const float f = float(i) / u;
        MakeTrailPuff({gCoord.x + (last.x - gCoord.x) * f, gCoord.y + (last.y - gCoord.y) * f,
                       gCoord.z + (last.z - gCoord.z) * f});
    }
}

void MoveHeatSeek(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    if (LifeRanOut(theNode, 0.5f))
        return;
    // Grows by 4 a second and is capped at 7 below, reached after 1.75 of the shot's 2 seconds, so
    // the homing gets stronger during the flight.
    HeatSeekTurnAccumulator(theNode) += 4.0f * dt;
    ObjNode* target = FindClosestEnemy(&gCoord, nullptr);
    if (target) {
        // Aims at the middle of the target: offsets of 100 and 0 give a point 50 above its Coord.
        // The height difference changes the vertical speed, not the position, so the shot climbs
        // or sinks gradually.
        gDelta.y += ((target->Coord.y + float(target->TopOff + target->BottomOff) * 0.5f) - gCoord.y) * dt;
        TurnObjectTowardTarget(theNode, target->Coord.x, target->Coord.z,
                               std::min(7.0f, HeatSeekTurnAccumulator(theNode)), false);
        // The horizontal velocity is rebuilt from the new heading at the table's speed, which
        // drops what the player's motion had added. Without a target the old velocity stays.
        gDelta.x = -std::sin(theNode->Rot.y) * kShots[kWeapon_HeatSeek].speed;
        gDelta.z = -std::cos(theNode->Rot.y) * kShots[kWeapon_HeatSeek].speed;
    }
    MoveByDelta();
    // The pitch follows the vertical speed: 200 gives 0.2 radians. The clamp stops it at straight
    // up or down.
    theNode->Rot.x = std::clamp(gDelta.y * 0.001f, -kPi / 2.0f, kPi / 2.0f);
    if (HitGround()) {
        ExplodeProjectile(theNode);
        return;
    }
    if (ProjectileHitTest(theNode))
        return;
    LayTrail(theNode);
    UpdateObject(theNode);
}

void MoveSonic(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    if (LifeRanOut(theNode, 0.9f))
        return;
    SetObjectTransparency(theNode, theNode->Health);
    GrowObjectScale(theNode, dt);
    // The scale has just changed, so the bounding radius is worked out again from the model's own
    // radius.
    theNode->BoundingSphereRadius = theNode->Scale.x * gObjectGroupRadiusList[GLOBAL_MODEL_GROUP][kSonicModel];
    MoveByDelta();
    if (HitGround()) {
        ExplodeProjectile(theNode);
        return;
    }
    if (!ProjectileHitTest(theNode))
        UpdateObject(theNode);
}

void MoveTripleShot(ObjNode* theNode)
{
    GetObjectInfo(theNode);
    if (LifeRanOut(theNode, 1.1f))
        return;
    MoveByDelta();
    if (HitGround()) {
        ExplodeProjectile(theNode);
        return;
    }
    if (ProjectileHitTest(theNode))
        return;
    // The random tumbling does not bend the flight, which follows gDelta and not the rotation.
    theNode->Rot.x = RandomFloat() * kTwoPi;
    theNode->Rot.y = RandomFloat() * kTwoPi;
    UpdateObject(theNode);
}

void MoveBomb(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    // LifeRanOut would delete the bomb without a blast; a bomb whose life ends has to explode like
    // one that hits the ground.
    theNode->Health -= 0.8f * dt;
    MoveByDelta();
    theNode->Rot.y += 6.0f * dt;
    theNode->Rot.z += 8.0f * dt;
    if (theNode->Health < 0.0f || HitGround()) {
        ExplodeProjectile(theNode);
        return;
    }
    if (!ProjectileHitTest(theNode))
        UpdateObject(theNode);
}

// Makes a cube around the centre with a half side of 10 times the scale, the same factor MoveBlast
// uses for the bounding radius.
void SetBlastBounds(ObjNode* blast, float scale)
{
    const auto r = int16_t(scale * 10.0f);
    SetObjectCollisionBounds(blast, r, int16_t(-r), int16_t(-r), r, r, int16_t(-r));
}

// The bomb's blast grows and fades, hurting enemies (their collision reads its Damage)
// and the player inside it.
void MoveBlast(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    // Starting from 0.9, the blast lasts 1.5 seconds.
    theNode->Health -= 0.6f * dt;
    if (theNode->Health <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    SetObjectTransparency(theNode, theNode->Health);
    GrowObjectScale(theNode, 80.0f * dt);
    theNode->Damage = theNode->Health * 0.5f;
    // The new offsets must be set before CalcObjectBoxFromNode, or the box would lag behind the
    // growing blast.
    SetBlastBounds(theNode, theNode->Scale.x);
    theNode->BoundingSphereRadius = theNode->Scale.x * 10.0f;
    CalcObjectBoxFromNode(theNode);
    UpdateObjectTransforms(theNode);
}

void MakeBlast(const TQ3Point3D& at)
{
    ObjNode* blast = MakeGlobalObject(kExplosionModel, at, 0, kBlastSlot, MoveBlast, 0.0f, 1.0f);
    if (!blast)
        return;
    blast->Health = 0.9f;
    SetObjectTransparency(blast, 0.9f);
    // Holds only until MoveBlast first runs, which from then on sets the damage to half of Health,
    // below 0.45.
    blast->Damage = 2.7f;
    blast->CType = CTYPE_HURT_PLAYER | CTYPE_HURT_ENEMY;
    blast->CBits = SIDE_BITS_TOUCH;
    SetBlastBounds(blast, 1.0f);
    CalcObjectBoxFromNode(blast);
}

void MoveSmallExplosion(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    theNode->Health -= 3.0f * dt;
    if (theNode->Health <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    SetObjectTransparency(theNode, theNode->Health);
    GrowObjectScale(theNode, 20.0f * dt);
    UpdateObjectTransforms(theNode);
}

void MakeSmallExplosion(const TQ3Point3D& at)
{
    // Purely visual, unlike the bomb's blast: it is kept out of collision and gets neither a CType
    // nor damage.
    ObjNode* boom =
        MakeGlobalObject(kExplosionModel, at, STATUS_NO_COLLISION, kEffectSlot, MoveSmallExplosion, 0.0f, 1.0f);
    if (!boom)
        return;
    boom->Health = 0.9f;
    SetObjectTransparency(boom, 0.9f);
}

}  // namespace

void LaunchProjectiles(uint8_t weapon, const TQ3Point3D* muzzle, const ObjNode* player)
{
    const float h = player->Rot.y;
    switch (weapon) {
        case kWeapon_Blaster:
            MakeShot(weapon, muzzle, player, h, 0);
            PlayEffect(kEffect_Blaster);
            break;
        case kWeapon_HeatSeek:
            if (ObjNode* shot = MakeShot(weapon, muzzle, player, h, 0)) {
                // LayTrail measures from this point, so the first stretch of the trail begins at
                // the muzzle.
                shot->SpecialF[1] = muzzle->x;
                shot->SpecialF[2] = muzzle->y;
                shot->SpecialF[3] = muzzle->z;
            }
            PlayEffect(kEffect_HeatSeek);
            break;
        case kWeapon_Sonic:
            if (ObjNode* ring = MakeShot(weapon, muzzle, player, h, STATUS_UNLIT | STATUS_TWO_PASS_BACKFACES)) {
                // The phase moves on with each launch, so successive rings start at different
                // sizes between 0.03 and 0.07.
                const float s = 0.05f + 0.02f * std::sin(gSonicPhase);
                ring->Scale = {s, s, s};
                UpdateObjectTransforms(ring);
                SetObjectTransparency(ring, 0.7f);
            }
            gSonicPhase += 25.0f * gFramesPerSecondFrac;
            PlayEffect_Parms(kEffect_Sonic, 200, 60);
            break;
        case kWeapon_Triple:
            for (int i = 0; i < 3; i++) {
                // The first shot flies straight ahead and rises at 200; the other two go 0.2
                // radians, about 11 degrees, to either side and sink at 20.
                const float offset = i == 0 ? 0.0f : (i == 1 ? -0.2f : 0.2f);
                if (ObjNode* shot = MakeShot(weapon, muzzle, player, h + offset, 0))
                    shot->Delta.y = i == 0 ? 200.0f : -20.0f;
            }
            PlayEffect(kEffect_Blaster);
            break;
        default:
            // Any other value fires the bomb. Passing the constant, not the argument, keeps the
            // table lookups in MakeShot within range.
            MakeShot(kWeapon_Bomb, muzzle, player, h, 0);
            break;
    }
}

// Expects gCoord to hold the projectile's new position. True means that something was hit and the
// projectile has been deleted.
bool ProjectileHitTest(ObjNode* projectile)
{
    ObjNode* hit = nullptr;
    if (DoSimplePointCollision(&gCoord, kHitTargets) > 0) {
        hit = gCollisionList[0].objectPtr;
    } else {
        // Objects that are solid triangle by triangle are tried only when the point test has found
        // nothing.
        DoTriangleCollision(projectile, CTYPE_SOLID);
        if (gNumCollisions == 0)
            return false;
        hit = gCollisionList[0].objectPtr;
    }
    if (hit && (hit->CType & CTYPE_ENEMY))
        EnemyGotHurt(hit, projectile->Damage);
    else if (hit && (hit->CType & CTYPE_BREAKABLE))
        ShatterCrystal(hit);
    ExplodeProjectile(projectile);
    return true;
}

void ExplodeProjectile(ObjNode* projectile)
{
    // Kind must be read before the deletion. The position comes from gCoord because the node has
    // not yet had its UpdateObject for this frame's move.
    const uint8_t weapon = projectile->Kind;
    const TQ3Point3D at = gCoord;
    DeleteObject(projectile);
    if (weapon == kWeapon_Bomb) {
        PlayEffect_Parms(kEffect_Explode, 255, 54);
        MakeBlast(at);
    } else if (weapon != kWeapon_Sonic) {
        MakeSmallExplosion(at);
        // Loudness falls with distance: 1000 units away it is 105, and from about 1700 it is zero.
        // The test below also keeps a negative volume from turning into a huge unsigned one.
        const int32_t volume = 255 - int32_t(0.15f * CalcQuickDistance(at.x, at.z, gPlayerPosition.x, gPlayerPosition.z));
        if (volume > 0)
            PlayEffect_Parms(kEffect_Explode, uint32_t(volume), 60);
    }
}
