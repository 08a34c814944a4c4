#include "Autopilot.h"
#include "AutopilotPaths.h"

#include "app/FrameClock.h"
#include "collision/Collision.h"
#include "frontend/Prefs.h"
#include "game/Eggs.h"
#include "game/Enemy.h"
#include "game/Weapons.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/Portals.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace Autopilot {
namespace {

constexpr uint16_t kPowerUpItemType = 1;
constexpr uint16_t kEggItemType = 5;
constexpr uint8_t kPowerUpHealth = 3, kPowerUpShield = 4;  // power-up kinds
constexpr float kItemToWorld = 4.375f;
constexpr float kPi = 3.14159265f;

constexpr float kGiveUpSeconds = 100.0f;    // on one egg before trying another
constexpr float kProgressWindow = 1.5f;     // seconds over which progress is measured
constexpr float kProgressDistance = 60.0f;  // world units that count as progress
constexpr float kEnemyShootRange = 900.0f;
constexpr float kEnemyAvoidRange = 350.0f;
constexpr float kHerbivoreClearance = 500.0f;

enum class Escape { None, Jump, Back, Jet };

struct State {
    float time = 0;
    int targetItem = -1;  // index of the egg item being fetched
    float targetSince = 0;
    std::set<int> givenUp;

    float progressTime = 0;
    float progressX = 0, progressZ = 0;
    int stuckCount = 0;
    Escape escape = Escape::None;
    float escapeUntil = 0;
    int turnSign = 1;
    int weaponPresses = 0;

    float pickUpUntil = 0;  // waiting for the pick-up or throw animation

    PathMap map;
    std::vector<Waypoint> way;
    size_t wayIndex = 0;
    float wayX = 0, wayZ = 0;  // where the way leads
    float replanAt = 0;
    const char* activity = "starting";
};

State gState;
uint8_t gKeys[NUM_KEY_STATES];

void Hold(int need)
{
    const int key = gGamePrefs.keys[need].key[0];
    if (key > 0 && key < NUM_KEY_STATES)
        gKeys[key] = 1;
}

float WrapAngle(float a)
{
    while (a > kPi)
        a -= 2 * kPi;
    while (a < -kPi)
        a += 2 * kPi;
    return a;
}

// Angle to turn (positive: left) for the player to face (x, z).
float HeadingError(float x, float z)
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    const float desired = std::atan2(-(x - p.x), -(z - p.z));
    return WrapAngle(desired - gPlayerNode->Rot.y);
}

TQ3Point3D MouthPoint()
{
    const TQ3Point3D offset = {0.0f, 0.0f, -30.0f};
    TQ3Point3D mouth;
    FindPointOnJoint(gPlayerNode, PLAYER_MOUTH_JOINT, &offset, &mouth);
    return mouth;
}

float DistanceXZ(float ax, float az, float bx, float bz)
{
    return std::hypot(ax - bx, az - bz);
}

bool SpeciesSaved(int species)
{
    return species >= 0 && species < NUM_EGG_SPECIES && gEggsSaved[species] > 0;
}

// The loose egg the item made, when it is in range.
ObjNode* EggOfItem(int item)
{
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        if (node->MoveCall == MoveEgg && !IsObjectDeleted(node) && node->SourceItem == &gMasterItemList[item] &&
            !Holder(node))
            return node;
    return nullptr;
}

