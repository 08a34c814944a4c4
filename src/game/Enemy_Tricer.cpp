// The horned herbivore: waits until the player comes near, then charges him. The
// caged one waits inside its enclosure and breaks out instead.
#include "game/Enemy.h"

#include "app/MathUtils.h"
#include "app/Random.h"
#include "audio/Sound.h"
#include "game/PlayerPosition.h"
#include "game/Scenery.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <iterator>

namespace {

enum : uint8_t { kTricerAnim_Charge = 0, kTricerAnim_Wait = 1 };

// Once started, the charge lasts until the player is more than 2400 away, far beyond the distance
// that set it off, so it doesn't stop and start at the edge.
void TricerCharge(ObjNode* theNode)
{
    theNode->Skeleton->AnimRate = 3.7914691f;
    WalkTowardPlayer(theNode, 1.5f, 240.0f);
    if (EnemyDistanceToPlayer() > 2400.0f)
        BlendToSkeletonAnim(theNode->Skeleton, kTricerAnim_Wait, 3.0f);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

void TricerWait(ObjNode* theNode)
{
    // Flag[3] marks a caged animal. It is cleared on breaking out, so the enclosure is broken and
    // the roar played only once; after a later return to waiting, the 600 range applies.
    const bool caged = theNode->Flag[3];
    if (EnemyDistanceToPlayer() < (caged ? 550.0f : 600.0f)) {
        BlendToSkeletonAnim(theNode->Skeleton, kTricerAnim_Charge, 5.0f);
        if (caged) {
            theNode->Flag[3] = 0;
            ObjNode* enclosure = EnemyEnclosureNode(theNode);
            // The link is dropped before the enclosure is broken, so no pointer to it is kept. The
            // enclosure may already have been deleted while the animal waited, hence the check.
            EnemyEnclosureNode(theNode) = nullptr;
            if (enclosure && !IsObjectDeleted(enclosure))
                BreakEnclosure(enclosure);
            PlayEffect_Parms(kEffect_Roar, 255, 71);
        }
    }
    // Flag[3] is read again because the breakout above may have cleared it. Only an animal still
    // caged turns to watch the player.
    if (theNode->Flag[3])
        TurnObjectTowardTarget(theNode, gPlayerPosition.x, gPlayerPosition.z, 15.0f, false);
    DoEnemyCollisionDetect(theNode, ENEMY_COLLISION_MASK);
}

constexpr EnemyAnimHandler kTricerHandlers[] = {TricerCharge, TricerWait};

void MoveTricer(ObjNode* theNode)
{
    MoveEnemyByAnim(theNode, kTricerHandlers, int(std::size(kTricerHandlers)));
}

ObjNode* MakeTricer(TerrainItemEntry* item, float x, float z)
{
    static constexpr EnemyBody kTricer = {kEnemy_Tricer, SKELETON_TYPE_TRICER, kTricerAnim_Wait, MoveTricer, 4.0f, 0.1f,
                                          2.2f, 0.0f, 90, 0, 120, 40.0f, 2.7f, 4.05f};
    ObjNode* tricer = MakeEnemy(kTricer, item, x, z);
    tricer->Rot.y = RandomFloat() * kTwoPi;
    UpdateObjectTransforms(tricer);
    return tricer;
}

}  // namespace

bool AddTricer(TerrainItemEntry* item, int32_t x, int32_t z)
{
    if (!EnemyLimitsAllow(kEnemy_Tricer, item))
        return false;
    MakeTricer(item, float(x), float(z));
    return true;
}

// Passes no terrain item and doesn't ask EnemyLimitsAllow, unlike AddTricer. The flag and the
// enclosure link are set together, as TricerWait uses both.
ObjNode* MakeCagedTricer(ObjNode* enclosure, float x, float z)
{
    ObjNode* tricer = MakeTricer(nullptr, x, z);
    tricer->Flag[3] = 1;
    EnemyEnclosureNode(tricer) = enclosure;
    return tricer;
}
