// Time portals and their rings.
#include "game/Portals.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/PlayArea.h"
#include "collision/Collision.h"
#include "game/PlayerPosition.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <algorithm>

// Filled by BuildPortalList, with each position stored under the number in its item's first
// parameter. gNumPortals counts the items found.
XZFloat gPortalList[MAX_PORTALS];
int16_t gNumPortals = 0;

namespace {

constexpr int16_t kPortalSlot = 100;
constexpr int16_t kRingSlot = 3000;
constexpr int kGlobalModelGroup = 2;
constexpr int kRingModel = 10;
constexpr float kRingInterval = 0.3f;
constexpr float kExitDelay = 5.0f;
constexpr uint16_t kTimePortalItemType = 9;

// Portal node fields.
float& RingTimer(ObjNode* node) { return node->SpecialF[0]; }
float& ExitTimer(ObjNode* node) { return node->SpecialF[1]; }
// Ring node field: the portal's y when the ring was emitted.
float& RingBase(ObjNode* node) { return node->SpecialF[4]; }

struct RingStart {
    // A negative life leaves Health alone in EmitRing, because MovePortalRing derives it from the
    // scale while the ring shrinks.
    float scale, yOffset, ySpeed, life;  // life < 0: the move routine computes it
};
constexpr RingStart kRingStart[3] = {
    {5.0f, 15.0f, 50.0f, -1.0f},
    {1.0f, 400.0f, -400.0f, 1.0f},
    {7.5f, 15.0f, 50.0f, -1.0f},
};

void EmitRing(ObjNode* portal)
{
    // Kinds above the exit portal share its entry, which keeps the index inside the table. The
    // default case in MovePortalRing treats them alike.
    const RingStart& start = kRingStart[std::min<int>(portal->Kind, PORTAL_KIND_EXIT)];
    gNewObjectDefinition.group = kGlobalModelGroup;
    gNewObjectDefinition.type = kRingModel;
    gNewObjectDefinition.coord = {portal->Coord.x, portal->Coord.y + start.yOffset, portal->Coord.z};
    gNewObjectDefinition.slot = kRingSlot;
    gNewObjectDefinition.flags = STATUS_TWO_PASS_BACKFACES;
    gNewObjectDefinition.moveCall = MovePortalRing;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = start.scale;
    ObjNode* ring = MakeNewDisplayGroupObject(&gNewObjectDefinition);
    if (!ring)
        return;
    // The ring keeps its own copy of the height and never needs the portal again, which may be
    // deleted first.
    RingBase(ring) = portal->Coord.y;
    ring->Kind = portal->Kind;
    ring->Delta.y = start.ySpeed;
    if (start.life >= 0.0f)
        ring->Health = start.life;
    SetObjectTransparency(ring, 1.0f);
}

void SetRingScale(ObjNode* ring, float scale)
{
    ring->Scale = {scale, scale, scale};
}

}  // namespace

ObjNode* MakeTimePortal(uint8_t kind, float x, float z)
{
    gNewObjectDefinition.genre = 2;
    gNewObjectDefinition.coord = {x, GetTerrainHeightAtCoord(x, z), z};
    gNewObjectDefinition.slot = kPortalSlot;
    // MovePortal does nothing while the node is marked culled, so the cull test matters even
    // though no model is set here. The wide bounding sphere below also spans the start rings,
    // which appear 400 above the portal.
    gNewObjectDefinition.flags = STATUS_ALWAYS_CULL_TEST;
    gNewObjectDefinition.moveCall = MovePortal;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = 1.0f;
    ObjNode* portal = MakeNewObject(&gNewObjectDefinition);
    if (!portal)
        return nullptr;
    portal->BoundingSphereRadius = 1000.0f;
    portal->Kind = kind;
    portal->CType = CTYPE_PORTAL;
    portal->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(portal, 500, 0, -60, 60, 60, -60);
    RingTimer(portal) = 0.0f;
    ExitTimer(portal) = 0.0f;
    return portal;
}

bool AddTimePortal(TerrainItemEntry* item, int32_t x, int32_t z)
{
    ObjNode* portal = MakeTimePortal(PORTAL_KIND_MAP, float(x), float(z));
    // Ties the portal to its map item. MovePortal tracks and removes only portals that have one,
    // so those made directly through MakeTimePortal are not subject to it.
    if (portal)
        portal->SourceItem = item;
    return true;
}

