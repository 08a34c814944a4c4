// Included before every file of the browser build. WebGL has no fixed-function
// pipeline, so the renderer's GL 1.x calls are routed to the shader back end
// (WebGL*.cpp), and the few SDL calls whose browser behaviour differs to the
// platform layer (src/toolbox/web/). The back end itself sees the real names.
#pragma once

#ifndef GORVALIX_WEB_PLATFORM_IMPL

#define glEnable WebGL_Enable
#define glDisable WebGL_Disable
#define glHint WebGL_Hint
#define glMatrixMode WebGL_MatrixMode
#define glPushMatrix WebGL_PushMatrix
#define glPopMatrix WebGL_PopMatrix
#define glLoadIdentity WebGL_LoadIdentity
#define glLoadMatrixf WebGL_LoadMatrixf
#define glMultMatrixf WebGL_MultMatrixf
#define glOrtho WebGL_Ortho
#define glGetFloatv WebGL_GetFloatv
#define glLightfv WebGL_Lightfv
#define glLightModelfv WebGL_LightModelfv
#define glFogi WebGL_Fogi
#define glFogf WebGL_Fogf
#define glFogfv WebGL_Fogfv
#define glColor4f WebGL_Color4f
#define glColorMaterial WebGL_ColorMaterial
#define glAlphaFunc WebGL_AlphaFunc
#define glEnableClientState WebGL_EnableClientState
#define glDisableClientState WebGL_DisableClientState
#define glVertexPointer WebGL_VertexPointer
#define glNormalPointer WebGL_NormalPointer
#define glColorPointer WebGL_ColorPointer
#define glTexCoordPointer WebGL_TexCoordPointer
#define glDrawElements WebGL_DrawElements
#define glTexImage2D WebGL_TexImage2D
#define glTexSubImage2D WebGL_TexSubImage2D
#define glPixelStorei WebGL_PixelStorei

#define SDL_GL_SetAttribute WebPlatform_GL_SetAttribute
#define SDL_GL_SwapWindow WebPlatform_GL_SwapWindow

#endif

// The browser's C++ library predates std::bit_cast.
#include <version>
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
