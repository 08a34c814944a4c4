// The mesh queue drawn by GL: depth order, blending order, priorities, the
// translucency threshold, two-pass back faces and the statistics.
#include "GLTestSupport.h"

#include "objects/ObjNode.h"

namespace {

using GLTest::GLViewTestBase;
using GLTest::Quad;
using GLTest::ReadDepth;
using GLTest::ReadPixel;

constexpr int kCx = GLTest::kWindowWidth / 2;
constexpr int kCy = GLTest::kWindowHeight / 2;

// The default tolerance of 2 absorbs rounding of blended values: half of 255 is 127.5 and may read
// back as 127 or 128. Pass 0 where even one level of change must show.
void ExpectColor(GLTest::RGB got, int r, int g, int b, int tolerance = 2)
{
    EXPECT_NEAR(got.r, r, tolerance);
    EXPECT_NEAR(got.g, g, tolerance);
    EXPECT_NEAR(got.b, b, tolerance);
}

class MeshQueueDraw : public GLViewTestBase {};

// Both quads cover the centre pixel, and the camera stands at z = 100, so the quad at z = 20 is in
// front. The colour must come from depth and not from the order of the submit calls.
TEST_F(MeshQueueDraw, OpaqueInFrontHidesWhatIsBehindInEitherOrder)
{
    Quad nearRed(20, 10, {1, 0, 0, 1});
    Quad farGreen(-20, 30, {0, 1, 0, 1});
    for (bool nearFirst : {true, false}) {
        DrawFrame([&] {
            if (nearFirst)
                Render_SubmitMesh(nearRed.mesh, nullptr, &nearRed.mods, &nearRed.centre);
            Render_SubmitMesh(farGreen.mesh, nullptr, &farGreen.mods, &farGreen.centre);
            if (!nearFirst)
                Render_SubmitMesh(nearRed.mesh, nullptr, &nearRed.mods, &nearRed.centre);
        });
        ExpectColor(ReadPixel(kCx, kCy), 255, 0, 0);
        // The hidden quad still counts as drawn: two quads of two triangles give 4. The second
        // round expects the same figures, so the counters must start again with the frame instead
        // of adding up.
        EXPECT_EQ(gRenderStats.meshesDrawn, 2);
        EXPECT_EQ(gRenderStats.trianglesDrawn, 4);
    }
}

// Unlike the opaque case, the order of drawing is visible in the result. Red drawn first and blue
// over it would leave about (64, 0, 128), so the nearFirst round fails if the queue keeps
// submission order.
TEST_F(MeshQueueDraw, TranslucentMeshesBlendBackToFront)
{
    Quad nearRed(20, 10, {1, 0, 0, 0.5f});
    Quad farBlue(-20, 10, {0, 0, 1, 0.5f});
    for (bool nearFirst : {true, false}) {
        DrawFrame([&] {
            if (nearFirst)
                Render_SubmitMesh(nearRed.mesh, nullptr, &nearRed.mods, &nearRed.centre);
            Render_SubmitMesh(farBlue.mesh, nullptr, &farBlue.mods, &farBlue.centre);
            if (!nearFirst)
                Render_SubmitMesh(nearRed.mesh, nullptr, &nearRed.mods, &nearRed.centre);
        });
        // Blue over black first, red over that: red 0.5, blue 0.25.
        ExpectColor(ReadPixel(kCx, kCy), 128, 0, 64);
    }
}

TEST_F(MeshQueueDraw, PriorityMinus9999IsFirstOpaqueAndLastTranslucent)
{
    // Same plane; the depth keys would put green first without priorities.
    for (float alpha : {1.0f, 0.5f}) {
        // Both quads lie in the plane z = 0. Moving the centres changes the sort keys and not the
        // geometry: seen from z = 100, green sorts at distance 50 and red at 150.
        Quad red(0, 10, {1, 0, 0, alpha});
        Quad green(0, 10, {0, 1, 0, alpha});
        red.centre.z = -50;
        green.centre.z = 50;
        red.mods.sortPriority = -9999;
        DrawFrame([&] {
            Render_SubmitMesh(green.mesh, nullptr, &green.mods, &green.centre);
            Render_SubmitMesh(red.mesh, nullptr, &red.mods, &red.centre);
        });
        // In the translucent round green over black gives 128, and red at half strength over that
        // gives red 128 and green 64. The other order would swap the two channels.
        if (alpha == 1.0f)
            ExpectColor(ReadPixel(kCx, kCy), 255, 0, 0);  // drawn first, the equal depth fails later
        else
            ExpectColor(ReadPixel(kCx, kCy), 128, 64, 0);  // drawn last, on top
    }
}

// The cut lies between 0.998 and 0.9995, and the mesh's own alpha and the alpha given with the
// modifiers are tried separately, with the other one at 1. Either of them below the cut makes the
// mesh translucent.
TEST_F(MeshQueueDraw, AlphaThresholdDecidesOpaqueAndDepthWrites)
{
    struct Case {
        float meshAlpha, modsAlpha;
        bool opaque;
    };
    for (Case c : {Case{0.9995f, 1, true}, Case{0.998f, 1, false}, Case{1, 0.9995f, true}, Case{1, 0.998f, false}}) {
        Quad quad(0, 10, {1, 1, 1, c.modsAlpha});
        quad.mesh->diffuseColor.a = c.meshAlpha;
        DrawFrame([&] { Render_SubmitMesh(quad.mesh, nullptr, &quad.mods, &quad.centre); });
        // 1.0 is the cleared depth, so a reading below it proves a depth write and exactly 1.0
        // proves there was none. The colour check after it shows that the mesh was drawn in both
        // cases; 0.998 of white is still about 254.
        if (c.opaque)
            EXPECT_LT(ReadDepth(kCx, kCy), 1.0f) << c.meshAlpha << " " << c.modsAlpha;
        else
            EXPECT_EQ(ReadDepth(kCx, kCy), 1.0f) << c.meshAlpha << " " << c.modsAlpha;
        EXPECT_GT(ReadPixel(kCx, kCy).r, 250);
    }
}

TEST_F(MeshQueueDraw, NoZWriteAndTwoPassBackFaces)
{
    Quad quad(0, 10, {1, 1, 1, 1});
    // The quad stays opaque here, so the missing depth write comes from the status bit and not
    // from the translucent path.
    quad.mods.statusBits |= STATUS_NO_Z_WRITE;
    DrawFrame([&] { Render_SubmitMesh(quad.mesh, nullptr, &quad.mods, &quad.centre); });
    EXPECT_EQ(ReadDepth(kCx, kCy), 1.0f);

    // A translucent two-pass mesh seen from behind is drawn (back faces first) and
    // counts its triangles once.
    Quad backwards(0, 10, {0, 1, 0, 0.5f});
    // Swapping two corners of a triangle reverses its winding. The quad then faces -z, away from
    // the camera, without its points being moved.
    std::swap(backwards.mesh->triangles[0].pointIndices[1], backwards.mesh->triangles[0].pointIndices[2]);
    std::swap(backwards.mesh->triangles[1].pointIndices[1], backwards.mesh->triangles[1].pointIndices[2]);
    DrawFrame([&] { Render_SubmitMesh(backwards.mesh, nullptr, &backwards.mods, &backwards.centre); });
    ExpectColor(ReadPixel(kCx, kCy), 0, 0, 0);  // culled without the bit
    backwards.mods.statusBits |= STATUS_TWO_PASS_BACKFACES;
    DrawFrame([&] { Render_SubmitMesh(backwards.mesh, nullptr, &backwards.mods, &backwards.centre); });
    // One blend over black gives 128. The pass for front faces must cull this quad, since a second
    // blend would raise green to about 191.
    ExpectColor(ReadPixel(kCx, kCy), 0, 128, 0);
    EXPECT_EQ(gRenderStats.trianglesDrawn, 2);
}

TEST_F(MeshQueueDraw, TransformsAreAppliedPerEntry)
{
    Quad quad(0, 5, {0, 0, 1, 1});
    // The translation stands in the last row, as points are row vectors here. This one moves the
    // quad 30 units to the right and leaves its size alone.
    TQ3Matrix4x4 moveRight{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {30, 0, 0, 1}}};
    DrawFrame([&] { Render_SubmitMesh(quad.mesh, &moveRight, &quad.mods, &quad.centre); });
    // The untransformed quad would cover the centre, so black here shows that it moved and was not
    // drawn twice.
    ExpectColor(ReadPixel(kCx, kCy), 0, 0, 0);
    EXPECT_GT(ReadPixel(kCx + 200, kCy).b, 250);
}

