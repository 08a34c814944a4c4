/*
 * Builds triangle meshes from parametric surfaces, boxes and font glyphs, and scales, turns,
 * moves, colours and merges them. The shape builders first add vertices with a normal and texture
 * coordinates, then pass index triples to a helper that picks the winding from those normals, so
 * normals must be in place before triangles. Curved shapes share one grid builder, and flat ends
 * are added as separate discs. Points, normals and texture coordinates are parallel arrays
 * addressed by 16-bit indices, which is why growing a mesh can throw. Text is made of one box per
 * horizontal pixel run, merged into a single mesh.
 */
#include "writers/ContentMesh.h"

#include "toolbox/Font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace Content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TQ3Vector3D Normalize(TQ3Vector3D v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector with practically no length has no direction; straight up stands in for it, which
    // avoids a division by zero.
    if (length <= 1e-12f)
        return {0, 1, 0};
    return {v.x / length, v.y / length, v.z / length};
}

TQ3Vector3D Sub(TQ3Point3D a, TQ3Point3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

TQ3Vector3D Cross(TQ3Vector3D a, TQ3Vector3D b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(TQ3Vector3D a, TQ3Vector3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Adds a triangle wound counter-clockwise as seen from the side its vertex normals
// point to, so callers never have to reason about winding.
void AddFacingTriangle(Mesh& mesh, uint16_t a, uint16_t b, uint16_t c)
{
    // The cross product points to the side from which a, b, c run counter-clockwise. Summing the
    // three vertex normals lets them differ, as on curved surfaces; only the overall side counts.
    // If the dot product is exactly 0, the given order stays.
    const TQ3Vector3D face = Cross(Sub(mesh.points[b], mesh.points[a]), Sub(mesh.points[c], mesh.points[a]));
    const TQ3Vector3D& na = mesh.normals[a];
    const TQ3Vector3D& nb = mesh.normals[b];
    const TQ3Vector3D& nc = mesh.normals[c];
    const TQ3Vector3D sum{na.x + nb.x + nc.x, na.y + nb.y + nc.y, na.z + nb.z + nc.z};
    if (Dot(face, sum) < 0)
        AddTriangle(mesh, a, c, b);
    else
        AddTriangle(mesh, a, b, c);
}

// The corners must follow each other round the edge, since the quad is split along p0-p2. It gets
// four vertices of its own, so neighbouring quads can have different normals and their shared edge
// stays sharp.
void AddQuad(Mesh& mesh, TQ3Point3D p0, TQ3Point3D p1, TQ3Point3D p2, TQ3Point3D p3, TQ3Vector3D normal)
{
    const uint16_t a = AddVertex(mesh, p0, normal, {0, 0});
    const uint16_t b = AddVertex(mesh, p1, normal, {1, 0});
    const uint16_t c = AddVertex(mesh, p2, normal, {1, 1});
    const uint16_t d = AddVertex(mesh, p3, normal, {0, 1});
    AddFacingTriangle(mesh, a, b, c);
    AddFacingTriangle(mesh, a, c, d);
}

// A (columns + 1) x (rows + 1) vertex grid over a parametric surface; vertex(u, v)
// gives point and normal for u, v in 0..1. Triangles with two equal points (poles)
// are left out.
template <typename VertexFn>
Mesh MakeGrid(int columns, int rows, VertexFn vertex)
{
    // Both counts must be at least 1, as they are divisors. The columns at u = 0 and u = 1 get
    // separate vertices even where the surface closes, so that the texture can run from 0 to 1
    // without jumping back.
    Mesh mesh;
    for (int r = 0; r <= rows; r++) {
        for (int c = 0; c <= columns; c++) {
            const float u = float(c) / float(columns);
            const float v = float(r) / float(rows);
            auto [point, normal] = vertex(u, v);
            AddVertex(mesh, point, Normalize(normal), {u, 1 - v});
        }
    }
    // Vertices were added row by row, so with 8 columns a row holds 9 and (r 1, c 0) is index 9.
    // The cast loses nothing, because AddVertex has already thrown if the grid was too big.
    auto index = [columns](int r, int c) { return uint16_t(r * (columns + 1) + c); };
    // The comparison is exact, so a surface must return identical coordinates along a pole; nearly
    // equal ones would leave sliver triangles.
    auto same = [&mesh](uint16_t a, uint16_t b) {
        const TQ3Point3D& p = mesh.points[a];
        const TQ3Point3D& q = mesh.points[b];
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            // Each cell is cut along a-d. Where row r is a pole, a equals e and the second
            // triangle goes; where row r + 1 is one, b equals d and the first goes.
            const uint16_t a = index(r, c), b = index(r + 1, c), d = index(r + 1, c + 1), e = index(r, c + 1);
            if (!same(a, b) && !same(b, d) && !same(a, d))
                AddFacingTriangle(mesh, a, b, d);
            if (!same(a, d) && !same(d, e) && !same(a, e))
                AddFacingTriangle(mesh, a, d, e);
        }
    }
    return mesh;
}

// A disc cap at height y facing up (+1) or down (-1).
void AddCap(Mesh& mesh, float radius, float y, float facing, int slices)
{
    // The cap has its own vertices instead of sharing the wall's, because its normal is vertical
    // and the rim should look sharp. The texture shows as the circle that fits inside it.
    const uint16_t centre = AddVertex(mesh, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    std::vector<uint16_t> rim;
    for (int s = 0; s <= slices; s++) {
        const float angle = 2 * kPi * float(s) / float(slices);
        const float x = std::cos(angle), z = std::sin(angle);
        rim.push_back(AddVertex(mesh, {radius * x, y, radius * z}, {0, facing, 0}, {0.5f + 0.5f * x, 0.5f + 0.5f * z}));
    }
    for (int s = 0; s < slices; s++)
        AddFacingTriangle(mesh, centre, rim[size_t(s)], rim[size_t(s) + 1]);
}

template <typename Fn>
void ForEachVertex(Mesh& mesh, Fn fn)
{
    // The callback gets a null normal if the mesh has none; otherwise there must be one normal for
    // each point.
    for (size_t i = 0; i < mesh.points.size(); i++)
        fn(mesh.points[i], mesh.normals.empty() ? nullptr : &mesh.normals[i]);
}

}  // namespace

// A xorshift step: the sequence depends only on the state, so equal seeds repeat equal numbers. A
// state of 0 would yield 0 for ever.
uint32_t Random::Next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the upper 24 of 32 bits, as many as a float holds exactly, and divides by 2^24. The
// largest result is 16777215 / 16777216, so 1 itself is not reached.
float Random::Float01() { return float(Next() >> 8) / 16777216.0f; }

float Random::Range(float low, float high) { return low + (high - low) * Float01(); }

uint16_t AddVertex(Mesh& mesh, TQ3Point3D point, TQ3Vector3D normal, TQ3Param2D uv)
{
    // With 65535 points the last index is 65534, which still fits uint16_t. The check comes before
    // the three pushes, so a full mesh is left unchanged.
    if (mesh.points.size() >= 65535)
        throw std::length_error("AddVertex: a mesh holds at most 65535 points");
    mesh.points.push_back(point);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return uint16_t(mesh.points.size() - 1);
}

// Stores the corners in the order given, without looking at the normals; AddFacingTriangle is the
// one that chooses a winding.
void AddTriangle(Mesh& mesh, uint16_t a, uint16_t b, uint16_t c)
{
    mesh.triangles.push_back({a, b, c});
}

void AppendMesh(Mesh& dst, const Mesh& src)
{
    // Checked before anything is copied, so dst is unchanged if this throws.
    if (dst.points.size() + src.points.size() > 65535)
        throw std::length_error("AppendMesh: a mesh holds at most 65535 points");
    // Taken before the points are added: if dst held 24 points, the triangle 0, 1, 2 of src
    // becomes 24, 25, 26. src needs a normal and texture coordinates for each point, and must not
    // be dst itself, as the loop bound would grow with it.
    const auto base = uint16_t(dst.points.size());
    for (size_t i = 0; i < src.points.size(); i++)
        AddVertex(dst, src.points[i], src.normals[i], src.uvs[i]);
    for (const auto& t : src.triangles)
        AddTriangle(dst, uint16_t(t[0] + base), uint16_t(t[1] + base), uint16_t(t[2] + base));
    // A mesh has one colour, so dst keeps its own and takes over that of src only if it had none.
    if (!dst.diffuseColor)
        dst.diffuseColor = src.diffuseColor;
}

// The factors must not be 0, since normals are divided by them. Halving y turns the normal (0.71,
// 0.71, 0) into (0.45, 0.89, 0): a flattened slope faces further up. Triangle order is not
// touched, so a mirroring scale reverses the winding relative to the normals.
void ScaleMesh(Mesh& mesh, float sx, float sy, float sz)
{
    ForEachVertex(mesh, [&](TQ3Point3D& p, TQ3Vector3D* n) {
        p = {p.x * sx, p.y * sy, p.z * sz};
        // Normals transform by the inverse transpose: divide by the scale.
        if (n)
            *n = Normalize({n->x / sx, n->y / sy, n->z / sz});
    });
}

// A positive angle, in radians, turns +y toward +z. Turning keeps lengths, so the normals stay
// unit vectors without being normalized again.
void RotateMeshX(Mesh& mesh, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    ForEachVertex(mesh, [&](TQ3Point3D& p, TQ3Vector3D* n) {
        p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
        if (n)
            *n = {n->x, n->y * c - n->z * s, n->y * s + n->z * c};
    });
}

// A positive angle turns +z toward +x.
void RotateMeshY(Mesh& mesh, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    ForEachVertex(mesh, [&](TQ3Point3D& p, TQ3Vector3D* n) {
        p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
        if (n)
            *n = {n->x * c + n->z * s, n->y, -n->x * s + n->z * c};
    });
}

// A positive angle turns +x toward +y.
void RotateMeshZ(Mesh& mesh, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    ForEachVertex(mesh, [&](TQ3Point3D& p, TQ3Vector3D* n) {
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
        if (n)
            *n = {n->x * c - n->y * s, n->x * s + n->y * c, n->z};
    });
}

// Normals are directions and do not change when the mesh moves.
void TranslateMesh(Mesh& mesh, float dx, float dy, float dz)
{
    for (auto& p : mesh.points)
        p = {p.x + dx, p.y + dy, p.z + dz};
}

void PaintMesh(Mesh& mesh, float r, float g, float b)
{
    mesh.diffuseColor = TQ3ColorRGB{r, g, b};
}

// Replaces the normals with ones derived from the triangles, so the winding must already be right.
// Sharp edges are rounded off too, as corners at the same place are merged.
void SmoothNormals(Mesh& mesh)
{
    // Points at the same position (seams) share one normal; std::map keeps it deterministic.
    std::map<std::tuple<float, float, float>, TQ3Vector3D> sums;
    auto key = [&](uint16_t i) { return std::make_tuple(mesh.points[i].x, mesh.points[i].y, mesh.points[i].z); };
    for (const auto& t : mesh.triangles) {
        // Left unnormalized on purpose: its length is twice the triangle's area, so large
        // triangles weigh more in the sum.
        const TQ3Vector3D face = Cross(Sub(mesh.points[t[1]], mesh.points[t[0]]), Sub(mesh.points[t[2]], mesh.points[t[0]]));
        for (uint16_t i : t) {
            TQ3Vector3D& s = sums[key(i)];
            s = {s.x + face.x, s.y + face.y, s.z + face.z};
        }
    }
    mesh.normals.resize(mesh.points.size());
    for (size_t i = 0; i < mesh.points.size(); i++) {
        auto it = sums.find(key(uint16_t(i)));
        // A point that no triangle uses has no sum and gets an upward normal.
        mesh.normals[i] = it == sums.end() ? TQ3Vector3D{0, 1, 0} : Normalize(it->second);
    }
}

// Centred on the origin, with 24 vertices: each corner occurs three times, once for each face's
// normal.
Mesh MakeBox(float sizeX, float sizeY, float sizeZ)
{
    const float x = sizeX / 2, y = sizeY / 2, z = sizeZ / 2;
    Mesh mesh;
    AddQuad(mesh, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});
    AddQuad(mesh, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {0, 0, -1});
    AddQuad(mesh, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {1, 0, 0});
    AddQuad(mesh, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-1, 0, 0});
    AddQuad(mesh, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, {0, 1, 0});
    AddQuad(mesh, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});
    return mesh;
}

