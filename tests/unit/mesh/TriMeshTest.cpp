/*
 * Exercises building, copying, freeing and subdividing triangle meshes. The tests create a mesh
 * with Q3TriMeshData_New, edit its arrays in place, call the function under test and release the
 * mesh with Q3TriMeshData_Dispose. Subdivision changes the mesh it is given, so the checks read
 * the same pointer before and after, and several depend on the exact numbering of new points and
 * triangles. Allocated blocks carry a cookie naming their kind, and some checks look up a block's
 * size or header by that cookie.
 */
#include "MeshTestSupport.h"

#include "toolbox/Q3Cookies.h"
#include "toolbox/Q3Mesh.h"

#include <array>
#include <set>
#include <vector>

using MeshTest::ExpectError;

namespace {

// Copies the index triples into comparable values, so one EXPECT_EQ checks the whole list.
// Triangle order and corner order both count: {0, 1, 2} and {1, 2, 0} differ.
std::vector<std::array<int, 3>> TrianglesOf(const TQ3TriMeshData* mesh)
{
    std::vector<std::array<int, 3>> result;
    for (int i = 0; i < mesh->numTriangles; i++) {
        const uint16_t* p = mesh->triangles[i].pointIndices;
        result.push_back({p[0], p[1], p[2]});
    }
    return result;
}

void ExpectPoint(const TQ3Point3D& p, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

}  // namespace

TEST(TriMesh, NewWithoutFlagsHasOnlyPointsAndTriangles)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(2, 4, 0);
    EXPECT_EQ(mesh->numTriangles, 2);
    EXPECT_EQ(mesh->numPoints, 4);
    // The capacity is in bytes and must be exactly the requested count times the element size,
    // with no slack. The lookup names the expected cookie, so it also checks which kind of block
    // was allocated.
    EXPECT_EQ(__Q3GetPayloadCapacity(mesh->triangles, kQ3CookieTriangles), 2 * sizeof(TQ3TriMeshTriangleData));
    EXPECT_EQ(__Q3GetPayloadCapacity(mesh->points, kQ3CookiePoints), 4 * sizeof(TQ3Point3D));
    for (int i = 0; i < 4; i++)
        ExpectPoint(mesh->points[i], 0, 0, 0);
    EXPECT_EQ(mesh->vertexNormals, nullptr);
    EXPECT_EQ(mesh->vertexUVs, nullptr);
    EXPECT_EQ(mesh->vertexColors, nullptr);
    EXPECT_FALSE(mesh->hasVertexNormals);
    EXPECT_FALSE(mesh->hasVertexColors);
    EXPECT_EQ(mesh->textureIndex, -1);
    EXPECT_EQ(mesh->texturingMode, 0);
    EXPECT_EQ(mesh->glTextureName, 0u);
    // The flag is what marks the box as empty; the zero corners alone would look like a box
    // holding just the origin.
    EXPECT_EQ(mesh->bBox.isEmpty, 1);
    ExpectPoint(mesh->bBox.min, 0, 0, 0);
    ExpectPoint(mesh->bBox.max, 0, 0, 0);
    EXPECT_EQ(mesh->diffuseColor.r, 1.0f);
    EXPECT_EQ(mesh->diffuseColor.a, 1.0f);
    Q3TriMeshData_Dispose(mesh);
}

TEST(TriMesh, NewFlagsAddArraysWithDefaults)
{
    // The flags combine as bits: 3 asks for UVs and normals together, 4 further down asks for
    // colours, and 7 in the duplicate test asks for all three.
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 3);
    ASSERT_NE(mesh->vertexUVs, nullptr);
    ASSERT_NE(mesh->vertexNormals, nullptr);
    EXPECT_EQ(mesh->vertexColors, nullptr);
    EXPECT_TRUE(mesh->hasVertexNormals);
    EXPECT_FALSE(mesh->hasVertexColors);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(mesh->vertexUVs[i].u, 0.5f);
        EXPECT_EQ(mesh->vertexUVs[i].v, 0.5f);
        EXPECT_EQ(mesh->vertexNormals[i].y, 1.0f);
        EXPECT_EQ(mesh->vertexNormals[i].x, 0.0f);
    }
    Q3TriMeshData_Dispose(mesh);

    mesh = Q3TriMeshData_New(0, 2, 4);
    ASSERT_NE(mesh->vertexColors, nullptr);
    EXPECT_TRUE(mesh->hasVertexColors);
    EXPECT_EQ(mesh->vertexColors[1].g, 1.0f);
    EXPECT_EQ(mesh->vertexColors[1].a, 1.0f);
    Q3TriMeshData_Dispose(mesh);

    // A negative count throws, so there is no mesh to dispose of here.
    EXPECT_THROW(Q3TriMeshData_New(-1, 3, 0), std::runtime_error);
}

