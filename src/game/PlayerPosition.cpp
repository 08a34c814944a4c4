/*
 * Holds the one shared player position, starting at the origin.
 */
#include "game/PlayerPosition.h"

TQ3Point3D gPlayerPosition = {0.0f, 0.0f, 0.0f};
