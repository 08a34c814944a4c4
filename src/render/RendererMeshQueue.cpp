/*
 * Collects mesh submissions during a frame and draws them in sorted order at its end.
 * Render_StartFrame empties the queue, submissions fill static entries with pointers and a depth,
 * and Render_EndFrame sorts them, draws two passes, empties the queue and adds the fade overlay.
 * Meshes, lists, transforms and modifiers are kept by pointer, so they must stay valid until
 * Render_EndFrame returns. A mesh is classed as opaque or translucent when drawn, so one entry can
 * contribute to both passes.
 */
#include "render/RendererInternal.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "objects/ObjNode.h"
#include "render/QD3DSupport.h"
#include "render/MeshEffects.h"
#include "render/RendererStateCache.h"

#include <algorithm>

RenderStats gRenderStats;
int32_t gMeshQueueSize = 0;
RenderShortcutCounts gRenderShortcutCounts;

namespace {

// Static so that no frame allocates.
MeshQueueEntry gMeshQueueEntries[MESHQUEUE_MAX_SIZE];
// Sorting moves these pointers and leaves the entries in place. A single-mesh entry's meshPtrList
// points at its own mesh field, so moving the entries themselves would leave it pointing into
// another one.
MeshQueueEntry* gMeshQueuePtrs[MESHQUEUE_MAX_SIZE];

// Alpha at or above this counts as opaque.
constexpr float kOpaqueAlphaThreshold = 0.999f;
// glAlphaFunc(GL_GREATER, 0.4999) of Render_InitState.
constexpr float kAlphaTestReference = 0.4999f;

bool gReferenceDrawing = false;

float CalcDepth(const TQ3Point3D* centerCoord)
{
    // Computed at submission, so gWorldToFrustumMatrix must already belong to the view being
    // drawn, and centerCoord must be in world coordinates.
    TQ3Point3D p;
    Q3Point3D_Transform(centerCoord, &gWorldToFrustumMatrix, &p);
    return p.z;
}

MeshQueueEntry* NextEntry()
{
    // The pointers may still be in the last frame's sorted order. They remain a permutation of the
    // entries, so no entry is handed out twice. Callers check for room first.
    MeshQueueEntry* entry = gMeshQueuePtrs[gMeshQueueSize];
    gMeshQueueSize++;
    return entry;
}

bool IsMeshTranslucent(const TQ3TriMeshData* mesh, const RenderModifiers* mods)
{
    // One reason is enough: mesh alpha 1 with modifier alpha 0.5 is translucent. Vertex colour
    // alpha is not looked at, so it does not by itself move a mesh to the blended pass.
    return mesh->texturingMode == kQ3TexturingMode_AlphaBlend || mesh->diffuseColor.a < kOpaqueAlphaThreshold ||
           mods->diffuseColor.a < kOpaqueAlphaThreshold;
}

// Whether some fragment of this opaque mesh could fail the alpha test. Its alpha is
// the colour's (lit or not: the material follows the colour) times the texture's,
// which is 1 for a texture without an alpha channel; vertex colours may bring any
// alpha. When none can fail, the test only keeps the rasterizer from rejecting hidden
// fragments before shading them.
bool OpaqueMeshNeedsAlphaTest(const TQ3TriMeshData* mesh, const RenderModifiers* mods)
{
    if (gReferenceDrawing)
        return true;
    if (mesh->hasVertexColors && mesh->vertexColors)
        return true;
    // Past this check, and NaN aside, an opaque mesh has both alphas at 0.999 or more. Their
    // product is then at least 0.998, well above the reference.
    if (mesh->texturingMode != kQ3TexturingMode_Off && Render_TextureHasAlpha(mesh->glTextureName))
        return true;
    // Negated so that a NaN alpha keeps the test.
    return !(mods->diffuseColor.a * mesh->diffuseColor.a > kAlphaTestReference);
}

void DrawMeshList(int pass, const MeshQueueEntry* entry)
{
    const RenderModifiers* mods = entry->mods;
    const uint32_t status = mods->statusBits;
    bool matrixPushed = false;

    for (int32_t i = 0; i < entry->numMeshes; i++) {
        TQ3TriMeshData* mesh = entry->meshPtrList[i];
        const bool translucent = IsMeshTranslucent(mesh, mods);

        // Skips translucent meshes in pass 0 and opaque ones in pass 1.
        if ((pass == 0) == translucent)
            continue;
        Render_SetCapability(GL_BLEND, pass != 0);
        if (pass == 0) {
            const bool alphaTest = OpaqueMeshNeedsAlphaTest(mesh, mods);
            Render_SetCapability(GL_ALPHA_TEST, alphaTest);
            gRenderShortcutCounts.opaqueMeshesWithoutAlphaTest += !alphaTest;
        } else {
            Render_SetCapability(GL_ALPHA_TEST, false);
        }

        const bool envMap = (status & STATUS_ENV_MAP) != 0;
        // The draw below takes its texture coordinates from gEnvMapUVs, one array shared by all
        // environment-mapped meshes, so this has to run right before the mesh's own draw.
        if (envMap)
            EnvironmentMapTriMesh(mesh, entry->transform);

        // Opaque meshes can draw both sides in one go because the depth test sorts them out.
        // Translucent ones blend, so their back faces must be drawn before the front faces.
        if (status & STATUS_TWO_PASS_BACKFACES) {
            if (translucent) {
                Render_SetCapability(GL_CULL_FACE, true);
                glCullFace(GL_FRONT);  // back faces first
            } else {
                Render_SetCapability(GL_CULL_FACE, false);
            }
        } else {
            Render_SetCapability(GL_CULL_FACE, true);
        }

        Render_SetCapability(GL_LIGHTING, !(status & STATUS_UNLIT));
        // Translucent meshes write no depth, so they do not hide one another.
        Render_SetDepthWrite(!translucent && !(status & STATUS_NO_Z_WRITE));

        if (mesh->texturingMode != kQ3TexturingMode_Off) {
            Render_SetCapability(GL_TEXTURE_2D, true);
            Render_SetClientArray(GL_TEXTURE_COORD_ARRAY, true);
            Render_BindTexture(mesh->glTextureName);
            glTexCoordPointer(2, GL_FLOAT, 0, envMap ? static_cast<const void*>(gEnvMapUVs) : mesh->vertexUVs);
            Render_CheckGLError("DrawMeshList", 655);
        } else {
            Render_SetCapability(GL_TEXTURE_2D, false);
            Render_SetClientArray(GL_TEXTURE_COORD_ARRAY, false);
            Render_CheckGLError("DrawMeshList", 661);
        }

        if (mesh->hasVertexColors && mesh->vertexColors) {
            Render_SetClientArray(GL_COLOR_ARRAY, true);
            glColorPointer(4, GL_FLOAT, 0, mesh->vertexColors);
        } else {
            Render_SetClientArray(GL_COLOR_ARRAY, false);
        }

        // Set again for each mesh, as the current colour is undefined after a draw with the colour
        // array on. While that array is on, the vertex colours take the place of this product.
        glColor4f(mods->diffuseColor.r * mesh->diffuseColor.r, mods->diffuseColor.g * mesh->diffuseColor.g,
                  mods->diffuseColor.b * mesh->diffuseColor.b, mods->diffuseColor.a * mesh->diffuseColor.a);

        // Pushed once, by the first mesh this pass draws; multiplying again for the next mesh
        // would apply the transform twice.
        if (!matrixPushed && entry->transform) {
            glPushMatrix();
            glMultMatrixf(&entry->transform->value[0][0]);
            matrixPushed = true;
        }

        glVertexPointer(3, GL_FLOAT, 0, mesh->points);
        Render_CheckGLError("DrawMeshList", 693);

        if (mesh->hasVertexNormals && mesh->vertexNormals && !(status & STATUS_UNLIT)) {
            Render_SetClientArray(GL_NORMAL_ARRAY, true);
            glNormalPointer(GL_FLOAT, 0, mesh->vertexNormals);
        } else {
            Render_SetClientArray(GL_NORMAL_ARRAY, false);
        }

        glDrawElements(GL_TRIANGLES, mesh->numTriangles * 3, GL_UNSIGNED_SHORT, mesh->triangles);
        Render_CheckGLError("DrawMeshList", 708);

        if (translucent && (status & STATUS_TWO_PASS_BACKFACES)) {
            // This also restores the culling side that later meshes and the 2D quads rely on.
            glCullFace(GL_BACK);  // then the front faces
            glDrawElements(GL_TRIANGLES, mesh->numTriangles * 3, GL_UNSIGNED_SHORT, mesh->triangles);
            Render_CheckGLError("DrawMeshList", 718);
        }

        gRenderStats.trianglesDrawn += mesh->numTriangles;
    }

    if (matrixPushed)
        glPopMatrix();
}

bool SortsBefore(const MeshQueueEntry* a, const MeshQueueEntry* b)
{
    // Priority outranks depth: priority 0 at depth 0.9 sorts before priority 1 at depth 0.2. The
    // translucent pass walks the queue backwards, so there the higher priority draws first.
    // Entries equal in both may come out in either order.
    if (a->mods->sortPriority != b->mods->sortPriority)
        return a->mods->sortPriority < b->mods->sortPriority;
    return a->depth < b->depth;
}

}  // namespace

