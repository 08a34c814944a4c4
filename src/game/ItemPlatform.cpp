// Sinking platforms: stepping on one sinks it; a reusable one comes back up after
// a while, any other is gone for the rest of the game.
#include "game/Items.h"

#include "app/FrameClock.h"
#include "collision/Collision.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

namespace {

constexpr int kLevelModelGroup = 0;
constexpr int kPlatformModel = 23;
constexpr int16_t kItemSlot = 4;
constexpr float kRestLift = 25.0f;
constexpr float kSinkSpeed = 20.0f;
constexpr float kSinkDepth = 150.0f;
constexpr float kWaitBelow = 6.0f;

// A reusable platform goes from rest through sinking, waiting and rising back to rest. A
// single-use one is deleted at the end of sinking.
enum : uint8_t { kAtRest = 0, kSinking = 1, kRising = 2, kWaiting = 3 };

// These give names to the node's general-purpose fields, so nothing else may use the same slots on
// a platform.
float& RestHeight(ObjNode* node) { return node->SpecialF[0]; }
float& WaitTimer(ObjNode* node) { return node->SpecialF[1]; }
uint8_t& State(ObjNode* node) { return node->Flag[0]; }
uint8_t& Reusable(ObjNode* node) { return node->Flag[1]; }

}  // namespace

bool AddSinkingPlatform(TerrainItemEntry* item, int32_t x, int32_t z)
{
    const float y = GetTerrainHeightFromMap(x, z) + kRestLift;
    gNewObjectDefinition.group = kLevelModelGroup;
    gNewObjectDefinition.type = kPlatformModel;
    gNewObjectDefinition.coord = {float(x), y, float(z)};
    gNewObjectDefinition.slot = kItemSlot;
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.moveCall = MoveSinkingPlatform;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = 1.0f;
    ObjNode* platform = MakeNewDisplayGroupObject(&gNewObjectDefinition);
    if (!platform)
        return false;
    platform->SourceItem = item;
    // The starting height is kept because both the sinking limit and the end of the rise are
    // measured from it.
    RestHeight(platform) = y;
    platform->CType = CTYPE_TRIGGER | CTYPE_PLAYER_ONLY | CTYPE_SHADOW_SURFACE | CTYPE_SOLID;
    platform->CBits = SIDE_BITS_ALL;
    // Only the top reacts, so bumping into a side doesn't sink the platform.
    TriggerSides(platform) = SIDE_BITS_TOP;
    platform->TriggerType = TRIGGER_TYPE_SINKING_PLATFORM;
    State(platform) = kAtRest;
    Reusable(platform) = item->parm[3] & 1;
    SetObjectCollisionBounds(platform, 98, -94, -94, 94, 94, -94);
    return true;
}

bool TouchSinkingPlatform(ObjNode* trigger, ObjNode* /*mover*/, uint16_t /*triggerSide*/)
{
    // Contact repeats while the player stands here, so only a platform at rest starts to sink.
    // Every contact still returns true, which keeps the platform solid under him as it moves.
    if (State(trigger) == kAtRest) {
        State(trigger) = kSinking;
        if (!Reusable(trigger))
            trigger->SourceItem = nullptr;
    }
    return true;
}

void MoveSinkingPlatform(ObjNode* theNode)
{
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    const float dt = gFramesPerSecondFrac;
    switch (State(theNode)) {
        case kSinking:
            theNode->Coord.y -= kSinkSpeed * dt;
            // Sinking 150 at 20 a second takes about 7.5 seconds; with the 6 second wait and an
            // equal rise, a full cycle is about 21 seconds.
            if (theNode->Coord.y < RestHeight(theNode) - kSinkDepth) {
                if (!Reusable(theNode)) {
                    DeleteObject(theNode);
                    // Leaves at once, since the updates after the switch would touch a deleted
                    // node.
                    return;
                }
                State(theNode) = kWaiting;
                WaitTimer(theNode) = 0.0f;
            }
            break;
        case kWaiting:
            WaitTimer(theNode) += dt;
            if (WaitTimer(theNode) >= kWaitBelow)
                State(theNode) = kRising;
            break;
        case kRising:
            theNode->Coord.y += kSinkSpeed * dt;
            if (theNode->Coord.y >= RestHeight(theNode)) {
                // A frame's step can overshoot, so the height is set back exactly to its starting
                // value.
                theNode->Coord.y = RestHeight(theNode);
                State(theNode) = kAtRest;
            }
            break;
        default:
            break;
    }
    UpdateObjectTransforms(theNode);
    // The collision box must follow the new height, or the player would stand on the platform's
    // old position.
    CalcObjectBoxFromNode(theNode);
}
