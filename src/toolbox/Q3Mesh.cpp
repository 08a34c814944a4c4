/*
 * Creates, deep-copies and releases triangle meshes made of one record and up to five arrays, each
 * a separate tagged block. The record owns its arrays, and a null array pointer means that the
 * mesh lacks that feature, which duplication and disposal both accept. The GL texture name is only
 * a number here: a duplicate carries the same name, and disposing a mesh does not delete the
 * texture.
 */
#include "toolbox/Q3Mesh.h"

#include "toolbox/Q3Cookies.h"

#include <stdexcept>

namespace {

// A count of 0 still returns a non-null block, with an empty payload.
template <typename T>
T* AllocArray(int count, uint32_t cookie)
{
    return static_cast<T*>(__Q3Alloc(size_t(count) * sizeof(T), cookie));
}

// Null copies to null, so a feature missing from the source stays missing in the copy.
template <typename T>
T* CopyArray(const T* array, uint32_t cookie)
{
    return static_cast<T*>(__Q3Copy(array, cookie));
}

template <typename T>
void DisposeArray(T* array, uint32_t cookie)
{
    if (array)
        __Q3Dispose(array, cookie);
}

}  // namespace

TQ3TriMeshData* Q3TriMeshData_New(int numTriangles, int numPoints, int flags)
{
    // The counts are converted to size_t for allocation, where a negative one would turn into a
    // huge size.
    if (numTriangles < 0 || numPoints < 0)
        throw std::runtime_error("Q3TriMeshData_New: negative count");

    // The block arrives zero-filled, so arrays not requested in flags stay null and their
    // has-flags stay false.
    auto* mesh = static_cast<TQ3TriMeshData*>(__Q3Alloc(sizeof(TQ3TriMeshData), kQ3CookieMesh));
    mesh->numTriangles = numTriangles;
    mesh->numPoints = numPoints;
    mesh->triangles = AllocArray<TQ3TriMeshTriangleData>(numTriangles, kQ3CookieTriangles);
    mesh->points = AllocArray<TQ3Point3D>(numPoints, kQ3CookiePoints);

    if (flags & kQ3TriMeshDataFeatureVertexUVs) {
        mesh->vertexUVs = AllocArray<TQ3Param2D>(numPoints, kQ3CookieUVs);
        for (int i = 0; i < numPoints; i++)
            mesh->vertexUVs[i] = {0.5f, 0.5f};
    }
    if (flags & kQ3TriMeshDataFeatureVertexNormals) {
        mesh->vertexNormals = AllocArray<TQ3Vector3D>(numPoints, kQ3CookieNormals);
        for (int i = 0; i < numPoints; i++)
            mesh->vertexNormals[i] = {0, 1, 0};
        mesh->hasVertexNormals = true;
    }
    if (flags & kQ3TriMeshDataFeatureVertexColors) {
        mesh->vertexColors = AllocArray<TQ3ColorRGBA>(numPoints, kQ3CookieColors);
        for (int i = 0; i < numPoints; i++)
            mesh->vertexColors[i] = {1, 1, 1, 1};
        mesh->hasVertexColors = true;
    }

    // The points are still all zero at this stage, so there is no extent to record yet.
    mesh->bBox.isEmpty = 1;
    mesh->texturingMode = kQ3TexturingMode_Off;
    mesh->textureIndex = -1;
    mesh->glTextureName = 0;
    mesh->diffuseColor = {1, 1, 1, 1};
    return mesh;
}

TQ3TriMeshData* Q3TriMeshData_Duplicate(const TQ3TriMeshData* source)
{
    // This byte copy already brings over counts, flags, bounding box, colour and texture fields;
    // only the arrays need blocks of their own.
    auto* mesh = static_cast<TQ3TriMeshData*>(__Q3Copy(source, kQ3CookieMesh));
    if (!mesh)
        return nullptr;
    // Clear the copied pointers first so a failed array copy leaves nothing shared.
    mesh->points = nullptr;
    mesh->triangles = nullptr;
    mesh->vertexNormals = nullptr;
    mesh->vertexColors = nullptr;
    mesh->vertexUVs = nullptr;
    try {
        mesh->points = CopyArray(source->points, kQ3CookiePoints);
        mesh->triangles = CopyArray(source->triangles, kQ3CookieTriangles);
        mesh->vertexNormals = CopyArray(source->vertexNormals, kQ3CookieNormals);
        mesh->vertexColors = CopyArray(source->vertexColors, kQ3CookieColors);
        mesh->vertexUVs = CopyArray(source->vertexUVs, kQ3CookieUVs);
    } catch (...) {
        // Releases the arrays copied so far; those not reached are still null and are skipped.
        Q3TriMeshData_Dispose(mesh);
        throw;
    }
    return mesh;
}

void Q3TriMeshData_Dispose(TQ3TriMeshData* mesh)
{
    // Check the record first so a foreign pointer releases nothing.
    __Q3GetCookie(mesh, kQ3CookieMesh);
    // Each pointer is cleared once its array is gone, so if a later array fails its cookie check
    // and throws, the record holds no address of a freed block.
    DisposeArray(mesh->points, kQ3CookiePoints);
    mesh->points = nullptr;
    DisposeArray(mesh->triangles, kQ3CookieTriangles);
    mesh->triangles = nullptr;
    DisposeArray(mesh->vertexNormals, kQ3CookieNormals);
    mesh->vertexNormals = nullptr;
    DisposeArray(mesh->vertexColors, kQ3CookieColors);
    mesh->vertexColors = nullptr;
    DisposeArray(mesh->vertexUVs, kQ3CookieUVs);
    mesh->vertexUVs = nullptr;
    // Goes last because the array pointers are read from this record, and disposal wipes it.
    __Q3Dispose(mesh, kQ3CookieMesh);
}