TEST(TriMesh, DuplicateSharesNothingWithTheSource)
{
    // All three optional arrays exist, and the values set below differ from the defaults, so a
    // copy that was merely freshly initialised would fail.
    TQ3TriMeshData* source = Q3TriMeshData_New(1, 3, 7);
    source->triangles[0] = {{0, 1, 2}};
    source->points[2] = {1, 2, 3};
    source->vertexColors[0] = {0.25f, 0.5f, 0.75f, 1};
    source->diffuseColor.a = 0.5f;
    source->textureIndex = 4;
    source->texturingMode = -1;
    source->bBox = {{1, 2, 3}, {4, 5, 6}, 0};

    TQ3TriMeshData* copy = Q3TriMeshData_Duplicate(source);
    EXPECT_NE(copy->points, source->points);
    EXPECT_NE(copy->triangles, source->triangles);
    EXPECT_NE(copy->vertexNormals, source->vertexNormals);
    EXPECT_NE(copy->vertexUVs, source->vertexUVs);
    EXPECT_NE(copy->vertexColors, source->vertexColors);
    // The source goes first on purpose: a copy still pointing into its arrays would read freed
    // memory in the checks below.
    Q3TriMeshData_Dispose(source);

    EXPECT_EQ(TrianglesOf(copy), (std::vector<std::array<int, 3>>{{0, 1, 2}}));
    ExpectPoint(copy->points[2], 1, 2, 3);
    EXPECT_EQ(copy->vertexColors[0].b, 0.75f);
    EXPECT_EQ(copy->diffuseColor.a, 0.5f);
    EXPECT_EQ(copy->textureIndex, 4);
    EXPECT_EQ(copy->texturingMode, -1);
    EXPECT_TRUE(copy->hasVertexNormals && copy->hasVertexColors);
    ExpectPoint(copy->bBox.max, 4, 5, 6);
    Q3TriMeshData_Dispose(copy);

    // Arrays that are null in the source must stay null in the copy, not become empty allocations.
    TQ3TriMeshData* bare = Q3TriMeshData_New(0, 0, 0);
    TQ3TriMeshData* bareCopy = Q3TriMeshData_Duplicate(bare);
    EXPECT_EQ(bareCopy->vertexUVs, nullptr);
    EXPECT_EQ(bareCopy->vertexColors, nullptr);
    Q3TriMeshData_Dispose(bare);
    Q3TriMeshData_Dispose(bareCopy);
}

TEST(TriMesh, DisposeRefusesForeignPointers)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 0);
    // The points array is a real allocation, but it carries the points cookie instead of the
    // mesh's. The refusal must leave it intact, because the mesh is disposed of normally
    // afterwards.
    ExpectError([&] { Q3TriMeshData_Dispose(reinterpret_cast<TQ3TriMeshData*>(mesh->points)); },
                "__Q3GetCookie: incorrect cookie");
    Q3TriMeshData_Dispose(mesh);
}