// Queueing needs no GL, so the sort array is ready before the first Render_InitState.
[[maybe_unused]] static const bool gMeshQueueReady = (Render_ResetMeshQueue(), true);

void Render_ResetMeshQueue()
{
    gMeshQueueSize = 0;
    for (int i = 0; i < MESHQUEUE_MAX_SIZE; i++)
        gMeshQueuePtrs[i] = &gMeshQueueEntries[i];
}

void Render_SetReferenceDrawing(bool on)
{
    gReferenceDrawing = on;
}

bool Render_IsReferenceDrawing()
{
    return gReferenceDrawing;
}

void Render_SetDefaultModifiers(RenderModifiers* mods)
{
    *mods = kDefaultRenderMods;
}

void Render_StartFrame()
{
    gMeshQueueSize = 0;
    gRenderStats = RenderStats{0, 0};
}

void Render_SubmitMeshList(int32_t numMeshes, TQ3TriMeshData** meshList, const TQ3Matrix4x4* transform,
                           const RenderModifiers* mods, const TQ3Point3D* centerCoord)
{
    GAME_ASSERT_AT(gMeshQueueSize < MESHQUEUE_MAX_SIZE, 502);

    MeshQueueEntry* entry = NextEntry();
    entry->numMeshes = numMeshes;
    entry->meshPtrList = meshList;
    entry->mesh = nullptr;
    entry->transform = transform;
    entry->mods = mods ? mods : &kDefaultRenderMods;
    entry->depth = CalcDepth(centerCoord);
}