Mesh MakeEllipsoid(float rx, float ry, float rz, int slices, int stacks)
{
    return MakeGrid(slices, stacks, [=](float u, float v) {
        const float theta = 2 * kPi * u, phi = kPi * v;
        // Exact poles so that the grid drops the degenerate triangles there.
        const float ring = (v == 0 || v == 1) ? 0.0f : std::sin(phi);
        const float x = ring * std::sin(theta), y = std::cos(phi), z = ring * std::cos(theta);
        // Dividing by the radii gives the true normal of the stretched surface, which MakeGrid
        // then normalizes; the radii must therefore not be 0.
        return std::pair{TQ3Point3D{rx * x, ry * y, rz * z}, TQ3Vector3D{x / rx, y / ry, z / rz}};
    });
}

// Stands on y = 0 with its tip at y = height. The side normal is at right angles to the slant:
// radius 3 and height 4 give 4 outward to 3 up, or 0.8 and 0.6. At v = 1 the radius is exactly 0,
// so the grid drops the empty triangles at the tip.
Mesh MakeCone(float radius, float height, int slices)
{
    Mesh mesh = MakeGrid(slices, 1, [=](float u, float v) {
        const float theta = 2 * kPi * u;
        const float x = std::sin(theta), z = std::cos(theta);
        const float r = radius * (1 - v);
        return std::pair{TQ3Point3D{r * x, height * v, r * z}, TQ3Vector3D{height * x, radius, height * z}};
    });
    AddCap(mesh, radius, 0, -1, slices);
    return mesh;
}