int ChooseEgg()
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    gState.map.Build(p.x, p.z);
    int best = -1;
    float bestDistance = 1e30f;
    for (int i = 0; i < gNumTerrainItems; i++) {
        const TerrainItemEntry& item = gMasterItemList[i];
        if (item.type != kEggItemType || item.parm[0] >= NUM_EGG_SPECIES || SpeciesSaved(item.parm[0]) ||
            gState.givenUp.count(i))
            continue;
        const float d = gState.map.CostTo(float(item.x) * kItemToWorld, float(item.z) * kItemToWorld);
        if (d >= 0 && d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void NearestPortal(float* x, float* z)
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    if (!gState.map.Built() || gState.time >= gState.replanAt)
        gState.map.Build(p.x, p.z);
    float bestDistance = 1e30f;
    for (int i = 0; i < gNumPortals; i++) {
        float d = gState.map.CostTo(gPortalList[i].x, gPortalList[i].z);
        if (d < 0)
            d = 1e6f + DistanceXZ(gPortalList[i].x, gPortalList[i].z, p.x, p.z);
        if (d < bestDistance) {
            bestDistance = d;
            *x = gPortalList[i].x;
            *z = gPortalList[i].z;
        }
    }
}

bool Flies(const ObjNode* enemy)
{
    return enemy->Kind == kEnemy_Ptera;
}

// Whether a shot from here would likely hit: blaster shots fly level, so a flier is
// only worth one while it dives low, unless the heat seeker is in hand.
bool Shootable(const ObjNode* enemy)
{
    if (enemy->Kind == kEnemy_Stego)  // grazes and is hard to kill: walk round it
        return false;
    if (Flies(enemy))
        return gCurrentWeapon == kWeapon_HeatSeek || enemy->Coord.y - gPlayerNode->Coord.y < 110.0f;
    return true;
}

// Turns to a weapon with ammunition when the one in hand is empty.
void SelectLoadedWeapon()
{
    if (gWeaponAmmo[gCurrentWeapon] > 0)
        return;
    for (int i = 0; i < NUM_WEAPONS; i++)
        if (gHaveWeapon[i] && gWeaponAmmo[i] > 0) {
            // A new press is needed each time: press on every other frame.
            if ((++gState.weaponPresses & 1) != 0)
                Hold(kNeed_NextWeapon);
            return;
        }
}

// Fires at the nearest enemy worth a shot when it is in line, and stops to turn to a
// walker close enough to catch the player; true when turning takes this frame.
bool ShootAndFace()
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    ObjNode* target = nullptr;
    float targetDistance = kEnemyShootRange;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        if (IsObjectDeleted(node) || !(node->CType & CTYPE_ENEMY) || !Shootable(node))
            continue;
        const float d = DistanceXZ(node->Coord.x, node->Coord.z, p.x, p.z);
        if (d < targetDistance) {
            targetDistance = d;
            target = node;
        }
    }
    if (!target || gWeaponAmmo[gCurrentWeapon] <= 0)
        return false;
    const float error = HeadingError(target->Coord.x, target->Coord.z);
    // In line when the miss to the side is under the enemy's half width.
    const float miss = targetDistance * std::sin(std::min(std::fabs(error), 1.5f));
    if (miss < 40.0f && std::fabs(error) < 0.6f)
        Hold(kNeed_Shoot);
    if (targetDistance < kEnemyAvoidRange && !Flies(target) && std::fabs(error) > 0.1f) {
        gState.activity = "facing an enemy";
        Hold(error > 0 ? kNeed_TurnLeft : kNeed_TurnRight);
        return true;
    }
    return false;
}

// Bends the way to (x, z) round the big herbivores near it: their touch hurts badly and
// they take many shots to kill. Each pushes the heading away, more the closer it is.
void SkirtHerbivores(float* x, float* z)
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    const float toTarget = DistanceXZ(*x, *z, p.x, p.z);
    if (toTarget < 1.0f)
        return;
    float dx = (*x - p.x) / toTarget, dz = (*z - p.z) / toTarget;
    bool pushed = false;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        if (IsObjectDeleted(node) || !(node->CType & CTYPE_ENEMY) ||
            (node->Kind != kEnemy_Stego && node->Kind != kEnemy_Tricer))
            continue;
        const float d = DistanceXZ(node->Coord.x, node->Coord.z, p.x, p.z);
        if (d >= kHerbivoreClearance || d < 1.0f || d > toTarget + 200.0f)
            continue;
        const float push = 2.5f * (kHerbivoreClearance - d) / kHerbivoreClearance;
        dx += (p.x - node->Coord.x) / d * push;
        dz += (p.z - node->Coord.z) / d * push;
        pushed = true;
    }
    if (!pushed)
        return;
    const float length = std::hypot(dx, dz);
    if (length < 1e-3f)
        return;
    *x = p.x + dx / length * 250.0f;
    *z = p.z + dz / length * 250.0f;
}

