// Dust and smoke puffs: short-lived drifting models that fade out as their life runs out.
#include "game/Items.h"

#include "app/FrameClock.h"
#include "app/Random.h"
#include "frontend/Prefs.h"
#include "game/GlobalObjects.h"
#include "objects/Objects.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr uint8_t kDustModel = 2;
constexpr uint8_t kSmokeModel = 3;
constexpr int16_t kPuffSlot = 3000;
constexpr uint32_t kSmokeStatus = 0x10000;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Builds what dust and smoke share. The random turn on each axis and the slight variation in scale
// keep puffs of the same model from looking alike. The caller still has to set the fade rate,
// drift and transparency.
ObjNode* MakePuff(uint8_t model, uint32_t status, ObjNodeMoveCall move, float x, float y, float z, float scale)
{
    ObjNode* puff = MakeGlobalObject(model, {x, y, z}, status, kPuffSlot, move, 0.0f, scale + 0.01f * RandomFloat());
    if (!puff)
        return nullptr;
    puff->Rot.x = RandomFloat() * kTwoPi;
    puff->Rot.y = RandomFloat() * kTwoPi;
    puff->Rot.z = RandomFloat() * kTwoPi;
    // Equal to the transparency both makers set, so a dust puff starts its fade without a jump.
    puff->Health = 0.8f;
    return puff;
}

// Common to both: the life runs out; true when the puff is gone.
bool FadePuff(ObjNode* theNode, float dt)
{
    // Life falls at the puff's own rate. Dust with a random value of 0.5 has rate 1.4 and lasts
    // about 0.57 s; smoke with the same value has rate 0.35 and lasts about 2.3 s.
    theNode->Health -= FadeRate(theNode) * dt;
    if (theNode->Health < 0.0f) {
        DeleteObject(theNode);
        return true;
    }
    return false;
}

// The transforms are updated last so that they take in the new scale, position and rotation
// together.
void GrowAndDrift(ObjNode* theNode, float growth, float spin, float dt)
{
    GrowObjectScale(theNode, growth * dt);
    theNode->Coord.x += theNode->Delta.x * dt;
    theNode->Coord.y += theNode->Delta.y * dt;
    theNode->Coord.z += theNode->Delta.z * dt;
    theNode->Rot.x += spin * dt;
    UpdateObjectTransforms(theNode);
}

}  // namespace

ObjNode* MakeDust(float x, float y, float z, float scale)
{
    // The preference switches off dust only; smoke is made regardless. Callers must expect null
    // from either maker.
    if (!gGamePrefs.dust)
        return nullptr;
    ObjNode* puff = MakePuff(kDustModel, 0, MoveDust, x, y, z, scale);
    if (!puff)
        return nullptr;
    FadeRate(puff) = 1.0f + 0.8f * RandomFloat();
    puff->Delta = {(RandomFloat() - 0.5f) * 60.0f, 40.0f * RandomFloat(), (RandomFloat() - 0.5f) * 60.0f};
    SetObjectTransparency(puff, 0.8f);
    return puff;
}

void MoveDust(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    // Once FadePuff returns true the node has been deleted, so nothing below may touch it.
    if (FadePuff(theNode, dt))
        return;
    SetObjectTransparency(theNode, theNode->Health);
    GrowAndDrift(theNode, 1.0f, kTwoPi, dt);
}

ObjNode* MakeSmoke(float x, float y, float z, float scale)
{
    ObjNode* puff = MakePuff(kSmokeModel, kSmokeStatus, MoveSmoke, x, y, z, scale);
    if (!puff)
        return nullptr;
    FadeRate(puff) = 0.2f + 0.3f * RandomFloat();
    // A default drift, mostly upward. A caller may replace it on the returned node, as the jetpack
    // does to blow its exhaust down.
    puff->Delta = {(RandomFloat() - 0.5f) * 20.0f, 30.0f + 30.0f * RandomFloat(), (RandomFloat() - 0.5f) * 20.0f};
    SetObjectTransparency(puff, 0.8f);
    return puff;
}

void MoveSmoke(ObjNode* theNode)
{
    const float dt = gFramesPerSecondFrac;
    if (FadePuff(theNode, dt))
        return;
    // Smoke stays fully opaque until its life drops to a third and fades over the rest. At rate
    // 0.35 that is about 1.3 s solid and just under 1 s of fading.
    SetObjectTransparency(theNode, std::min(1.0f, 3.0f * theNode->Health));
    GrowAndDrift(theNode, 0.5f, std::numbers::pi_v<float>, dt);
}
