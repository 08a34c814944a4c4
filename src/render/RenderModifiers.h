// Per-submission render parameters handed to the mesh queue with each mesh list.
#pragma once

#include "toolbox/Q3Types.h"

#include <cstdint>

struct RenderModifiers {
    uint32_t statusBits;        // copy of the node's STATUS_ bits
    TQ3ColorRGBA diffuseColor;  // multiplied with each mesh's own diffuse colour
    int32_t sortPriority;       // lower draws first in the opaque pass
};

// Used when a submission passes no modifiers.
inline constexpr RenderModifiers kDefaultRenderMods = {0, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