// Stands on y = 0 rather than being centred like a box; v runs from the top edge down.
Mesh MakeCylinder(float radius, float height, int slices)
{
    Mesh mesh = MakeGrid(slices, 1, [=](float u, float v) {
        const float theta = 2 * kPi * u;
        const float x = std::sin(theta), z = std::cos(theta);
        return std::pair{TQ3Point3D{radius * x, height * (1 - v), radius * z}, TQ3Vector3D{x, 0, z}};
    });
    AddCap(mesh, radius, height, 1, slices);
    AddCap(mesh, radius, 0, -1, slices);
    return mesh;
}

Mesh MakeTaperedCylinder(float bottomRadius, float topRadius, float height, int slices)
{
    Mesh mesh = MakeGrid(slices, 1, [=](float u, float v) {
        const float theta = 2 * kPi * u;
        const float x = std::sin(theta), z = std::cos(theta);
        const float r = bottomRadius + (topRadius - bottomRadius) * (1 - v);
        // The difference of the radii tilts the normal: bottom 3, top 1 and height 2 give 2
        // outward to 2 up, which is 45 degrees. A wider top makes it point downward.
        return std::pair{TQ3Point3D{r * x, height * (1 - v), r * z},
                         TQ3Vector3D{height * x, bottomRadius - topRadius, height * z}};
    });
    AddCap(mesh, topRadius, height, 1, slices);
    AddCap(mesh, bottomRadius, 0, -1, slices);
    return mesh;
}

