// The fixed-function OpenGL renderer: a cache of GL switches, texture creation, the
// per-frame mesh queue (sorted by priority and depth, drawn opaque front to back
// then translucent back to front), the 2D backdrop mirrored from the screen port,
// the fade overlay and the GL error checks.
#pragma once

#include "render/RenderModifiers.h"
#include "toolbox/Q3Mesh.h"

#include <SDL_opengl.h>

#include <cstdint>

struct TQ3MetaFile;
struct ObjNode;

inline constexpr int MESHQUEUE_MAX_SIZE = 4096;

// Flags of Render_LoadTexture.
enum : int {
    kRendererTextureFlags_ClampU = 1 << 0,
    kRendererTextureFlags_ClampV = 1 << 1,
};

struct MeshQueueEntry {
    int32_t numMeshes;
    TQ3TriMeshData** meshPtrList;    // for one mesh: &mesh
    TQ3TriMeshData* mesh;            // the mesh of a single-mesh submission
    const TQ3Matrix4x4* transform;   // null: world coordinates
    const RenderModifiers* mods;
    float depth;                     // z of the centre point in frustum space
};

// Statistics of the last frame, shown in the debug title.
struct RenderStats {
    int32_t trianglesDrawn;
    int32_t meshesDrawn;  // queue entries
};

extern RenderStats gRenderStats;
extern int32_t gMeshQueueSize;
extern float gFadeOverlayOpacity;  // 0 none .. 1 black
extern GLuint gShadowGLTextureName;

// The renderer skips work whose pixels cannot show: the backdrop under the 3D pane,
// which the pane's clear paints over, and the alpha test of opaque meshes whose
// fragments all pass it (so that the rasterizer can reject hidden fragments before
// shading them). Reference drawing does neither: it draws every pixel the plain way,
// so that tests can compare the two frame by frame. Off by default.
void Render_SetReferenceDrawing(bool on);
bool Render_IsReferenceDrawing();

// How often the shortcuts were taken since start-up: opaque meshes drawn without the
// alpha test, and backdrop draws limited to the bands around the 3D pane.
struct RenderShortcutCounts {
    int64_t opaqueMeshesWithoutAlphaTest;
    int64_t backdropsAroundPane;
};
extern RenderShortcutCounts gRenderShortcutCounts;

// Texels sent to the backdrop texture with glTexSubImage2D since start-up.
extern int64_t gBackdropTexelsUploaded;

// Fatal "OpenGL error 0x%x\nin %s:%d" when glGetError reports an error.
void Render_CheckGLError(const char* function, int32_t line);

// ---- State cache: every switch goes through here; GL is called only on change.
void Render_InitState();
void Render_SetCapability(GLenum cap, bool enable);   // GL_BLEND, GL_FOG, ...
void Render_SetClientArray(GLenum array, bool enable);  // GL_VERTEX_ARRAY, ...
void Render_SetDepthWrite(bool enable);
void Render_BindTexture(GLuint textureName);
bool Render_IsCapabilityEnabled(GLenum cap);  // the cached value

// ---- Textures
GLuint Render_LoadTexture(GLenum internalFormat, int32_t width, int32_t height, GLenum bufferFormat,
                          GLenum bufferType, const GLvoid* pixels, int flags);
void Render_DeleteTexture(GLuint textureName);
// Whether the texture of this name was loaded with an alpha channel (true for names
// the renderer did not load, as it cannot tell).
bool Render_TextureHasAlpha(GLuint textureName);
void Render_Load3DMFTextures(TQ3MetaFile* metaFile, GLuint* textureNames);

// ---- Mesh queue
void Render_SetDefaultModifiers(RenderModifiers* mods);
void Render_StartFrame();
void Render_SubmitMesh(TQ3TriMeshData* mesh, const TQ3Matrix4x4* transform, const RenderModifiers* mods,
                       const TQ3Point3D* centerCoord);
void Render_SubmitMeshList(int32_t numMeshes, TQ3TriMeshData** meshList, const TQ3Matrix4x4* transform,
                           const RenderModifiers* mods, const TQ3Point3D* centerCoord);
void Render_EndFrame();

// The sort step of Render_EndFrame: priority, then depth. Entry i of the current
// frame's queue in that order (null outside the queue).
void Render_SortMeshQueue();
const MeshQueueEntry* Render_GetSortedMeshQueueEntry(int32_t i);

// ---- 2D: backdrop, viewport, fade
void Render_AllocBackdrop(int32_t width, int32_t height);
void Render_FreeBackdrop();
void Render_ClearBackdrop(uint32_t argbColor);
void Render_DrawBackdrop(bool keepAspectRatio);
// The same, leaving out the rectangle of drawable pixels (x, y from the bottom left)
// that the caller paints over completely before the frame ends.
void Render_DrawBackdropAround(bool keepAspectRatio, int32_t holeX, int32_t holeY, int32_t holeWidth,
                               int32_t holeHeight);
void Render_SetBackdropClearColor(TQ3ColorRGBA color);
void Render_SetViewportClearColor(TQ3ColorRGBA color);
void Render_SetViewport(float left, float bottom, float right, float top);
void Render_SetFadeOverlay(float percent);

// Draws the whole-drawable fade quad when the overlay is visible.
void Render_DrawFadeOverlay();

// Blocking fade to black over 0.33 s of real time.
void Render_FadeOutScene();

// Fade event object: fades the overlay in (from black) or out (to black).
ObjNode* MakeFadeEvent(bool fadeIn);

// Draw callback used by Render_FadeOutScene while a terrain is loaded (null otherwise).
struct QD3DViewInfo;
extern void (*gTerrainDrawCallback)(QD3DViewInfo*);
