/*
 * Fills the shared contact list: BeginCollisionQuery empties it and picks the overflow policy,
 * then AddCollisionRecord appends under that policy until the next query begins.
 */
#include "collision/CollisionInternal.h"

#include "app/Alerts.h"

CollisionRec gCollisionList[MAX_COLLISIONS];
int gNumCollisions = 0;
TriggerHandlerFunc gTriggerHandler = nullptr;

namespace {

CollisionListFull gWhenFull = CollisionListFull::Fatal;

}  // namespace

void BeginCollisionQuery(CollisionListFull whenFull)
{
    gNumCollisions = 0;
    gWhenFull = whenFull;
}

void AddCollisionRecord(uint8_t type, uint16_t sides, ObjNode* target, float planeY)
{
    // Checked before writing, so the list never grows past its array.
    if (gNumCollisions >= MAX_COLLISIONS) {
        // The return below serves both policies; under Drop the record is left out silently and
        // the first 60 stay.
        if (gWhenFull == CollisionListFull::Fatal)
            DoFatalAlert("CollisionDetect: gNumCollisions > MAX_COLLISIONS");
        return;
    }

    CollisionRec& rec = gCollisionList[gNumCollisions++];
    rec.baseBox = 0;
    rec.targetBox = 0;
    rec.sides = sides;
    rec.type = type;
    rec.objectPtr = target;
    rec.planeY = planeY;
}
