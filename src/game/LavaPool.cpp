// Lava pools: they bubble, some spit burning blobs that trail smoke, and some follow
// the ground instead of sitting at the lava level.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>
#include <numbers>

namespace {

// Places lava pools from terrain items and runs them and their blobs each frame. AddLavaPool makes
// a node whose move routine is MoveLavaPool; a pool marked to spit calls SpitBlob, which makes
// nodes run by MoveLavaBlob until they reach the ground. Pools share one bubbling channel, started
// when a pool is added while none is playing and stopped when gNumLavaPools falls to zero.
constexpr uint8_t kLavaModel = 1;
constexpr uint8_t kBlobModel = 26;
constexpr int16_t kPoolSlot = 3000;
constexpr int16_t kBlobSlot = 200;
constexpr float kLavaLevel = 305.0f;
constexpr float kAboveGround = 50.0f;
constexpr float kBlobInterval = 0.4f;
constexpr float kBlobSpread = 700.0f;
constexpr float kBlobGravity = 560.0f;
constexpr float kSmokeInterval = 0.06f;

// SpecialF[0] is the wave phase on a pool and the smoke timer on a blob, so each accessor must be
// used on its own kind of node.
float& WavePhase(ObjNode* node) { return node->SpecialF[0]; }
float& BlobTimer(ObjNode* node) { return node->SpecialF[1]; }
uint8_t& Spits(ObjNode* node) { return node->Flag[0]; }
uint8_t& FollowsGround(ObjNode* node) { return node->Flag[1]; }
float& SmokeTimer(ObjNode* node) { return node->SpecialF[0]; }

void SpitBlob(ObjNode* pool)
{
    const float x = pool->Coord.x + (RandomFloat() - 0.5f) * kBlobSpread;
    // A pool following the ground sits 50 above it, so its blobs start 30 above the ground at its
    // centre and pass the test below on level terrain.
    const float y = pool->Coord.y - 20.0f;
    const float z = pool->Coord.z + (RandomFloat() - 0.5f) * kBlobSpread;
    // Only out of lava: a point under the ground would bury the blob at once.
    if (y <= GetTerrainHeightAtCoord(x, z))
        return;
    ObjNode* blob = MakeLevelModelObject(kBlobModel, x, y, z, 0.3f, kBlobSlot, 0, 0.0f, MoveLavaBlob);
    if (!blob)
        return;
    blob->Delta = {(RandomFloat() - 0.5f) * 300.0f, 300.0f + RandomFloat() * 400.0f, (RandomFloat() - 0.5f) * 300.0f};
    blob->CType = CTYPE_HURT_PLAYER;
    blob->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(blob, 10, -10, -10, 10, 10, -10);
    blob->Damage = 0.08f;
    SmokeTimer(blob) = 0.0f;
}

}  // namespace

bool AddLavaPool(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(TileCentre(itemX));
    const float z = float(TileCentre(itemZ));
    // Bit 0 follows the ground, bit 1 spits, bit 2 picks scale 1 instead of 2. A value of 6 gives
    // a spitting pool of scale 1 at the lava level.
    const uint8_t bits = item->parm[3];
    const bool followsGround = bits & 1;
    const float y = followsGround ? GetTerrainHeightAtCoord(x, z) + kAboveGround : kLavaLevel;
    ObjNode* pool = MakeLevelModelObject(kLavaModel, x, y, z, (bits & 4) ? 1.0f : 2.0f, kPoolSlot, 0, 0.0f,
                                         MoveLavaPool);
    if (!pool)
        return false;
    pool->SourceItem = item;
    WavePhase(pool) = 1.0f;
    Spits(pool) = (bits >> 1) & 1;
    FollowsGround(pool) = followsGround;
    // Counted only once the node exists, so a failed add leaves nothing for MoveLavaPool to take
    // back.
    gNumLavaPools++;
    if (gBubblesChannel == -1)
        gBubblesChannel = PlayEffect_Parms(kEffect_Bubbles, 1, 60);
    return true;
}

void MoveLavaPool(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        if (--gNumLavaPools == 0 && gBubblesChannel != -1)
            StopEffectChannel(&gBubblesChannel);
        return;
    }
    // Done before the culling test, so a hidden pool keeps its height right as well.
    if (FollowsGround(theNode))
        theNode->Coord.y = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z) + kAboveGround;
    if (theNode->StatusBits & STATUS_CULLED)
        return;

    WavePhase(theNode) += 2.0f * dt;
    // The sine swings this between 0.001 and 1.001, so the height never reaches zero.
    theNode->Scale.y = 0.5f * std::sin(WavePhase(theNode)) + 0.501f;
    UpdateObjectTransforms(theNode);
    const float distance =
        CalcQuickDistance(theNode->Coord.x, theNode->Coord.z, gPlayerPosition.x, gPlayerPosition.z);
    // The shared value is only ever lowered here, so the nearest pool wins whatever order they run
    // in.
    if (distance < gBubblesDistance)
        gBubblesDistance = distance;

    if (Spits(theNode)) {
        BlobTimer(theNode) += dt;
        if (BlobTimer(theNode) > kBlobInterval) {
            // Restarting from zero drops the excess, so even a long frame spits one blob.
            BlobTimer(theNode) = 0.0f;
            SpitBlob(theNode);
        }
    }
}

void MoveLavaBlob(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    GetObjectInfo(theNode);
    FallAndMove(kBlobGravity, dt);
    theNode->Rot.x += 3.0f * std::numbers::pi_v<float> * dt;
    theNode->Rot.z -= 2.0f * std::numbers::pi_v<float> * dt;

    SmokeTimer(theNode) += dt;
    if (SmokeTimer(theNode) > kSmokeInterval) {
        SmokeTimer(theNode) = 0.0f;
        if (ObjNode* smoke = MakeSmoke(gCoord.x, gCoord.y, gCoord.z, 0.4f)) {
            smoke->Delta = {0.0f, 0.0f, 0.0f};
            smoke->Health = 0.5f;
            FadeRate(smoke) += 0.7f;
        }
    }

    // Tested before UpdateObject, so a blob that has just been deleted is not updated.
    if (GetTerrainHeightAtCoord(gCoord.x, gCoord.z) >= gCoord.y) {
        DeleteObject(theNode);
        return;
    }
    UpdateObject(theNode);
}
