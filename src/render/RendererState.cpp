/*
 * Mirrors GL switches in gState so that a setter reaches GL just when the wanted value differs
 * from the stored one. Render_InitState needs a current context and comes before the setters: it
 * brings GL and the mirror into agreement, which they then rely on. Changing one of these switches
 * directly in GL breaks that agreement, and a later setter may skip a call that was needed.
 */
#include "render/RendererInternal.h"

#include "app/Alerts.h"
#include "render/RendererStateCache.h"

RendererStateCache gState;

namespace {

int CapabilityIndex(GLenum cap)
{
    // The numbers index RendererStateCache::capabilities. Render_Exit2D uses 2, 3, 8 and 9 as
    // literals, so renumbering here means changing it there too.
    switch (cap) {
    case GL_NORMALIZE: return 0;
    case GL_CULL_FACE: return 1;
    case GL_ALPHA_TEST: return 2;
    case GL_DEPTH_TEST: return 3;
    case GL_SCISSOR_TEST: return 4;
    case GL_COLOR_MATERIAL: return 5;
    case GL_TEXTURE_2D: return 6;
    case GL_BLEND: return 7;
    case GL_LIGHTING: return 8;
    case GL_FOG: return 9;
    default: return -1;
    }
}

int ClientArrayIndex(GLenum array)
{
    // Render_Exit2D relies on 1 and 2 here in the same way.
    switch (array) {
    case GL_VERTEX_ARRAY: return 0;
    case GL_NORMAL_ARRAY: return 1;
    case GL_COLOR_ARRAY: return 2;
    case GL_TEXTURE_COORD_ARRAY: return 3;
    default: return -1;
    }
}

void ForceCapability(GLenum cap, bool enable)
{
    // Calls GL without consulting the mirror, whose contents may not match the context yet. The
    // index is used unchecked, so cap must be one that CapabilityIndex lists.
    if (enable)
        glEnable(cap);
    else
        glDisable(cap);
    gState.capabilities[CapabilityIndex(cap)] = enable;
}

void ForceClientArray(GLenum array, bool enable)
{
    if (enable)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    gState.clientArrays[ClientArrayIndex(array)] = enable;
}

void SetInitialClientState_Impl()
{
    ForceClientArray(GL_VERTEX_ARRAY, true);
    ForceClientArray(GL_NORMAL_ARRAY, true);
    ForceClientArray(GL_COLOR_ARRAY, false);
    ForceClientArray(GL_TEXTURE_COORD_ARRAY, false);
    Render_CheckGLError("SetInitialClientState_Impl", 162);
}

void SetInitialState_Impl()
{
    // Normals are brought back to unit length after the transform, which keeps lighting right for
    // scaled meshes.
    ForceCapability(GL_NORMALIZE, true);
    ForceCapability(GL_CULL_FACE, true);
    ForceCapability(GL_ALPHA_TEST, true);
    ForceCapability(GL_DEPTH_TEST, true);
    ForceCapability(GL_SCISSOR_TEST, false);
    ForceCapability(GL_COLOR_MATERIAL, true);
    ForceCapability(GL_TEXTURE_2D, false);
    ForceCapability(GL_BLEND, false);
    ForceCapability(GL_LIGHTING, true);
    Render_CheckGLError("SetInitialState_Impl", 152);
}

}  // namespace

void Render_CheckGLError(const char* function, int32_t line)
{
    // glGetError can report an error from an earlier GL call, so the place named is where the
    // error was noticed, not necessarily where it arose.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        DoOpenGLErrorAlert(error, function, line);
}

void Render_SetCapability(GLenum cap, bool enable)
{
    int i = CapabilityIndex(cap);
    GAME_ASSERT(i >= 0);
    if (gState.capabilities[i] == enable)
        return;
    if (enable)
        glEnable(cap);
    else
        glDisable(cap);
    gState.capabilities[i] = enable;
}

bool Render_IsCapabilityEnabled(GLenum cap)
{
    int i = CapabilityIndex(cap);
    GAME_ASSERT(i >= 0);
    return gState.capabilities[i];
}

void Render_SetClientArray(GLenum array, bool enable)
{
    int i = ClientArrayIndex(array);
    GAME_ASSERT(i >= 0);
    if (gState.clientArrays[i] == enable)
        return;
    if (enable)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    gState.clientArrays[i] = enable;
}

void Render_SetDepthWrite(bool enable)
{
    if (gState.depthWrite == enable)
        return;
    glDepthMask(enable ? GL_TRUE : GL_FALSE);
    gState.depthWrite = enable;
}

void Render_BindTexture(GLuint textureName)
{
    if (gState.boundTexture == textureName)
        return;
    glBindTexture(GL_TEXTURE_2D, textureName);
    gState.boundTexture = textureName;
}

void Render_SetBackdropClearColor(TQ3ColorRGBA color)
{
    gState.backdropClearColor = color;
}

void Render_SetViewportClearColor(TQ3ColorRGBA color)
{
    gState.viewportClearColor = color;
}

void Render_InitState()
{
    SetInitialClientState_Impl();
    SetInitialState_Impl();

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    gState.depthWrite = true;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gState.backdropClearColor = TQ3ColorRGBA{0, 0, 0, 1};
    gState.viewportClearColor = TQ3ColorRGBA{0, 0, 0.5f, 1};
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    // Recorded without a bind, since a new context starts with texture 0 bound.
    gState.boundTexture = 0;
    // kAlphaTestReference in the mesh queue must match this value, as the choice to skip the alpha
    // test is based on it.
    glAlphaFunc(GL_GREATER, 0.4999f);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Makes glColor4f and the colour array drive the lit material, so the diffuse colours also
    // work with lighting on.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    Render_ResetMeshQueue();
    // Comes after the masks and the scissor are set, since those limit what a clear touches.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Render_CheckGLError("Render_InitState", 286);
}
