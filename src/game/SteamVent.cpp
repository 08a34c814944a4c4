// Steam vents: standing in one refuels the jetpack; the one-shot kind is spent after
// two seconds of refuelling and never comes back.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>

namespace {

constexpr uint8_t kVentModel = 22;
constexpr int16_t kVentSlot = 3000;
constexpr float kRefuelRate = 5.6f;  // fuel seconds per second
constexpr float kOneShotUse = 2.0f;

uint8_t& OneShot(ObjNode* node) { return node->Flag[0]; }
float& UseTimer(ObjNode* node) { return node->SpecialF[0]; }

// Has to run once for each vent that goes, whichever way it goes, because the count decides when
// the shared loop stops. A channel of -1 means that no loop is playing.
void VentGone()
{
    if (--gNumSteamVents == 0 && gSteamChannel != -1)
        StopEffectChannel(&gSteamChannel);
}

// Tests the player's position as a single point; a point exactly on a face of the box counts as
// outside.
bool PlayerInside(const CollisionBox& box)
{
    const TQ3Point3D& p = gPlayerPosition;
    return float(box.left) < p.x && p.x < float(box.right) && float(box.back) < p.z && p.z < float(box.front) &&
           float(box.bottom) < p.y && p.y < float(box.top);
}

}  // namespace

bool AddSteamVent(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    ObjNode* vent = MakeLevelModelObject(kVentModel, x, GetTerrainHeightAtCoord(x, z), z, 0.5f, kVentSlot,
                                         STATUS_TWO_PASS_BACKFACES | STATUS_UNLIT, 0.0f, MoveSteamVent);
    if (!vent)
        return false;
    vent->SourceItem = item;
    SetObjectTransparency(vent, 0.7f);
    vent->CType = CTYPE_STEAM_VENT;
    vent->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(vent, 100, 0, -50, 50, 50, -50);
    OneShot(vent) = item->parm[3] & 1;
    gNumSteamVents++;
    // All vents share one steam channel, so a new vent starts the loop only when none is playing.
    if (gSteamChannel == -1)
        gSteamChannel = PlayEffect_Parms(kEffect_Steam, 1, 60);
    return true;
}

void MoveSteamVent(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        VentGone();
        return;
    }
    theNode->Scale.y = 0.5f + 0.3f * RandomFloat();
    UpdateObjectTransforms(theNode);

    if (PlayerInside(theNode->CollisionBoxes[0])) {
        // A frame of 0.05 seconds adds 0.28, and the sum stops at MAX_FUEL.
        gFuel = std::min(gFuel + kRefuelRate * dt, MAX_FUEL);
        gInfobarDirty |= INFOBAR_DIRTY_FUEL;
        if (OneShot(theNode)) {
            // The time adds up over visits and is not reset on leaving: two stays of 1.2 seconds
            // make 2.4 and spend the vent during the second. It also runs while the tank is full.
            UseTimer(theNode) += dt;
            if (UseTimer(theNode) > kOneShotUse) {
                theNode->SourceItem = nullptr;
                DeleteObject(theNode);
                // A spent vent is gone like one out of range: the loop must not outlive
                // the last vent.
                VentGone();
                return;
            }
        }
    }

    const float distance =
        CalcQuickDistance(theNode->Coord.x, theNode->Coord.z, gPlayerPosition.x, gPlayerPosition.z);
    // A vent only ever lowers this shared distance, so of several vents moved in turn the nearest
    // one's remains, whatever their order.
    if (distance < gSteamDistance)
        gSteamDistance = distance;
}