void MovePortal(ObjNode* theNode)
{
    if (theNode->SourceItem && TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    // Out of view nothing advances, not even the exit portal's countdown.
    if (theNode->StatusBits & STATUS_CULLED)
        return;

    const float ground = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z);
    // The collision box is rebuilt only when the terrain height under the portal has changed.
    if (ground != theNode->Coord.y) {
        theNode->Coord.y = ground;
        CalcObjectBoxFromNode(theNode);
    }

    const float dt = gFramesPerSecondFrac;
    RingTimer(theNode) += dt;
    if (RingTimer(theNode) > kRingInterval) {
        // Starting again from zero drops any excess time, so a long frame emits one ring and not a
        // burst.
        RingTimer(theNode) = 0.0f;
        EmitRing(theNode);
    }

    if (theNode->Kind == PORTAL_KIND_EXIT) {
        // Counts only frames in which the portal is in view; after more than five seconds of them
        // the game is won.
        ExitTimer(theNode) += dt;
        if (ExitTimer(theNode) > kExitDelay) {
            gGameWon = true;
            gGameOver = true;
        }
    }
}

void MovePortalRing(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    bool lostLife = false;
    switch (theNode->Kind) {
        case PORTAL_KIND_MAP:
            // The exact comparison works because std::max returns exactly 1 at the end of the
            // shrink. From 5 at 5 per second that takes 0.8 s.
            if (theNode->Scale.x != 1.0f) {
                // Shrinks onto the portal while fading in.
                theNode->Coord.y += 20.0f * dt;
                SetRingScale(theNode, std::max(1.0f, theNode->Scale.x - 5.0f * dt));
                // Scale 5 gives life 0 and scale 1 gives life 1, so the ring is at full strength
                // when it begins to rise.
                theNode->Health = (5.0f - theNode->Scale.x) * 0.25f;
            } else {
                theNode->Delta.y += 250.0f * dt;
                theNode->Coord.y += theNode->Delta.y * dt;
                theNode->Health -= 0.6f * dt;
                lostLife = true;
            }
            break;
        case PORTAL_KIND_START:
            // The ring falls from 400 above the base at speed 400, braked by 200 per second
            // squared, and gets within 30 after about 1.45 s with about 0.57 life left. From there
            // it sinks slowly, widens and fades twice as fast. The height only decreases in this
            // branch, so the ring stays in it.
            if (theNode->Coord.y < RingBase(theNode) + 30.0f) {
                theNode->Coord.y -= 20.0f * dt;
                SetRingScale(theNode, theNode->Scale.x + 5.0f * dt);
                theNode->Health -= 0.6f * dt;
            } else {
                theNode->Delta.y += 200.0f * dt;  // brakes the descent
                theNode->Coord.y += theNode->Delta.y * dt;
                theNode->Health -= 0.3f * dt;
            }
            lostLife = true;
            break;
        default:
            if (theNode->Scale.x != 2.0f) {
                theNode->Coord.y += 30.0f * dt;
                SetRingScale(theNode, std::max(2.0f, theNode->Scale.x - 5.0f * dt));
                // Scale 7.5 gives life 0, and the final scale of 2 gives 5.5 / 6.5, about 0.85. At
                // 0.3 per second the rise then lasts about 2.8 s.
                theNode->Health = (7.5f - theNode->Scale.x) / 6.5f;
            } else {
                theNode->Delta.y += 270.0f * dt;
                theNode->Coord.y += theNode->Delta.y * dt;
                theNode->Health -= 0.3f * dt;
                lostLife = true;
            }
            break;
    }
    // Only phases that spend life may end the ring. While it shrinks, life climbs from near zero
    // and must not count as run out.
    if (lostLife && theNode->Health <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    SetObjectTransparency(theNode, theNode->Health);
    UpdateObjectTransforms(theNode);
}

void BuildPortalList()
{
    // A level whose portal numbers skip some leaves no stale positions behind.
    std::fill(std::begin(gPortalList), std::end(gPortalList), XZFloat{0.0f, 0.0f});
    gNumPortals = 0;
    for (int32_t i = 0; i < gNumTerrainItems; i++) {
        const TerrainItemEntry& item = gMasterItemList[i];
        if (item.type != kTimePortalItemType)
            continue;
        // Item coordinates are in map units; scaling them gives the world units of
        // gPlayerPosition, which FindClosestPortal compares them with.
        gPortalList[item.parm[0]] = {float(item.x) * ITEM_UNIT_SIZE, float(item.z) * ITEM_UNIT_SIZE};
        gNumPortals++;
    }
}

int FindClosestPortal()
{
    float best = 100000000.0f;
    int bestIndex = -1;
    // The count is of items, and several may carry the same number, so it is capped to keep the
    // scan inside the array.
    const int count = std::min<int>(gNumPortals, MAX_PORTALS);
    for (int i = 0; i < count; i++) {
        const float d = CalcQuickDistance(gPlayerPosition.x, gPlayerPosition.z, gPortalList[i].x, gPortalList[i].z);
        // The strict comparison gives a tie to the lower index. With no portals the loop never
        // runs and -1 is returned.
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}
