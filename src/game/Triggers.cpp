// The shared trigger mechanism: which side of a trigger a mover touched and the
// handler of the trigger's type.
#include "game/Items.h"

#include "collision/Collision.h"
#include "game/Player.h"
#include "game/PowerUp.h"

TriggerTouchFunc gTriggerTouchHandlers[NUM_TRIGGER_TYPES] = {
    TouchPowerUp,
    TouchCrystal,
    TouchSinkingPlatform,
};

namespace {

// The mover's contact side, in this order of preference, and the trigger side it touches.
struct SideMap {
    uint16_t moverSide, triggerSide;
};
constexpr SideMap kSideMap[] = {
    {SIDE_BITS_BACK, SIDE_BITS_FRONT}, {SIDE_BITS_FRONT, SIDE_BITS_BACK}, {SIDE_BITS_LEFT, SIDE_BITS_RIGHT},
    {SIDE_BITS_RIGHT, SIDE_BITS_LEFT}, {SIDE_BITS_TOP, SIDE_BITS_BOTTOM}, {SIDE_BITS_BOTTOM, SIDE_BITS_TOP},
};

}  // namespace

void InitTriggers()
{
    gTriggerHandler = HandleTrigger;
}

bool HandleTrigger(ObjNode* trigger, ObjNode* mover, uint16_t sides)
{
    if ((trigger->CType & CTYPE_PLAYER_ONLY) && mover != gPlayerNode)
        return true;

    uint16_t touched = 0;
    for (const SideMap& m : kSideMap) {
        if (sides & m.moverSide) {
            touched = m.triggerSide;
            break;
        }
    }
    if (!touched || !(uint8_t(TriggerSides(trigger)) & touched))
        return true;

    // A type outside the table (the field is a signed byte) has no handler: solid.
    const int8_t type = trigger->TriggerType;
    if (type < 0 || type >= NUM_TRIGGER_TYPES || !gTriggerTouchHandlers[type])
        return true;
    return gTriggerTouchHandlers[type](trigger, mover, touched);
}
