// The triangle mesh shared by all 3D code: 16-bit index triangles over points with
// optional per-vertex normals, texture coordinates and colours. Every array and the
// record itself are cookie-tagged blocks (Q3Cookies.h).
#pragma once

#include "toolbox/Q3Types.h"

#include <cstdint>

struct TQ3TriMeshTriangleData {
    uint16_t pointIndices[3];
};

enum : int32_t {
    kQ3TexturingMode_Off = 0,
    kQ3TexturingMode_Opaque = 1,
    kQ3TexturingMode_AlphaTest = 2,
    kQ3TexturingMode_AlphaBlend = 3,
    kQ3TexturingMode_Pending = -1,  // the model file names a texture not yet uploaded
};

enum : int {
    kQ3TriMeshDataFeatureVertexUVs = 1 << 0,
    kQ3TriMeshDataFeatureVertexNormals = 1 << 1,
    kQ3TriMeshDataFeatureVertexColors = 1 << 2,
};

struct TQ3TriMeshData {
    int32_t numTriangles;
    TQ3TriMeshTriangleData* triangles;
    int32_t numPoints;
    TQ3Point3D* points;
    TQ3Vector3D* vertexNormals;
    TQ3Param2D* vertexUVs;
    TQ3ColorRGBA* vertexColors;
    TQ3BoundingBox bBox;
    int32_t texturingMode;
    int32_t textureIndex;  // into the owning metafile's textures, or -1
    uint32_t glTextureName;
    bool hasVertexNormals;
    bool hasVertexColors;
    TQ3ColorRGBA diffuseColor;
};

// flags: kQ3TriMeshDataFeature... bits. Negative counts fail with a runtime error.
TQ3TriMeshData* Q3TriMeshData_New(int numTriangles, int numPoints, int flags);

// A deep copy sharing no memory with the source.
TQ3TriMeshData* Q3TriMeshData_Duplicate(const TQ3TriMeshData* mesh);

// Releases the arrays and the record; the OpenGL texture is the owner's business.
void Q3TriMeshData_Dispose(TQ3TriMeshData* mesh);

// Splits every triangle into four at the midpoints of its edges.
void Q3TriMeshData_SubdivideTriangles(TQ3TriMeshData* mesh);
