// The renderer's mirror of GL state. The 2D pass saves and restores it whole.
#pragma once

#include "toolbox/Q3Types.h"

#include <SDL_opengl.h>

struct RendererStateCache {
    GLuint boundTexture;
    bool clientArrays[4];   // vertex, normal, colour, texture coordinates
    bool capabilities[10];  // normalize, cull face, alpha test, depth test, scissor test,
                            // colour material, texture 2D, blend, lighting, fog
    bool depthWrite;
    TQ3ColorRGBA viewportClearColor;
    TQ3ColorRGBA backdropClearColor;
};

extern RendererStateCache gState;

// Empties the queue and points the sort array at the entries.
void Render_ResetMeshQueue();