TEST(Subdivide, SingleTriangleGivesFourTrianglesOverSixPoints)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 0);
    mesh->triangles[0] = {{0, 1, 2}};
    mesh->points[0] = {0, 0, 0};
    mesh->points[1] = {2, 0, 0};
    mesh->points[2] = {0, 4, 0};
    // Attached by hand instead of through flag 4, so hasVertexColors stays unset; subdivision must
    // go by the pointer. The block needs the colours cookie, since the capacity check at the end
    // looks it up by that.
    mesh->vertexColors = static_cast<TQ3ColorRGBA*>(__Q3Alloc(3 * sizeof(TQ3ColorRGBA), kQ3CookieColors));
    mesh->vertexColors[0] = {1, 0, 0, 1};
    mesh->vertexColors[1] = {0, 1, 0, 1};
    mesh->vertexColors[2] = {0, 0, 1, 0};

    Q3TriMeshData_SubdivideTriangles(mesh);

    ASSERT_EQ(mesh->numTriangles, 4);
    // The three old points keep their indices and the midpoints follow in ascending key order. A
    // key is the smaller index times 65536 plus the larger, so edge (1,2) gives 65536 + 2 = 65538.
    ASSERT_EQ(mesh->numPoints, 6);
    // Edge (0,1) has key 1, (0,2) key 2, (1,2) key 65538: new points 3, 4, 5.
    ExpectPoint(mesh->points[3], 1, 0, 0);
    ExpectPoint(mesh->points[4], 0, 2, 0);
    ExpectPoint(mesh->points[5], 1, 2, 0);
    // For corners A, B, C the order is the centre (mAB, mBC, mCA), then (mAB, B, mBC), (mBC, C,
    // mCA) and (mCA, A, mAB). With mAB = 3, mBC = 5 and mCA = 4 that gives this list, and each
    // child keeps the parent's winding.
    EXPECT_EQ(TrianglesOf(mesh), (std::vector<std::array<int, 3>>{{3, 5, 4}, {3, 1, 5}, {5, 2, 4}, {4, 0, 3}}));
    // Missing normals and UVs appear zero-filled and stay zero; colours are averaged.
    ASSERT_NE(mesh->vertexNormals, nullptr);
    ASSERT_NE(mesh->vertexUVs, nullptr);
    EXPECT_EQ(mesh->vertexNormals[5].y, 0.0f);
    EXPECT_EQ(mesh->vertexUVs[5].u, 0.0f);
    EXPECT_FALSE(mesh->hasVertexNormals);
    // Point 5 lies between point 1 (green, alpha 1) and point 2 (blue, alpha 0), so green, blue
    // and alpha all come to 0.5.
    EXPECT_FLOAT_EQ(mesh->vertexColors[5].g, 0.5f);
    EXPECT_FLOAT_EQ(mesh->vertexColors[5].b, 0.5f);
    EXPECT_FLOAT_EQ(mesh->vertexColors[5].a, 0.5f);
    EXPECT_EQ(__Q3GetPayloadCapacity(mesh->vertexColors, kQ3CookieColors), 6 * sizeof(TQ3ColorRGBA));
    Q3TriMeshData_Dispose(mesh);
}

TEST(Subdivide, SharedEdgesGetOnePointAndAttributesAreAveraged)
{
    // A quad of two triangles sharing the diagonal 0-2.
    TQ3TriMeshData* mesh = Q3TriMeshData_New(2, 4, 3);
    mesh->triangles[0] = {{0, 1, 2}};
    mesh->triangles[1] = {{0, 2, 3}};
    mesh->points[2] = {4, 4, 0};
    mesh->vertexUVs[0] = {0, 0};
    mesh->vertexUVs[2] = {1, 1};
    mesh->vertexNormals[2] = {1, 0, 0};

    Q3TriMeshData_SubdivideTriangles(mesh);

    EXPECT_EQ(mesh->numTriangles, 8);
    // Two triangles have six edges, but the diagonal counts once, leaving five midpoints.
    EXPECT_EQ(mesh->numPoints, 4 + 5);
    // Keys: (0,1)=1, (0,2)=2, (0,3)=3, (1,2)=65538, (2,3)=131075 -> point 5 is mid(0,2).
    ExpectPoint(mesh->points[5], 2, 2, 0);
    EXPECT_FLOAT_EQ(mesh->vertexUVs[5].u, 0.5f);
    // The mean of (1, 0, 0) and the default (0, 1, 0) is kept as it is, not scaled back to unit
    // length.
    EXPECT_FLOAT_EQ(mesh->vertexNormals[5].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->vertexNormals[5].y, 0.5f);
    // Triangle 0 runs along the diagonal from 2 to 0 and triangle 1 from 0 to 2, yet both must
    // find the same midpoint. Slot 1 holds a child of the second parent, so one parent's children
    // are not stored side by side.
    EXPECT_EQ(mesh->triangles[0].pointIndices[2], 5);  // mCA of triangle 0
    EXPECT_EQ(mesh->triangles[1].pointIndices[0], 5);  // mAB of triangle 1
    Q3TriMeshData_Dispose(mesh);
}

