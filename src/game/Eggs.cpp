// Eggs and nests, carried and loose objects, and saving an egg in a portal.
#include "game/Eggs.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Camera.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "game/Portals.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>

namespace {

constexpr int kLevelModelGroup = 0;
constexpr int kFirstEggModel = 3;
constexpr int kNestModel = 15;
constexpr int16_t kEggSlot = 510;
constexpr int16_t kNestSlot = 50;
constexpr float kEggScale = 0.6f;
constexpr float kGravity = 700.0f;
constexpr float kFriction = 200.0f;
constexpr float kSlopeSlide = 900.0f;
constexpr float kSavedRiseAccel = 220.0f;
constexpr float kSavedFadeRate = 0.4f;

// The translation sits in the fourth row, so points are row vectors and in a matrix product the
// left factor acts first.
void SetMatrixTranslate(TQ3Matrix4x4* m, float x, float y, float z)
{
    *m = {};
    m->value[0][0] = m->value[1][1] = m->value[2][2] = m->value[3][3] = 1.0f;
    m->value[3][0] = x;
    m->value[3][1] = y;
    m->value[3][2] = z;
}

void AddRotation(ObjNode* theNode, float dt)
{
    theNode->Rot.x += theNode->RotDelta.x * dt;
    theNode->Rot.y += theNode->RotDelta.y * dt;
    theNode->Rot.z += theNode->RotDelta.z * dt;
}

void MakeNest(float x, float z)
{
    gNewObjectDefinition.group = kLevelModelGroup;
    gNewObjectDefinition.type = kNestModel;
    gNewObjectDefinition.coord = {x, GetTerrainHeightAtCoord(x, z), z};
    gNewObjectDefinition.slot = kNestSlot;
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.moveCall = MoveNest;
    gNewObjectDefinition.rot = 0.0f;
    gNewObjectDefinition.scale = 1.0f;
    ObjNode* nest = MakeNewDisplayGroupObject(&gNewObjectDefinition);
    if (!nest)
        return;
    nest->CType = CTYPE_SOLID;
    nest->CBits = SIDE_BITS_ALL;
    AllocateCollisionTriangleMemory(nest);
}

// The exit portal at the player and his exit animation.
void OpenExitPortal()
{
    // The portal opens even without a player node; the animation and the resets below need one.
    MakeTimePortal(PORTAL_KIND_EXIT, gPlayerPosition.x, gPlayerPosition.z);
    if (gPlayerNode) {
        BlendToSkeletonAnim(gPlayerNode->Skeleton, kPlayerAnim_Exit, 3.0f);
        gPlayerNode->Flag[0] = 0;
        PlayerOuchTimer(gPlayerNode) = 0.0f;
    }
    PlayEffect_Parms(kEffect_Portal, 255, 52);
}

// The point where a carried egg is: the translation of its last transform.
TQ3Point3D HeldPosition(const ObjNode* theNode)
{
    // While an egg is carried, MoveHeldOrLooseObject writes its matrix and leaves Coord alone, so
    // Coord still holds the place where it was last loose.
    const TQ3Matrix4x4& m = theNode->BaseTransformMatrix;
    return {m.value[3][0], m.value[3][1], m.value[3][2]};
}

}  // namespace

bool AddEgg(TerrainItemEntry* item, int32_t x, int32_t z)
{
    // An unknown species makes nothing but still returns true, as does a failed creation below.
    // The check also keeps Kind a valid index into gEggsSaved for MoveEgg.
    const uint8_t species = item->parm[0];
    if (species >= NUM_EGG_SPECIES)
        return true;

    const float fx = float(x), fz = float(z);
    gNewObjectDefinition.group = kLevelModelGroup;
    // The species models follow each other: species 2 uses model 5.
    gNewObjectDefinition.type = uint8_t(kFirstEggModel + species);
    gNewObjectDefinition.coord = {fx, GetTerrainHeightAtCoord(fx, fz) - 5.0f, fz};
    gNewObjectDefinition.slot = kEggSlot;
    gNewObjectDefinition.flags = 0;
    gNewObjectDefinition.moveCall = MoveEgg;
    gNewObjectDefinition.rot = RandomFloat() * kTwoPi;
    gNewObjectDefinition.scale = kEggScale;
    ObjNode* egg = MakeNewDisplayGroupObject(&gNewObjectDefinition);
    if (!egg)
        return true;

    egg->SourceItem = item;
    egg->CType = CTYPE_PICKUP | CTYPE_SOLID;
    egg->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(egg, 10, -7, -15, 15, 15, -15);
    // With no holder the egg starts loose, so its first MoveEgg runs the falling physics.
    Holder(egg) = nullptr;
    egg->Flag[0] = 0;
    PickUpRadius(egg) = 4.0f * egg->BoundingSphereRadius;
    egg->Kind = species;

    // Bit 0 of parameter 3 asks for a nest under the egg. This point is reached with a live egg,
    // so a failed egg leaves no nest either.
    if (item->parm[3] & 1)
        MakeNest(fx, fz);
    return true;
}

