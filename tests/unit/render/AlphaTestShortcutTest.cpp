// Opaque meshes whose fragments could fall below the alpha reference keep the alpha
// test in fast drawing: an alpha-channel texture and vertex colours with low alpha
// punch the same holes as in reference drawing. Each frame is read back whole.
#include "GLTestSupport.h"

#include <vector>

namespace {

using GLTest::GLViewTestBase;
using GLTest::kWindowHeight;
using GLTest::kWindowWidth;

// A 2 x 1 texture: the left texel see-through, the right one opaque red.
constexpr uint32_t kTexels[2] = {0x00FFFFFFu, 0xFFFF0000u};  // ARGB

class AlphaTestShortcut : public GLViewTestBase {
protected:
    std::vector<uint8_t> DrawAndRead(bool reference, TQ3TriMeshData* front, const RenderModifiers* mods)
    {
        Render_SetReferenceDrawing(reference);
        GLTest::Quad back(-20, 30, {0, 1, 0, 1});
        const TQ3Point3D centre{0, 0, 20};
        DrawFrame([&] {
            Render_SubmitMesh(front, nullptr, mods, &centre);
            Render_SubmitMesh(back.mesh, nullptr, &back.mods, &back.centre);
        });
        Render_SetReferenceDrawing(false);
        std::vector<uint8_t> pixels(size_t(kWindowWidth) * kWindowHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST_F(AlphaTestShortcut, MeshesThatCanFailTheTestDrawAsInReferenceDrawing)
{
    const GLuint rgba = Render_LoadTexture(GL_RGBA, 2, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, kTexels, 0);
    const GLuint rgb = Render_LoadTexture(GL_RGB, 2, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, kTexels, 0);
    struct Case {
        const char* what;
        GLuint texture;
        bool vertexColors;
        bool shortcutAllowed;
    };
    const Case cases[] = {
        {"texture with alpha", rgba, false, false},
        {"vertex colours, half of them see-through", 0, true, false},
        {"texture without alpha", rgb, false, true},
        {"untextured, opaque colour", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQ3TriMeshData* mesh = Q3TriMeshData_New(2, 4,
                                                 kQ3TriMeshDataFeatureVertexUVs | kQ3TriMeshDataFeatureVertexColors);
        const float s = 10, z = 20;
        const TQ3Point3D points[4] = {{-s, -s, z}, {s, -s, z}, {s, s, z}, {-s, s, z}};
        const TQ3Param2D uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; i++) {
            mesh->points[i] = points[i];
            mesh->vertexUVs[i] = uvs[i];
            mesh->vertexColors[i] = {1, 1, 1, i == 0 || i == 3 ? 0.0f : 1.0f};
        }
        mesh->triangles[0] = {{0, 1, 2}};
        mesh->triangles[1] = {{0, 2, 3}};
        mesh->diffuseColor = {1, 1, 1, 1};
        mesh->hasVertexColors = c.vertexColors;
        mesh->texturingMode = c.texture ? kQ3TexturingMode_AlphaTest : kQ3TexturingMode_Off;
        mesh->glTextureName = c.texture;
        RenderModifiers mods = kDefaultRenderMods;
        mods.statusBits = 0x2000;  // unlit

        const int64_t before = gRenderShortcutCounts.opaqueMeshesWithoutAlphaTest;
        const std::vector<uint8_t> reference = DrawAndRead(true, mesh, &mods);
        const std::vector<uint8_t> fast = DrawAndRead(false, mesh, &mods);
        EXPECT_TRUE(fast == reference);
        // The green quad behind, drawn without the test, counts once.
        EXPECT_EQ(gRenderShortcutCounts.opaqueMeshesWithoutAlphaTest - before, c.shortcutAllowed ? 2 : 1);
        Q3TriMeshData_Dispose(mesh);
    }
    Render_DeleteTexture(rgba);
    Render_DeleteTexture(rgb);
}

}  // namespace
