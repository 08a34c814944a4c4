// Spore pods: they pulse until the player comes near, then burst into shards that
// hurt on contact, even for a moment after they have landed out of sight.
#include "game/Scenery.h"

#include "app/FrameClock.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "collision/Collision.h"
#include "game/Items.h"
#include "game/PlayerPosition.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainInternal.h"
#include "terrain/TerrainQueries.h"

#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t kPodModel = 24;
constexpr uint8_t kShardModel = 25;
constexpr int16_t kPodSlot = 100;
constexpr float kPodScale = 0.5f;
constexpr float kBurstDistance = 300.0f;
constexpr int kNumShards = 20;
constexpr float kShardGravity = 560.0f;
constexpr float kShardLinger = 1.0f;

// Pods use SpecialF[0] and SpecialF[1], while a shard uses SpecialF[0] as its landing timer. No
// node is both, so the two meanings never meet.
float& WavePhase(ObjNode* node) { return node->SpecialF[0]; }
float& BaseScaleY(ObjNode* node) { return node->SpecialF[1]; }
uint8_t& Landed(ObjNode* node) { return node->Flag[0]; }
float& LandedTimer(ObjNode* node) { return node->SpecialF[0]; }

void MakeShard(const TQ3Point3D& at)
{
    ObjNode* shard = MakeLevelModelObject(kShardModel, at.x, at.y, at.z, 1.2f, kPodSlot, 0, 0.0f, MovePodShard);
    if (!shard)
        return;
    // The sideways push is centred on zero: a roll of 0 gives -175 on that axis, a roll of 0.5
    // gives none. The upward speed starts at 300.
    shard->Delta = {(RandomFloat() - 0.5f) * 350.0f, 300.0f + RandomFloat() * 200.0f, (RandomFloat() - 0.5f) * 350.0f};
    shard->CType = CTYPE_HURT_PLAYER;
    shard->CBits = SIDE_BITS_TOUCH;
    SetObjectCollisionBounds(shard, 10, -10, -10, 10, 10, -10);
    shard->Damage = 0.05f;
}

void Burst(ObjNode* pod)
{
    // Shards and flying geometry are made while the pod still exists, because both read it;
    // deletion has to come last.
    for (int i = 0; i < kNumShards; i++)
        MakeShard(pod->Coord);
    QD3D_ExplodeGeometry(pod, 120.0f, 2, 3, 1.0f);
    // Clearing the item link before deletion is the same step that keeps a spent one-shot vent
    // from coming back.
    pod->SourceItem = nullptr;
    DeleteObject(pod);
    PlayEffect_Parms(kEffect_Explode, 255, 55);
}

}  // namespace

bool AddSporePod(TerrainItemEntry* item, int32_t itemX, int32_t itemZ)
{
    const float x = float(itemX), z = float(itemZ);
    ObjNode* pod = MakeLevelModelObject(kPodModel, x, GetTerrainHeightAtCoord(x, z), z, kPodScale, kPodSlot, 0, 0.0f,
                                        MoveSporePod);
    if (!pod)
        return false;
    pod->SourceItem = item;
    BaseScaleY(pod) = pod->Scale.y;
    // A random starting phase keeps neighbouring pods from pulsing in step.
    WavePhase(pod) = RandomFloat() * 2.0f * std::numbers::pi_v<float>;
    pod->CType = CTYPE_SOLID;
    pod->CBits = SIDE_BITS_ALL;
    SetObjectCollisionBounds(pod, 20, 0, -20, 20, 20, -20);
    return true;
}

void MoveSporePod(ObjNode* theNode)
{
    const float ground = GetTerrainHeightAtCoord(theNode->Coord.x, theNode->Coord.z);
    // The pod follows the terrain if the ground under it changes height. The collision box is
    // recalculated then, as it would otherwise stay at the old height.
    if (ground != theNode->Coord.y) {
        theNode->Coord.y = ground;
        CalcObjectBoxFromNode(theNode);
    }
    if (TrackTerrainItem(theNode)) {
        DeleteObject(theNode);
        return;
    }
    const float dx = gPlayerPosition.x - theNode->Coord.x;
    const float dy = gPlayerPosition.y - theNode->Coord.y;
    const float dz = gPlayerPosition.z - theNode->Coord.z;
    // The distance is three-dimensional and the limit exclusive: offsets of 200, 100 and 200 give
    // exactly 300, which does not yet burst the pod. Burst deletes the node, hence the return.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < kBurstDistance) {
        Burst(theNode);
        return;
    }
    WavePhase(theNode) += 2.5f * gFramesPerSecondFrac;
    // With a base of 0.5 the height swings between 0.4 and 0.6; at 2.5 radians a second one cycle
    // takes about 2.5 seconds.
    theNode->Scale.y = BaseScaleY(theNode) + 0.1f * std::sin(WavePhase(theNode));
    UpdateObjectTransforms(theNode);
}

void MovePodShard(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    // A landed shard only counts down its last second; returning here keeps it from falling and
    // landing again.
    if (Landed(theNode)) {
        // Hidden but still hurting on contact where it came down.
        LandedTimer(theNode) += dt;
        if (LandedTimer(theNode) > kShardLinger)
            DeleteObject(theNode);
        return;
    }
    GetObjectInfo(theNode);
    FallAndMove(kShardGravity, dt);
    const float t = GetTerrainHeightAtCoord(gCoord.x, gCoord.z);
    if (t >= gCoord.y) {
        PlayEffect_Parms(kEffect_Explode, 100, 55 + (MyRandomLong() & 15));
        theNode->StatusBits |= STATUS_HIDDEN;
        Landed(theNode) = 1;
        theNode->Delta = {0.0f, 0.0f, 0.0f};
        // The smoke starts at the terrain height, since gCoord.y may already be below the ground,
        // and stays there because its velocity is cleared.
        if (ObjNode* smoke = MakeSmoke(gCoord.x, t, gCoord.z, 0.5f)) {
            smoke->Delta = {0.0f, 0.0f, 0.0f};
            FadeRate(smoke) = 1.5f;
        }
        return;
    }
    UpdateObject(theNode);
}
