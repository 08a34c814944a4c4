// Read-outs the page (and its tests) take from the running game: the player's position.
#include "game/PlayerPosition.h"

#include <emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE float Web_PlayerX()
{
    return gPlayerPosition.x;
}

EMSCRIPTEN_KEEPALIVE float Web_PlayerZ()
{
    return gPlayerPosition.z;
}

}  // extern "C"