void MoveNest(ObjNode* theNode)
{
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    theNode->Coord.y = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z);
    UpdateObjectTransforms(theNode);
}

// A held object is just placed: its matrix is built from the holder's, and neither Coord nor the
// working copies gCoord and gDelta are touched. A loose object is tracked, moved under gravity and
// bounced off the terrain. Tracking may delete it, so a caller must check IsObjectDeleted before
// going on, as MoveEgg does.
void MoveHeldOrLooseObject(ObjNode* theNode)
{
    auto* holder = static_cast<ObjNode*>(Holder(theNode));
    if (holder) {
        // With its holder deleted, the object keeps its last transform and gets no physics.
        if (IsObjectDeleted(holder))
            return;
        TQ3Matrix4x4 place;
        // In first person the object hangs at a fixed offset in the player's own axes instead of
        // following a joint.
        if (holder == gPlayerNode && IsFirstPersonView()) {
            SetMatrixTranslate(&place, 0.0f, 43.35f, -112.5f);
            Q3Matrix4x4_Multiply(&place, &holder->BaseTransformMatrix, &theNode->BaseTransformMatrix);
        } else {
            TQ3Matrix4x4 joint, scale;
            FindJointFullMatrix(holder, HeldJoint(theNode) & 0xFF, &joint);
            SetMatrixTranslate(&place, 0.0f, -55.0f, 0.0f);
            // The object's scale is divided by the holder's so that the holder's scale in the
            // joint matrix cancels out: an egg of 0.6 held at scale 2 gets 0.3 here and ends at
            // 0.6. The holder's x scale stands for all three axes, and a zero scale counts as 1 to
            // avoid dividing by zero.
            const float holderScale = holder->Scale.x != 0.0f ? holder->Scale.x : 1.0f;
            scale = {};
            scale.value[0][0] = theNode->Scale.x / holderScale;
            scale.value[1][1] = theNode->Scale.y / holderScale;
            scale.value[2][2] = theNode->Scale.z / holderScale;
            scale.value[3][3] = 1.0f;
            // Scaling acts before the shift, so the 55 units down are not shrunk with the object;
            // the joint matrix then carries both into place.
            Q3Matrix4x4_Multiply(&scale, &place, &place);
            Q3Matrix4x4_Multiply(&place, &joint, &theNode->BaseTransformMatrix);
        }
        return;
    }

    // Tracking is skipped while the object is held, so it can be carried far from where its item
    // lies.
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    const float dt = gFramesPerSecondFrac;
    // Loads gCoord and gDelta from the node; everything below works on them until UpdateObject
    // writes them back.
    GetObjectInfo(theNode);
    gDelta.y -= kGravity * dt;
    ApplyFrictionToDeltas(kFriction * dt, &gDelta);
    gCoord.x += gDelta.x * dt;
    gCoord.y += gDelta.y * dt;
    gCoord.z += gDelta.z * dt;

    const float ground = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    // BottomOff is the bottom's offset from the centre. With ground at 100 and an offset of -7, an
    // egg below 107 is lifted to 107.
    if (ground > gCoord.y + theNode->BottomOff) {
        gCoord.y = ground - theNode->BottomOff;
        // An impact no faster than this frame's gravity is an object lying on the
        // ground: without this its rebound (half a frame of gravity) never drops below 1
        // and it would jitter for ever instead of coming to rest.
        const bool lying = std::fabs(gDelta.y) <= kGravity * dt;
        // Half the impact speed comes back: a fall at 200 rebounds at 100. The factors below apply
        // once per frame of contact and are not scaled by dt.
        gDelta.y *= -0.5f;
        if (std::fabs(gDelta.y) < 1.0f || lying)
            gDelta.y = 0.0f;
        gDelta.x *= 0.9f;
        gDelta.z *= 0.9f;
        theNode->RotDelta.x *= 0.8f;
        theNode->RotDelta.y *= 0.8f;
        theNode->RotDelta.z *= 0.8f;
        // A normal with y under 0.95 means a slope steeper than about 18 degrees; its horizontal
        // part points downhill and pushes the object that way.
        if (gLastTerrainNormal.y < 0.95f) {
            gDelta.x += kSlopeSlide * dt * gLastTerrainNormal.x;
            gDelta.z += kSlopeSlide * dt * gLastTerrainNormal.z;
        }
    }
    AddRotation(theNode, dt);
    UpdateObject(theNode);
}

