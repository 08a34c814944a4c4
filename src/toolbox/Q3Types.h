// Geometric value types shared by all 3D code. Points are row vectors multiplied
// on the left (p' = p x M); translation lives in row 3 of a TQ3Matrix4x4, whose
// memory order is therefore OpenGL's column-major order of the same transform.
#pragma once

#include <cstdint>

struct TQ3Point3D {
    float x, y, z;
};

struct TQ3Vector3D {
    float x, y, z;
};

struct TQ3Param2D {
    float u, v;
};

struct TQ3ColorRGB {
    float r, g, b;
};

struct TQ3ColorRGBA {
    float r, g, b, a;
};

struct TQ3BoundingBox {
    TQ3Point3D min;
    TQ3Point3D max;
    int32_t isEmpty;  // 1: the box holds nothing
};

struct TQ3Matrix3x3 {
    float value[3][3];  // row-major
};

struct TQ3Matrix4x4 {
    float value[4][4];  // row-major
};

// Plane n.p = constant for every point p on it.
struct TQ3PlaneEquation {
    TQ3Vector3D normal;
    float constant;
};

struct TQ3TriMeshData;

// The layouts are handed to OpenGL and copied around as raw floats.
static_assert(sizeof(TQ3Point3D) == 12 && sizeof(TQ3Vector3D) == 12);
static_assert(sizeof(TQ3Param2D) == 8 && sizeof(TQ3ColorRGB) == 12 && sizeof(TQ3ColorRGBA) == 16);
static_assert(sizeof(TQ3BoundingBox) == 28);
static_assert(sizeof(TQ3Matrix3x3) == 36 && sizeof(TQ3Matrix4x4) == 64);
static_assert(sizeof(TQ3PlaneEquation) == 16);