// The ring lies flat in the xz plane around the origin. With ring radius 10 and tube radius 2 it
// reaches from 8 to 12 outward and from -2 to 2 in y.
Mesh MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments)
{
    return MakeGrid(ringSegments, tubeSegments, [=](float u, float v) {
        const float a = 2 * kPi * u, b = 2 * kPi * v;
        const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const float r = ringRadius + tubeRadius * cb;
        return std::pair{TQ3Point3D{r * ca, tubeRadius * sb, r * sa}, TQ3Vector3D{cb * ca, sb, cb * sa}};
    });
}

Mesh MakeNoisySphere(float radius, float roughness, uint32_t seed, int slices, int stacks)
{
    Random random(seed);
    struct Wave {
        TQ3Vector3D direction;
        float frequency, phase, weight;
    };
    Wave waves[4];
    float totalWeight = 0;
    for (Wave& w : waves) {
        // The draws are made in a fixed order, so adding or swapping one changes the shape that a
        // given seed produces.
        w.direction = Normalize({random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)});
        w.frequency = random.Range(2, 5);
        w.phase = random.Range(0, 2 * kPi);
        w.weight = random.Range(0.5f, 1);
        totalWeight += w.weight;
    }
    Mesh mesh = MakeGrid(slices, stacks, [&](float u, float v) {
        // The last column reuses angle 0, because the sine of a rounded 2 pi is not exactly 0. The
        // seam points then match bit for bit and SmoothNormals can merge them.
        const float theta = 2 * kPi * (u == 1 ? 0 : u), phi = kPi * v;
        const float ring = (v == 0 || v == 1) ? 0.0f : std::sin(phi);
        const TQ3Vector3D d{ring * std::sin(theta), std::cos(phi), ring * std::cos(theta)};
        float noise = 0;
        for (const Wave& w : waves)
            noise += w.weight * std::sin(w.frequency * Dot(d, w.direction) + w.phase);
        // Dividing by the total weight keeps the noise within -1 to 1, so radius 10 with roughness
        // 0.2 stays between 8 and 12. Roughness should stay below 1 to keep the radius positive.
        const float r = radius * (1 + roughness * noise / totalWeight);
        return std::pair{TQ3Point3D{r * d.x, r * d.y, r * d.z}, d};
    });
    // The plain sphere directions served to choose the winding; only now can normals that follow
    // the bumps be computed from the triangles.
    SmoothNormals(mesh);
    return mesh;
}