// Turns toward (x, z) and walks when roughly facing it; slows for a close target.
void Steer(float x, float z, bool walk)
{
    if (walk)
        SkirtHerbivores(&x, &z);
    const float error = HeadingError(x, z);
    if (error > 0.08f)
        Hold(kNeed_TurnLeft);
    else if (error < -0.08f)
        Hold(kNeed_TurnRight);
    const float d = DistanceXZ(x, z, gPlayerNode->Coord.x, gPlayerNode->Coord.z);
    const float tolerance = d < 300 ? 0.35f : 0.8f;
    if (walk && std::fabs(error) < tolerance)
        Hold(kNeed_Forward);
}

// Follows the cheapest way to (x, z), planned again every few seconds; the last
// stretch is walked straight.
void GoTo(float x, float z)
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    if (gState.time >= gState.replanAt || DistanceXZ(x, z, gState.wayX, gState.wayZ) > 140.0f) {
        gState.map.Build(p.x, p.z);
        gState.way = gState.map.WayTo(x, z);
        gState.wayIndex = 0;
        gState.wayX = x;
        gState.wayZ = z;
        gState.replanAt = gState.time + 3.0f;
    }
    while (gState.wayIndex < gState.way.size() &&
           DistanceXZ(p.x, p.z, gState.way[gState.wayIndex].x, gState.way[gState.wayIndex].z) < 110.0f)
        gState.wayIndex++;
    if (gState.wayIndex + 1 >= gState.way.size() || DistanceXZ(p.x, p.z, x, z) < 200.0f) {
        Steer(x, z, true);
        return;
    }
    const Waypoint& next = gState.way[gState.wayIndex];
    Steer(next.x, next.z, true);
}

// Watches for walking without getting anywhere and picks a way out: a jump first,
// then backing off at an angle, then the jetpack when there is fuel.
void CheckProgress(bool wantsToMove)
{
    const TQ3Point3D& p = gPlayerNode->Coord;
    if (!wantsToMove || gState.escape != Escape::None) {
        gState.progressTime = gState.time;
        gState.progressX = p.x;
        gState.progressZ = p.z;
        return;
    }
    if (gState.time - gState.progressTime < kProgressWindow)
        return;
    const bool moved = DistanceXZ(p.x, p.z, gState.progressX, gState.progressZ) > kProgressDistance;
    gState.progressTime = gState.time;
    gState.progressX = p.x;
    gState.progressZ = p.z;
    if (moved) {
        gState.stuckCount = 0;
        return;
    }
    gState.stuckCount++;
    gState.replanAt = 0;
    if (gFuel > 3.0f && gState.stuckCount >= 2) {
        gState.escape = Escape::Jet;
        gState.escapeUntil = gState.time + 2.5f;
    } else if (gState.stuckCount % 2 == 1) {
        gState.escape = Escape::Jump;
        gState.escapeUntil = gState.time + 0.8f;
    } else {
        gState.escape = Escape::Back;
        gState.turnSign = -gState.turnSign;
        gState.escapeUntil = gState.time + 1.6f;
    }
}

// Keys of an escape under way; false when none is.
bool DoEscape()
{
    if (gState.escape == Escape::None)
        return false;
    if (gState.time >= gState.escapeUntil) {
        gState.escape = Escape::None;
        return false;
    }
    const float left = gState.escapeUntil - gState.time;
    switch (gState.escape) {
    case Escape::Jump:
        gState.activity = "jumping out";
        Hold(kNeed_Forward);
        // Two presses: a jump, then the flip at the top.
        if (left > 0.7f || (left < 0.45f && left > 0.35f))
            Hold(kNeed_Jump);
        break;
    case Escape::Back:
        gState.activity = "backing off";
        if (left > 0.8f)
            Hold(kNeed_Backward);
        else
            Hold(kNeed_Forward);
        Hold(gState.turnSign > 0 ? kNeed_TurnLeft : kNeed_TurnRight);
        break;
    case Escape::Jet:
        gState.activity = "flying over";
        Hold(kNeed_Forward);
        if (left > 0.6f)
            Hold(kNeed_JetUp);
        break;
    case Escape::None:
        break;
    }
    return true;
}

