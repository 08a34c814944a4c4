/*
 * Keeps the ammunition, ownership and choice of the weapons and decides when a shot leaves. While
 * Shoot is held, FireWeapon fills an accumulator at the weapon's fire rate, calls
 * LaunchProjectiles when it reaches one, and moves on to another weapon when the ammunition runs
 * out. Selection and power-ups work on the same arrays, indexed by weapon number, and set the
 * weapon bit of gInfobarDirty when they change something.
 */
#include "game/Weapons.h"

#include "app/FrameClock.h"
#include "audio/Sound.h"
#include "game/Difficulty.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "skeleton/Skeleton.h"

#include <algorithm>

int16_t gWeaponAmmo[NUM_WEAPONS] = {};
uint8_t gCurrentWeapon = kWeapon_Blaster;
uint8_t gHaveWeapon[NUM_WEAPONS] = {};
float gFireAccumulator = 0.0f;
float gSonicPhase = 0.0f;

namespace {

constexpr int kMuzzleJoint = 16;
constexpr TQ3Point3D kMuzzleOffset = {0.0f, 0.0f, -65.0f};
constexpr int16_t kStartBlasterShots = 50;
constexpr int16_t kDefaultPowerUpAmount[NUM_WEAPONS] = {25, 10, 50, 30, 1};

float FireRate(uint8_t weapon)
{
    switch (weapon) {
        case kWeapon_Blaster: return gDifficulty.blasterFireRate;
        case kWeapon_HeatSeek: return gDifficulty.heatSeekFireRate;
        case kWeapon_Sonic: return gDifficulty.sonicFireRate;
        case kWeapon_Triple: return gDifficulty.tripleFireRate;
        default: return gDifficulty.bombFireRate;
    }
}

}  // namespace

void InitWeapons()
{
    gCurrentWeapon = kWeapon_Blaster;
    gFireAccumulator = 0.0f;
    gSonicPhase = 0.0f;
    for (int i = 0; i < NUM_WEAPONS; i++) {
        gHaveWeapon[i] = 0;
        gWeaponAmmo[i] = 0;
    }
    gHaveWeapon[kWeapon_Blaster] = 1;
    gWeaponAmmo[kWeapon_Blaster] = kStartBlasterShots;
    gInfobarDirty |= INFOBAR_DIRTY_WEAPON;
}

void FireWeapon(ObjNode* player)
{
    const uint8_t weapon = gCurrentWeapon;
    // Without Shoot the accumulator stays full, so a new press fires on its first frame.
    if (!(gControlBits & kCtrl_Shoot) || gWeaponAmmo[weapon] <= 0) {
        gFireAccumulator = 1.0f;
        return;
    }
    // At a rate of 8 and frames of 0.05 seconds each frame adds 0.4: a full accumulator reaches
    // 1.4 and fires, then 0.8 waits and 1.2 fires again. Subtracting 1 keeps the remainder, so the
    // average rate holds.
    gFireAccumulator += FireRate(weapon) * gFramesPerSecondFrac;
    if (gFireAccumulator < 1.0f)
        return;
    gFireAccumulator -= 1.0f;

    TQ3Point3D muzzle;
    FindPointOnJoint(player, kMuzzleJoint, &kMuzzleOffset, &muzzle);
    LaunchProjectiles(weapon, &muzzle, player);

    // The cost is one per launch, so the triple weapon's three projectiles use up one.
    gWeaponAmmo[weapon]--;
    gInfobarDirty |= INFOBAR_DIRTY_WEAPON;
    if (gWeaponAmmo[weapon] == 0) {
        // The sonic weapon stays selectable when empty.
        if (weapon != kWeapon_Sonic)
            gHaveWeapon[weapon] = 0;
        // If no other weapon is owned, the empty one stays selected and the ammunition test above
        // blocks it.
        SelectNextWeapon();
    }
}

void SelectWeapon(int direction)
{
    int weapon = gCurrentWeapon;
    do {
        // Adding NUM_WEAPONS keeps the remainder from going negative: from 0, direction -1 gives
        // 4. The loop ends at the latest when it is back at the current weapon.
        weapon = (weapon + direction + NUM_WEAPONS) % NUM_WEAPONS;
    } while (!gHaveWeapon[weapon] && weapon != gCurrentWeapon);
    if (weapon == gCurrentWeapon)
        return;
    gCurrentWeapon = uint8_t(weapon);
    gInfobarDirty |= INFOBAR_DIRTY_WEAPON;
    PlayEffect(kEffect_Select);
}

void GetWeaponPowerUp(uint8_t weapon, int16_t amount)
{
    if (weapon >= NUM_WEAPONS)
        return;
    if (amount == 0)
        amount = kDefaultPowerUpAmount[weapon];
    // The sum is made in 32 bits and capped before it is narrowed: 990 plus 25 is stored as 999.
    gWeaponAmmo[weapon] = int16_t(std::min<int32_t>(int32_t(gWeaponAmmo[weapon]) + amount, MAX_WEAPON_AMMO));
    gHaveWeapon[weapon] = 1;
    gInfobarDirty |= INFOBAR_DIRTY_WEAPON;
}

void GiveAllWeapons()
{
    for (int i = 0; i < NUM_WEAPONS; i++) {
        gHaveWeapon[i] = 1;
        gWeaponAmmo[i] = MAX_WEAPON_AMMO;
    }
    gInfobarDirty |= INFOBAR_DIRTY_WEAPON;
}
