// Subdivision of every triangle into four at its edge midpoints. Shared edges get
// one new point, numbered in ascending order of the edge key so the result does not
// depend on which triangle met the edge first.
#include "toolbox/Q3Mesh.h"

#include "toolbox/Q3Cookies.h"

#include <cstdint>
#include <map>
#include <stdexcept>

namespace {

// newPoint stays 0 until every edge has been collected and the numbering pass fills it in.
struct SubdivisionEdge {
    uint16_t pointA;  // the smaller index
    uint16_t pointB;
    uint16_t newPoint;
};

// Both directions of an edge give one key, with the smaller index in the high half: (5, 2) and (2,
// 5) both yield 2 * 65536 + 5 = 131077.
uint32_t EdgeKey(uint16_t a, uint16_t b)
{
    return a < b ? uint32_t(a) * 65536 + b : uint32_t(b) * 65536 + a;
}

// The pointer is taken by reference because reallocation may move the block.
template <typename T>
void EnlargeArray(T*& array, int newCount, uint32_t cookie)
{
    array = static_cast<T*>(__Q3Realloc(array, size_t(newCount) * sizeof(T), cookie));
}

template <typename T>
T Midpoint(const T& a, const T& b);

template <>
TQ3Point3D Midpoint(const TQ3Point3D& a, const TQ3Point3D& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

template <>
TQ3Vector3D Midpoint(const TQ3Vector3D& a, const TQ3Vector3D& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

template <>
TQ3Param2D Midpoint(const TQ3Param2D& a, const TQ3Param2D& b)
{
    return {(a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

template <>
TQ3ColorRGBA Midpoint(const TQ3ColorRGBA& a, const TQ3ColorRGBA& b)
{
    return {(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
}

}  // namespace

// Works in place on the mesh. The bounding box is left alone, since a midpoint cannot lie outside
// a box that holds both ends of its edge.
void Q3TriMeshData_SubdivideTriangles(TQ3TriMeshData* mesh)
{
    __Q3GetCookie(mesh, kQ3CookieMesh);
    const int numTriangles = mesh->numTriangles;
    const int numPoints = mesh->numPoints;
    if (numTriangles < 0)
        throw std::runtime_error("unexpected number of triangles written");

    std::map<uint32_t, SubdivisionEdge> edges;
    for (int t = 0; t < numTriangles; t++) {
        const uint16_t* idx = mesh->triangles[t].pointIndices;
        for (int e = 0; e < 3; e++) {
            uint16_t a = idx[e], b = idx[(e + 1) % 3];
            // Checked before anything changes: a bad index would read past the arrays.
            if (a >= numPoints || b >= numPoints)
                throw std::runtime_error("Q3TriMeshData_SubdivideTriangles: point index out of range");
            // try_emplace keeps an entry that is already there, so an edge shared by two triangles
            // counts once.
            edges.try_emplace(EdgeKey(a, b), SubdivisionEdge{a < b ? a : b, a < b ? b : a, 0});
        }
    }

    // Two triangles sharing an edge have 4 points and 5 edges, and come out as 8 triangles over 9
    // points.
    const int numEdges = int(edges.size());
    // New points must stay addressable by 16-bit indices.
    if (numPoints + numEdges > 65536 || numTriangles > INT32_MAX / 4)
        throw std::runtime_error("Q3TriMeshData_SubdivideTriangles: too many points");
    const int newNumTriangles = 4 * numTriangles;
    const int newNumPoints = numPoints + numEdges;

    EnlargeArray(mesh->triangles, newNumTriangles, kQ3CookieTriangles);
    EnlargeArray(mesh->points, newNumPoints, kQ3CookiePoints);
    EnlargeArray(mesh->vertexNormals, newNumPoints, kQ3CookieNormals);
    EnlargeArray(mesh->vertexUVs, newNumPoints, kQ3CookieUVs);
    if (mesh->vertexColors)
        EnlargeArray(mesh->vertexColors, newNumPoints, kQ3CookieColors);
    // Raised only once the arrays have grown, so the counts never claim more than the arrays hold.
    mesh->numTriangles = newNumTriangles;
    mesh->numPoints = newNumPoints;

    int pointsWritten = 0;
    // The map walks its keys in ascending order. For the lone triangle (0, 1, 2), edges 0-1, 0-2
    // and 1-2 become points 3, 4 and 5.
    for (auto& [key, edge] : edges) {
        int p = numPoints + pointsWritten;
        edge.newPoint = uint16_t(p);
        mesh->points[p] = Midpoint(mesh->points[edge.pointA], mesh->points[edge.pointB]);
        mesh->vertexNormals[p] = Midpoint(mesh->vertexNormals[edge.pointA], mesh->vertexNormals[edge.pointB]);
        mesh->vertexUVs[p] = Midpoint(mesh->vertexUVs[edge.pointA], mesh->vertexUVs[edge.pointB]);
        if (mesh->vertexColors)
            mesh->vertexColors[p] = Midpoint(mesh->vertexColors[edge.pointA], mesh->vertexColors[edge.pointB]);
        pointsWritten++;
    }
    if (pointsWritten != numEdges)
        throw std::runtime_error("unexpected number of points written");

    // The middle triangle replaces slot t and the three corner triangles go behind the originals,
    // so no unread triangle is overwritten. With two triangles, t = 1 fills slots 1, 5, 6 and 7.
    for (int t = 0; t < numTriangles; t++) {
        uint16_t a = mesh->triangles[t].pointIndices[0];
        uint16_t b = mesh->triangles[t].pointIndices[1];
        uint16_t c = mesh->triangles[t].pointIndices[2];
        uint16_t mab = edges.at(EdgeKey(a, b)).newPoint;
        uint16_t mbc = edges.at(EdgeKey(b, c)).newPoint;
        uint16_t mca = edges.at(EdgeKey(c, a)).newPoint;
        // All four keep the winding of (a, b, c): (0, 1, 2) becomes (3, 5, 4), (3, 1, 5), (5, 2,
        // 4) and (4, 0, 3).
        mesh->triangles[t] = {{mab, mbc, mca}};
        mesh->triangles[numTriangles + 3 * t + 0] = {{mab, b, mbc}};
        mesh->triangles[numTriangles + 3 * t + 1] = {{mbc, c, mca}};
        mesh->triangles[numTriangles + 3 * t + 2] = {{mca, a, mab}};
    }
}