void Render_SubmitMesh(TQ3TriMeshData* mesh, const TQ3Matrix4x4* transform, const RenderModifiers* mods,
                       const TQ3Point3D* centerCoord)
{
    GAME_ASSERT_AT(gMeshQueueSize < MESHQUEUE_MAX_SIZE, 522);

    MeshQueueEntry* entry = NextEntry();
    entry->numMeshes = 1;
    entry->mesh = mesh;
    entry->meshPtrList = &entry->mesh;
    entry->transform = transform;
    entry->mods = mods ? mods : &kDefaultRenderMods;
    entry->depth = CalcDepth(centerCoord);
}

void Render_SortMeshQueue()
{
    std::sort(gMeshQueuePtrs, gMeshQueuePtrs + gMeshQueueSize, SortsBefore);
}

const MeshQueueEntry* Render_GetSortedMeshQueueEntry(int32_t i)
{
    // Render_EndFrame sets the queue size to 0, so after it this returns null until something is
    // submitted again.
    return (i >= 0 && i < gMeshQueueSize) ? gMeshQueuePtrs[i] : nullptr;
}

void Render_EndFrame()
{
    gRenderStats.meshesDrawn = gMeshQueueSize;

    if (gMeshQueueSize > 0) {
        Render_SortMeshQueue();

        // Opaque nearest first, then translucent farthest first.
        for (int32_t i = 0; i < gMeshQueueSize; i++)
            DrawMeshList(0, gMeshQueuePtrs[i]);
        for (int32_t i = gMeshQueueSize - 1; i >= 0; i--)
            DrawMeshList(1, gMeshQueuePtrs[i]);

        gMeshQueueSize = 0;
    }

    // A scissor left on by a smaller pane would clip the overlay, which has to darken the whole
    // drawable.
    Render_SetCapability(GL_SCISSOR_TEST, false);
    Render_DrawFadeOverlay();
}