TEST_F(MeshQueueDraw, FadeOverlayAboveOnePercentOnly)
{
    const TQ3ColorRGBA white{1, 1, 1, 1};
    // Exactly one percent must leave the picture untouched, hence the tolerance of 0 below. At
    // 0.011 white falls to about 252, which the range from 251 to 254 allows for.
    gFadeOverlayOpacity = 0.01f;
    DrawFrame([] {}, white);
    ExpectColor(ReadPixel(kCx, kCy), 255, 255, 255, 0);
    gFadeOverlayOpacity = 0.011f;
    DrawFrame([] {}, white);
    EXPECT_LT(ReadPixel(kCx, kCy).r, 255);
    EXPECT_GE(ReadPixel(kCx, kCy).r, 251);
    // This call takes percent, while gFadeOverlayOpacity runs from 0 to 1: 50 darkens white to
    // half, 128.
    Render_SetFadeOverlay(50);
    DrawFrame([] {}, white);  // an empty queue still gets the overlay
    ExpectColor(ReadPixel(kCx, kCy), 128, 128, 128);
}

}  // namespace

namespace {

// At namespace scope so that the terrain callback, a lambda without captures, can count in it.
int gFadeFrames = 0;

TEST_F(MeshQueueDraw, FadeOutSceneDrawsFramesUntilBlack)
{
    gFadeFrames = 0;
    Render_FadeOutScene();
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 1.0f);