Mesh MakeQuadXZ(float sizeX, float sizeZ)
{
    const float x = sizeX / 2, z = sizeZ / 2;
    Mesh mesh;
    AddQuad(mesh, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}, {0, 1, 0});
    return mesh;
}

namespace {

// Column range of a glyph's ink in font-box columns; empty glyphs give first > last.
std::pair<int, int> InkColumns(const Mirel::Font::Glyph& glyph)
{
    int first = Mirel::Font::kGlyphBoxWidth, last = -1;
    for (int16_t row : glyph.rows) {
        for (int c = 0; c < Mirel::Font::kGlyphBoxWidth; c++) {
            // Bit c stands for column c, the lowest bit being leftmost. The cast keeps a row with
            // its top bit set from being handled as a negative number.
            if (uint16_t(row) & (1u << c)) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
        }
    }
    return {first, last};
}

// Boxes for the glyph's pixel runs; box column c lies at x = (c - originColumn) * pixelW.
void AddGlyphRuns(Mesh& mesh, const Mirel::Font::Glyph& glyph, float originColumn, float pixelW, float pixelH,
                  float depth)
{
    // Capitals and digits fill rows 3 to 11: their middle (row 7.5) goes to y = 0.
    constexpr float kMiddleRow = 7.5f;
    for (int r = 0; r < Mirel::Font::kGlyphRows; r++) {
        const auto bits = uint16_t(glyph.rows[r]);
        int c = 0;
        while (c < Mirel::Font::kGlyphBoxWidth) {
            if (!(bits & (1u << c))) {
                c++;
                continue;
            }
            const int start = c;
            while (c < Mirel::Font::kGlyphBoxWidth && (bits & (1u << c)))
                c++;
            // Here c is one past the run: columns 3 to 5 give start 3 and c 6, hence width 3 and
            // centre 4.5. Each run costs 24 vertices toward the mesh limit.
            Mesh run = MakeBox(float(c - start) * pixelW, pixelH, depth);
            const float centreX = ((float(start) + float(c)) / 2 - originColumn) * pixelW;
            // Rows count downward while y goes up: row 3 lands at +4 pixels and row 11 at -4.
            const float centreY = (kMiddleRow - (float(r) + 0.5f)) * pixelH;
            TranslateMesh(run, centreX, centreY, 0);
            AppendMesh(mesh, run);
        }
    }
}

}  // namespace

Mesh MakeGlyph(unsigned char c, float pixelW, float pixelH, float depth)
{
    return MakeGlyph(Mirel::Font::GetGlyph(c), pixelW, pixelH, depth);
}

Mesh MakeGlyph(const Mirel::Font::Glyph& glyph, float pixelW, float pixelH, float depth)
{
    const auto [first, last] = InkColumns(glyph);
    Mesh mesh;
    if (first > last)
        return mesh;
    // Centres the ink rather than the font box: ink in columns 2 to 5 spans the edges 2 to 6, and
    // (2 + 5 + 1) / 2 gives the middle, 4.
    AddGlyphRuns(mesh, glyph, float(first + last + 1) / 2, pixelW, pixelH, depth);
    return mesh;
}

float TextWidth(std::string_view text, float pixelW)
{
    // Starts one gap short because the loop adds a gap after each character, the last included.
    // With spacing 1, advances 5 and 6 give -1 + 6 + 7 = 12, which is 5 + 1 + 6.
    int width = -Mirel::Font::kCharSpacing;
    for (char ch : text)
        width += Mirel::Font::GetGlyph(uint8_t(ch)).advance + Mirel::Font::kCharSpacing;
    return float(std::max(width, 0)) * pixelW;
}

Mesh MakeText(std::string_view text, float pixelW, float pixelH, float depth)
{
    Mesh mesh;
    // Half the width in pixels, so pixelW must not be 0. The text is centred by its advances, not
    // its ink: at a width of 12 the first pen position lies 6 pixels left of the origin.
    const float half = TextWidth(text, pixelW) / pixelW / 2;
    float pen = 0;
    for (char ch : text) {
        const Mirel::Font::Glyph& glyph = Mirel::Font::GetGlyph(uint8_t(ch));
        // Box column kPenOffsetX sits at the pen.
        AddGlyphRuns(mesh, glyph, half - pen + float(Mirel::Font::kPenOffsetX), pixelW, pixelH, depth);
        // Glyphs without ink add no boxes but still move the pen, which leaves the gap between
        // words.
        pen += float(glyph.advance + Mirel::Font::kCharSpacing);
    }
    return mesh;
}

}  // namespace Content