TEST(Subdivide, TwiceGivesSixteenTrianglesWithValidIndices)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 3);
    mesh->triangles[0] = {{0, 1, 2}};
    Q3TriMeshData_SubdivideTriangles(mesh);
    Q3TriMeshData_SubdivideTriangles(mesh);
    EXPECT_EQ(mesh->numTriangles, 16);
    // The first pass gives 3 + 3 = 6 points; its four triangles have nine distinct edges, so the
    // second gives 6 + 9 = 15. All points sit at the origin here, which shows that sharing goes by
    // index, not by position.
    EXPECT_EQ(mesh->numPoints, 15);
    for (int i = 0; i < mesh->numTriangles; i++)
        for (uint16_t index : mesh->triangles[i].pointIndices)
            ASSERT_LT(index, mesh->numPoints);
    Q3TriMeshData_Dispose(mesh);
}

TEST(Subdivide, EmptyMeshGainsZeroFilledArrays)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(0, 0, 0);
    Q3TriMeshData_SubdivideTriangles(mesh);
    EXPECT_EQ(mesh->numTriangles, 0);
    EXPECT_EQ(mesh->numPoints, 0);
    EXPECT_NE(mesh->vertexNormals, nullptr);
    EXPECT_NE(mesh->vertexUVs, nullptr);
    EXPECT_EQ(mesh->vertexColors, nullptr);
    // Even with no points, the array is a genuine block with its own cookie, not just some
    // non-null pointer.
    EXPECT_EQ(__Q3GetCookie(mesh->vertexUVs, kQ3CookieUVs)->cookie, kQ3CookieUVs);
    Q3TriMeshData_Dispose(mesh);
}

TEST(Subdivide, RefusesMeshesItWouldCorrupt)
{
    // An index past the points would read outside the arrays.
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 0);
    mesh->triangles[0] = {{0, 1, 3}};
    ExpectError([&] { Q3TriMeshData_SubdivideTriangles(mesh); },
                "Q3TriMeshData_SubdivideTriangles: point index out of range");
    // The refusal comes before the triangle count is touched.
    EXPECT_EQ(mesh->numTriangles, 1);
    Q3TriMeshData_Dispose(mesh);

    // New points beyond index 65535 could not be addressed by 16-bit triangles.
    mesh = Q3TriMeshData_New(30000, 65000, 0);
    // A strip whose highest index is 30001, so the range check passes. It has 30001 edges (i, i+1)
    // and 30000 edges (i, i+2), and 65000 + 60001 = 125001 points is far over the limit.
    for (int i = 0; i < 30000; i++)
        mesh->triangles[i] = {{uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)}};
    ExpectError([&] { Q3TriMeshData_SubdivideTriangles(mesh); },
                "Q3TriMeshData_SubdivideTriangles: too many points");
    EXPECT_EQ(mesh->numPoints, 65000);
    Q3TriMeshData_Dispose(mesh);

    mesh = Q3TriMeshData_New(0, 0, 0);
    // Set by hand because Q3TriMeshData_New refuses negative counts. It is put back to 0 before
    // disposal so that the count matches the allocation again.
    mesh->numTriangles = -1;
    ExpectError([&] { Q3TriMeshData_SubdivideTriangles(mesh); }, "unexpected number of triangles written");
    mesh->numTriangles = 0;
    Q3TriMeshData_Dispose(mesh);
}