    // The scene is drawn through the view each frame with the object pass.
    gFadeOverlayOpacity = 0;
    // The opacity is put back to 0 before this second fade so that it has the whole way to go. The
    // callback is cleared right after the fade, which keeps later frames from counting.
    gTerrainDrawCallback = [](QD3DViewInfo*) { gFadeFrames++; };
    Render_FadeOutScene();
    gTerrainDrawCallback = nullptr;
    EXPECT_GE(gFadeFrames, 1);
    DrawFrame([] {});
    ExpectColor(ReadPixel(kCx, kCy), 0, 0, 0);
}

}  // namespace

namespace {

TEST_F(MeshQueueDraw, EnvironmentMappedMeshesTakeTheirCoordinatesFromTheReflection)
{
    // Set before the texture is loaded. The texel layout is also symmetrical: u = 0.05 has red on
    // both sides even when it wraps, and u = 0.5 lies between the two greens.
    gGamePrefs.textureFiltering = 0;
    // Texels red, green, green, red (bytes A, R, G, B).
    const uint8_t texels[16] = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0};
    // GL_BGRA with this packed type puts blue in the top byte of a 32-bit word, so on a
    // little-endian machine the bytes in memory run A, R, G, B.
    GLuint texture = Render_LoadTexture(GL_RGBA, 4, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, texels, 0);

    // The feature flags ask for the UV and normal arrays that the loop below fills.
    TQ3TriMeshData* mesh =
        Q3TriMeshData_New(2, 4, kQ3TriMeshDataFeatureVertexUVs | kQ3TriMeshDataFeatureVertexNormals);
    const TQ3Point3D corners[4] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    for (int i = 0; i < 4; i++) {
        mesh->points[i] = corners[i];
        mesh->vertexNormals[i] = {0, 0, 1};
        mesh->vertexUVs[i] = {0.05f, 0.5f};  // the first (red) texel
    }
    mesh->triangles[0] = {{0, 1, 2}};
    mesh->triangles[1] = {{0, 2, 3}};
    mesh->texturingMode = kQ3TexturingMode_Opaque;
    mesh->glTextureName = texture;

    const TQ3Matrix4x4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    RenderModifiers mods = kDefaultRenderMods;
    // Unlit, so the texel colours reach the screen unchanged. The assignment replaces the default
    // status bits instead of adding to them.
    mods.statusBits = STATUS_UNLIT;
    TQ3Point3D centre{0, 0, 0};

    DrawFrame([&] { Render_SubmitMesh(mesh, &identity, &mods, &centre); });
    ExpectColor(ReadPixel(kCx, kCy), 255, 0, 0);

    // Facing the camera the reflection points straight back: u near 0.5, green.
    mods.statusBits |= STATUS_ENV_MAP;
    // The mesh still carries the UVs of the red texel, so green can only come from coordinates
    // worked out from the normals.
    DrawFrame([&] { Render_SubmitMesh(mesh, &identity, &mods, &centre); });
    ExpectColor(ReadPixel(kCx, kCy), 0, 255, 0);

    Q3TriMeshData_Dispose(mesh);
    Render_DeleteTexture(texture);
}

}  // namespace
