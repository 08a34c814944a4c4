// Mesh primitives of the content generator: boxes, ellipsoids, cones, cylinders, tori,
// noise-displaced spheres and extruded glyphs of the built-in bitmap font, all with
// vertex normals and texture coordinates, plus the transforms that place them.
#pragma once

#include "toolbox/Font.h"
#include "writers/ThreeDMFWriter.h"

#include <cstdint>
#include <string_view>

namespace Content {

using ThreeDMF::Mesh;

// Small deterministic generator (xorshift32) so that every run makes the same bytes
// whatever the standard library's distributions do.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    float Float01();                    // [0, 1)
    float Range(float low, float high); // [low, high)

private:
    uint32_t state_;
};

// Adds one vertex (point, normal, uv) and returns its index.
uint16_t AddVertex(Mesh& mesh, TQ3Point3D point, TQ3Vector3D normal, TQ3Param2D uv);
void AddTriangle(Mesh& mesh, uint16_t a, uint16_t b, uint16_t c);

// Appends the vertices and triangles of src to dst (same material).
void AppendMesh(Mesh& dst, const Mesh& src);

// Transforms of points and normals in place. Rotations are right-handed, in radians:
// counter-clockwise as seen from the positive end of the axis.
void ScaleMesh(Mesh& mesh, float sx, float sy, float sz);
void RotateMeshX(Mesh& mesh, float angle);
void RotateMeshY(Mesh& mesh, float angle);
void RotateMeshZ(Mesh& mesh, float angle);
void TranslateMesh(Mesh& mesh, float dx, float dy, float dz);

// Sets a uniform diffuse colour (components 0..1).
void PaintMesh(Mesh& mesh, float r, float g, float b);

// Replaces the normals by the average of the faces around each point position.
void SmoothNormals(Mesh& mesh);

// Centred box with flat faces.
Mesh MakeBox(float sizeX, float sizeY, float sizeZ);
// Centred ellipsoid with radii rx, ry, rz.
Mesh MakeEllipsoid(float rx, float ry, float rz, int slices, int stacks);
// Cone along +y, base circle at y = 0, apex at y = height, with a base cap.
Mesh MakeCone(float radius, float height, int slices);
// Cylinder along +y from y = 0 to y = height, with caps.
Mesh MakeCylinder(float radius, float height, int slices);
// Cylinder along +y whose radius changes from bottom to top, with caps.
Mesh MakeTaperedCylinder(float bottomRadius, float topRadius, float height, int slices);
// Torus around the y axis (ring in the x-z plane).
Mesh MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments);
// Centred sphere whose radius varies smoothly by up to +-roughness x radius.
Mesh MakeNoisySphere(float radius, float roughness, uint32_t seed, int slices, int stacks);
// Flat rectangle in the x-z plane facing +y, centred, UVs 0..1.
Mesh MakeQuadXZ(float sizeX, float sizeZ);

// One character of the built-in font extruded along z: every run of set pixels in a
// row becomes a box of pixelW x pixelH x depth. The capital height (9 font rows) is
// centred on y = 0 and the ink is centred on x = 0.
Mesh MakeGlyph(unsigned char c, float pixelW, float pixelH, float depth);
// The same for a glyph bitmap of the font's layout.
Mesh MakeGlyph(const Mirel::Font::Glyph& glyph, float pixelW, float pixelH, float depth);
// A word of extruded glyphs laid out with the font's advances, centred on the origin.
Mesh MakeText(std::string_view text, float pixelW, float pixelH, float depth);
// Width of MakeText's result for the given pixel width.
float TextWidth(std::string_view text, float pixelW);

}  // namespace Content
