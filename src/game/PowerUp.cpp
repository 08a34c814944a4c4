/*
 * Places power-ups on the terrain and gives the player their effect on touch. AddPowerUp turns a
 * map item into a trigger node that carries its kind and amount, MovePowerUp spins it and keeps it
 * hovering, and TouchPowerUp reads the two values back and applies them. The item pointer links
 * these steps: touching clears it, and the move routine then deletes the node, so it still exists
 * while the touch is being handled.
 */
#include "game/PowerUp.h"

#include "app/Alerts.h"
#include "app/FrameClock.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/GlobalObjects.h"
#include "game/Player.h"
#include "game/Weapons.h"
#include "objects/Objects.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

constexpr uint8_t kNumPowerUpKinds = 7;
// Indexed by power-up kind, so the order must match the kPOW values below.
constexpr uint8_t kPowerUpModels[kNumPowerUpKinds] = {11, 12, 14, 15, 16, 17, 18};
constexpr int16_t kPowerUpSlot = 4;
constexpr float kHealthPowerUp = 0.33f;
constexpr float kHover = 0.5f;

enum : uint8_t {
    kPOW_HeatSeek = 0,
    kPOW_Blaster = 1,
    kPOW_Triple = 2,
    kPOW_Health = 3,
    kPOW_Shield = 4,
    kPOW_Bomb = 5,
    kPOW_Sonic = 6,
};

int32_t& PowerUpAmount(ObjNode* node)
{
    return node->Special[0];
}
int32_t& TriggerSides(ObjNode* node)
{
    return node->Special[5];
}

void MovePowerUp(ObjNode* theNode)
{
    // A missing item means the power-up was collected. It is tested first, so TrackTerrainItem is
    // not called for such a node.
    if (!theNode->SourceItem || TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    theNode->Rot.y += gFramesPerSecondFrac;
    const float y = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z) + kHover;
    if (y != theNode->Coord.y) {
        theNode->Coord.y = y;
        CalcObjectBoxFromNode(theNode);
    }
    UpdateObjectTransforms(theNode);
}

}  // namespace

bool AddPowerUp(TerrainItemEntry* item, int32_t x, int32_t z)
{
    const uint8_t kind = item->parm[0];
    // The kind comes from map data and indexes kPowerUpModels below, so it must be under 7.
    if (kind >= kNumPowerUpKinds)
        DoFatalAlert("AddPowerUp: illegal powerup subtype");

    const TQ3Point3D at{float(x), GetTerrainHeightFromMap(x, z) + kHover, float(z)};
    ObjNode* node = MakeGlobalObject(kPowerUpModels[kind], at, 0, kPowerUpSlot, MovePowerUp, 0.0f, 1.0f);
    if (!node)
        return false;
    // Must be set before the first move, or MovePowerUp would take the node for a collected one
    // and delete it.
    node->SourceItem = item;
    node->CType = CTYPE_TRIGGER | CTYPE_PLAYER_ONLY;
    node->CBits = SIDE_BITS_ALL;
    TriggerSides(node) = SIDE_BITS_ALL;
    node->TriggerType = 0;
    PowerUpAmount(node) = item->parm[1];
    node->Kind = kind;
    SetObjectCollisionBounds(node, 70, 0, -34, 34, 34, -34);
    return true;
}

bool TouchPowerUp(ObjNode* powerUp, ObjNode* /*player*/, uint16_t /*sides*/)
{
    // Retired: the move routine deletes it next frame and the item never comes back.
    powerUp->SourceItem = nullptr;
    const auto amount = int16_t(PowerUpAmount(powerUp));
    switch (powerUp->Kind) {
        case kPOW_HeatSeek: GetWeaponPowerUp(kWeapon_HeatSeek, amount); break;
        case kPOW_Blaster: GetWeaponPowerUp(kWeapon_Blaster, amount); break;
        case kPOW_Triple: GetWeaponPowerUp(kWeapon_Triple, amount); break;
        // Health adds a fixed 0.33 and the shield simply starts; neither uses the amount from the
        // map item.
        case kPOW_Health: AddHealth(kHealthPowerUp); break;
        case kPOW_Shield: StartShield(); break;
        case kPOW_Bomb: GetWeaponPowerUp(kWeapon_Bomb, amount); break;
        default: GetWeaponPowerUp(kWeapon_Sonic, amount); break;
    }
    PlayEffect(kEffect_POWPickup);
    return false;
}
