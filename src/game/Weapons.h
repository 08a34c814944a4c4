// The player's five weapons: ammunition, selection and firing; the projectiles they
// launch, their hits and explosions.
#pragma once

#include "objects/ObjNode.h"

#include <cstdint>

enum : uint8_t {
    kWeapon_Blaster = 0,
    kWeapon_HeatSeek = 1,
    kWeapon_Sonic = 2,
    kWeapon_Triple = 3,
    kWeapon_Bomb = 4,
};

inline constexpr int NUM_WEAPONS = 5;
inline constexpr int16_t MAX_WEAPON_AMMO = 999;
inline constexpr int16_t PROJECTILE_SLOT = 499;

extern int16_t gWeaponAmmo[NUM_WEAPONS];
extern uint8_t gCurrentWeapon;
extern uint8_t gHaveWeapon[NUM_WEAPONS];
extern float gFireAccumulator;
extern float gSonicPhase;

// At game start and after each lost life: the Blaster alone with 50 shots.
void InitWeapons();
// Called by the player's handlers every frame; fires while Shoot is held.
void FireWeapon(ObjNode* player);
void SelectWeapon(int direction);
inline void SelectNextWeapon() { SelectWeapon(1); }
inline void SelectPrevWeapon() { SelectWeapon(-1); }
// Amount 0 gives the weapon's default amount.
void GetWeaponPowerUp(uint8_t weapon, int16_t amount);
void GiveAllWeapons();

// Projectile launch and flight (WeaponProjectiles.cpp).
void LaunchProjectiles(uint8_t weapon, const TQ3Point3D* muzzle, const ObjNode* player);
bool ProjectileHitTest(ObjNode* projectile);
void ExplodeProjectile(ObjNode* projectile);

// Heat-seeker node fields.
inline float& HeatSeekTurnAccumulator(ObjNode* node) { return node->SpecialF[0]; }
