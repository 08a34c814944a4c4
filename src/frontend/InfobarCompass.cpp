// The compass needle: points from the player toward the nearest time portal.
#include "frontend/Infobar.h"

#include "app/MathUtils.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "game/Portals.h"

void MoveCompass(ObjNode* theNode)
{
    const int portal = FindClosestPortal();
    if (portal == -1) {
        theNode->StatusBits |= STATUS_HIDDEN;
        return;
    }
    theNode->StatusBits &= ~STATUS_HIDDEN;

    // The needle turns in camera space, so the player's own heading is taken off.
    const float heading = CalcYAngleFromPointToPoint(gPlayerNode->Coord.x, gPlayerNode->Coord.z,
                                                     gPortalList[portal].x, gPortalList[portal].z);
    theNode->Rot.y = heading - gPlayerNode->Rot.y;
    UpdateHUDObjectTransform(theNode);
}