// Goes for a power-up nearby when health or ammunition runs low; true while doing so.
bool FetchPowerUp()
{
    int ammo = 0;
    for (int i = 0; i < NUM_WEAPONS; i++)
        if (gHaveWeapon[i] && i != kWeapon_Sonic)
            ammo += gWeaponAmmo[i];
    const bool needHealth = gPlayerHealth < 0.6f;
    const bool needAmmo = ammo < 30;
    if (!needHealth && !needAmmo)
        return false;
    const TQ3Point3D& p = gPlayerNode->Coord;
    const float reach = (gPlayerNode->StatusBits & STATUS_HOLDING) ? 700.0f : 1400.0f;
    ObjNode* best = nullptr;
    float bestDistance = reach;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        if (IsObjectDeleted(node) || !node->SourceItem || node->SourceItem->type != kPowerUpItemType ||
            !(node->CType & CTYPE_TRIGGER))
            continue;
        const bool heals = node->Kind == kPowerUpHealth || node->Kind == kPowerUpShield;
        if (heals ? !needHealth : !needAmmo)
            continue;
        if (std::fabs(node->Coord.y - p.y) > 250.0f)
            continue;
        const float d = DistanceXZ(node->Coord.x, node->Coord.z, p.x, p.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    if (!best)
        return false;
    gState.activity = "fetching a power-up";
    GoTo(best->Coord.x, best->Coord.z);
    CheckProgress(true);
    return true;
}

void Fetch()
{
    if (gState.targetItem < 0 || SpeciesSaved(gMasterItemList[gState.targetItem].parm[0]) ||
        gState.time - gState.targetSince > kGiveUpSeconds) {
        if (gState.targetItem >= 0 && !SpeciesSaved(gMasterItemList[gState.targetItem].parm[0]))
            gState.givenUp.insert(gState.targetItem);
        gState.targetItem = ChooseEgg();
        gState.targetSince = gState.time;
        if (gState.targetItem < 0) {  // every egg given up: try them all again
            gState.givenUp.clear();
            gState.targetItem = ChooseEgg();
        }
        if (gState.targetItem < 0)
            return;
    }
    const TerrainItemEntry& item = gMasterItemList[gState.targetItem];
    float x = float(item.x) * kItemToWorld, z = float(item.z) * kItemToWorld;
    ObjNode* egg = EggOfItem(gState.targetItem);
    if (egg) {
        x = egg->Coord.x;
        z = egg->Coord.z;
        const TQ3Point3D mouth = MouthPoint();
        const float reach = std::max(PickUpRadius(egg) * 0.7f, 20.0f);
        if (DistanceXZ(mouth.x, mouth.z, x, z) < reach && (gPlayerNode->StatusBits & STATUS_ON_GROUND)) {
            gState.activity = "picking up an egg";
            Hold(kNeed_PickUp);
            gState.pickUpUntil = gState.time + 1.2f;
            return;
        }
    }
    gState.activity = "fetching an egg";
    GoTo(x, z);
    CheckProgress(true);
}

void Deliver()
{
    float x = gPlayerNode->Coord.x, z = gPlayerNode->Coord.z;
    NearestPortal(&x, &z);
    gState.activity = "carrying an egg to a portal";
    // The carried egg must enter the portal: walk through its middle.
    GoTo(x, z);
    CheckProgress(true);
}

}  // namespace

void Reset()
{
    gState = {};
}

const char* Activity()
{
    return gState.activity;
}

void Decide(InputSnapshot& snapshot)
{
    std::memset(gKeys, 0, sizeof gKeys);
    snapshot.keyboard = gKeys;
    snapshot.numKeys = NUM_KEY_STATES;
    snapshot.mouseButtons = 0;
    snapshot.wheelDelta = 0;
    snapshot.controllerPresent = false;

    gState.time += gFramesPerSecondFrac;
    ObjNode* player = gPlayerNode;
    if (!player || gBeamInTimer > 0.0f || (player->StatusBits & STATUS_HIDDEN) ||
        player->Skeleton->ActiveAnim == kPlayerAnim_Death || player->Skeleton->ActiveAnim == kPlayerAnim_Exit) {
        gState.activity = "waiting";
        return;
    }
    if (gState.time < gState.pickUpUntil)
        return;

    SelectLoadedWeapon();
    if (ShootAndFace())
        return;
    if (DoEscape())
        return;
    if (FetchPowerUp())
        return;
    if (player->StatusBits & STATUS_HOLDING)
        Deliver();
    else
        Fetch();
}

}  // namespace Autopilot
