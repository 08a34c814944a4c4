// Where the rest of the game sees the player: enemies, items, the camera, animation
// sounds by distance.
#pragma once

#include "toolbox/Q3Types.h"

extern TQ3Point3D gPlayerPosition;
