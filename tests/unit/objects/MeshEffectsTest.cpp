// Environment mapping and texture scrolling.
#include "ObjectsTestSupport.h"

#include "render/MeshEffects.h"
#include "render/QD3DSupport.h"

namespace {

// Checks two effects that alter texture coordinates on the CPU. Environment mapping reads the eye
// position through gGameViewInfoPtr and writes its result to the shared gEnvMapUVs array, while
// scrolling changes the UVs stored in the mesh itself. A ViewScope must therefore be alive around
// the environment mapping calls, and each result has to be read before the next mapped mesh
// overwrites it.
const TQ3Matrix4x4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Points the global view at its own member for as long as the scope lives. The destructor sets the
// pointer to null instead of restoring the former one, so scopes must not be nested.
struct ViewScope {
    explicit ViewScope(TQ3Point3D eye)
    {
        view.cameraFrom = eye;
        gGameViewInfoPtr = &view;
    }
    ~ViewScope() { gGameViewInfoPtr = nullptr; }
    QD3DViewInfo view{};
};

TEST(EnvironmentMap, ReflectsTheEyeVectorAboutTheNormal)
{
    SceneTest::EnsureFilesInitialized();
    ViewScope scope({0, 0, 10});
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 2, kQ3TriMeshDataFeatureVertexNormals);
    mesh->texturingMode = kQ3TexturingMode_Opaque;
    mesh->vertexNormals[0] = {0, 0, 1};  // facing the eye: straight back
    mesh->points[1] = {10, 0, 0};
    mesh->vertexNormals[1] = {0, 0, 1};  // off to the side: reflected to the left
    EnvironmentMapTriMesh(mesh, &kIdentity);
    EXPECT_NEAR(gEnvMapUVs[0].u, 0.5f, 1e-6);
    EXPECT_NEAR(gEnvMapUVs[0].v, 0.5f, 1e-6);
    // From the point (10, 0, 0) the eye at (0, 0, 10) lies at 45 degrees, so the unit vector has x
    // and z parts of size 0.7071. Half of that moves u from the centre 0.5 to about 0.146; there
    // is no y part, so v stays at 0.5.
    EXPECT_NEAR(gEnvMapUVs[1].u, 0.5f - 0.5f * 0.70710678f, 1e-5);
    EXPECT_NEAR(gEnvMapUVs[1].v, 0.5f, 1e-6);

    // An untextured mesh leaves the shared array alone.
    gEnvMapUVs[0] = {7, 7};
    mesh->texturingMode = kQ3TexturingMode_Off;
    // The null transform is accepted here because an untextured mesh is skipped before the
    // transform is needed; a textured one would assert.
    EnvironmentMapTriMesh(mesh, nullptr);
    EXPECT_FLOAT_EQ(gEnvMapUVs[0].u, 7.0f);
    Q3TriMeshData_Dispose(mesh);
}

TEST(EnvironmentMap, RefusesMissingTransformAndTooManyPoints)
{
    SceneTest::EnsureFilesInitialized();
    ViewScope scope({0, 0, 10});
    TQ3TriMeshData* big = Q3TriMeshData_New(1, ENVMAP_MAX_VERTICES_PER_MESH + 1, kQ3TriMeshDataFeatureVertexNormals);
    big->texturingMode = kQ3TexturingMode_Opaque;
    SceneTest::ExpectAssertion([&] { EnvironmentMapTriMesh(big, &kIdentity); },
                               "mesh->numPoints <= ENVMAP_MAX_VERTICES_PER_MESH", "EnvironmentMapTriMesh", 47);
    // This mesh breaks both rules, yet the transform assertion is the one that fires, so the
    // transform is checked before the point count.
    SceneTest::ExpectAssertion([&] { EnvironmentMapTriMesh(big, nullptr); }, "transform", "EnvironmentMapTriMesh",
                               46);
    Q3TriMeshData_Dispose(big);
}

TEST(ScrollUVs, MovesTexturedMeshesOnlyAndNeverWraps)
{
    SceneTest::EnsureFilesInitialized();
    TQ3TriMeshData* textured = Q3TriMeshData_New(1, 3, kQ3TriMeshDataFeatureVertexUVs);
    textured->texturingMode = kQ3TexturingMode_Opaque;
    TQ3TriMeshData* plain = Q3TriMeshData_New(1, 3, kQ3TriMeshDataFeatureVertexUVs);
    TQ3TriMeshData* list[2] = {textured, plain};

    const float dt = 0.01f;
    for (int frame = 0; frame < 100; frame++)
        QD3D_ScrollUVs(2, list, 0.07f * dt, 0.03f * dt);
    // A hundred steps of 0.07 * 0.01 add 0.07 to the starting 0.5. A positive v step lowers the
    // stored v, hence 0.5 - 0.03 below.
    EXPECT_NEAR(textured->vertexUVs[2].u, 0.5f + 0.07f, 1e-5);
    EXPECT_NEAR(textured->vertexUVs[2].v, 0.5f - 0.03f, 1e-5);
    EXPECT_FLOAT_EQ(plain->vertexUVs[0].u, 0.5f);

    for (int frame = 0; frame < 10; frame++)
        QD3D_ScrollUVs(1, list, 0.5f, 0);
    // Ten steps of 0.5 on top of 0.57 give 5.57: the value is not brought back into 0..1. The
    // wider tolerance covers rounding that builds up over the steps.
    EXPECT_NEAR(textured->vertexUVs[0].u, 5.57f, 1e-4);

    // A mesh that claims to be textured must have a UV array, or the scroll asserts.
    TQ3TriMeshData* noUVs = Q3TriMeshData_New(1, 3, 0);
    noUVs->texturingMode = kQ3TexturingMode_Opaque;
    SceneTest::ExpectAssertion([&] { QD3D_ScrollUVs(1, &noUVs, 0.1f, 0.1f); }, "mesh->vertexUVs", "QD3D_ScrollUVs",
                               442);
    Q3TriMeshData_Dispose(noUVs);
    Q3TriMeshData_Dispose(textured);
    Q3TriMeshData_Dispose(plain);
}

}  // namespace
