// Shared between the renderer's source files.
#pragma once

#include "render/Renderer.h"

// Enters and leaves the 2D pass: lighting, fog, depth and alpha test and the colour
// and normal arrays off, identity model-view, orthographic projection (-1..1).
void Render_Enter2D();
void Render_Exit2D();

// Corners (-1,-1), (1,-1), (-1,1), (1,1); texture coordinates put the first
// texture row at the top.
void Render_Draw2DQuad(const float corners[8]);
void Render_DrawFullscreenQuad2D();
