// Stand-ins for the scenery routines the enemies call: weak, so the scenery code's own
// definitions replace them as soon as they are linked in. Delete this file then.
#include "game/Enemy.h"

[[gnu::weak]] void BreakEnclosure(ObjNode* /*enclosure*/) {}

[[gnu::weak]] ObjNode* MakeDust(float /*x*/, float /*y*/, float /*z*/, float /*scale*/)
{
    return nullptr;
}