// Moves the egg first, then tests its new position against the portals. A hit turns the egg into a
// saved one and hands it to MoveSavedEgg, so this routine saves it once.
void MoveEgg(ObjNode* theNode)
{
    MoveHeldOrLooseObject(theNode);
    if (IsObjectDeleted(theNode))
        return;

    auto* holder = static_cast<ObjNode*>(Holder(theNode));
    const TQ3Point3D where = holder ? HeldPosition(theNode) : theNode->Coord;
    if (DoSimplePointCollision(&where, CTYPE_PORTAL) == 0)
        return;

    if (holder) {
        // The link runs both ways. If the holder no longer names this egg, just the egg's side is
        // cleared, so that whatever the holder has now is not dropped.
        if (holder->HeldObject == theNode)
            DropHeldObject(holder);
        else
            Holder(theNode) = nullptr;
    }

    // The zero test must precede the increment, and the increment must precede CheckAllEggsSaved,
    // which reads the same counts.
    int32_t& saved = gEggsSaved[theNode->Kind];
    const bool newSpecies = saved == 0;
    if (newSpecies) {
        gInfobarDirty |= INFOBAR_DIRTY_EGGS;
        AddToScore(POINTS_FIRST_EGG_OF_SPECIES);
    } else {
        AddToScore(POINTS_ANOTHER_EGG);
    }
    saved++;

    theNode->SourceItem = nullptr;  // retired for the rest of the game
    theNode->MoveCall = MoveSavedEgg;
    theNode->Flag[0] = 1;
    // Health now serves as the egg's opacity, which MoveSavedEgg runs down from 1.
    theNode->Health = 1.0f;
    theNode->Delta.y = 0.0f;
    // Without a collision type the egg is no longer solid or marked for pickup.
    theNode->CType = 0;

    // Only a newly saved species can complete the set: a later egg of a saved species
    // must not open another exit portal or pay the bonus again.
    if (newSpecies && CheckAllEggsSaved())
        AddToScore(POINTS_ALL_EGGS_SAVED);

    PlayEffect(kEffect_Portal);
    // A carried egg never loaded the working copies this frame: load them before they
    // are written back, or it would take another node's position and velocity.
    GetObjectInfo(theNode);
    UpdateObject(theNode);
}

void MoveSavedEgg(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    theNode->Delta.y += kSavedRiseAccel * dt;
    theNode->Coord.y += theNode->Delta.y * dt;
    theNode->Health -= kSavedFadeRate * dt;
    if (theNode->Health <= 0.0f) {
        DeleteObject(theNode);
        return;
    }
    AddRotation(theNode, dt);
    SetObjectTransparency(theNode, theNode->Health);
    UpdateObjectTransforms(theNode);
}

// A true result has the side effect of opening a portal on each call, so the caller must ask just
// once per completed set.
bool CheckAllEggsSaved()
{
    for (int i = 0; i < NUM_EGG_SPECIES; i++)
        if (gEggsSaved[i] <= 0)
            return false;
    OpenExitPortal();
    return true;
}

// With the counts at 5, an egg saved later is no new species: it pays the smaller score and opens
// no second portal.
void SaveAllEggsCheat()
{
    gInfobarDirty |= INFOBAR_DIRTY_EGGS;
    for (int i = 0; i < NUM_EGG_SPECIES; i++)
        gEggsSaved[i] = 5;
    OpenExitPortal();
}
