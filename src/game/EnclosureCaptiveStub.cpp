// STUB, to be removed at integration: the enemy kinds provide MakeCagedTricer (the
// caged horned herbivore). Until then an enclosure stands empty.
#include "game/Scenery.h"

ObjNode* MakeCagedTricer(ObjNode* /*enclosure*/, int32_t /*x*/, int32_t /*z*/)
{
    return nullptr;
}
