// Models/Level1_Models.3dmf: the island's scenery, hazards, eggs and their nest.
// Models that stand on the ground have their base at y = 0; the game puts that on the
// terrain height.
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Content {

namespace {

// Builds the scenery of one level as a list of models, each made of one mesh per colour or
// texture. BuildLevelModels first adds the textures to the file and then hands their indices to
// the model builders, so texturing comes before modelling. A builder makes primitives at the
// origin, turns and moves them into place, merges the parts that share a material with AppendMesh
// and finally colours the result with Textured or Painted. Random shapes and patterns come from
// generators with fixed seeds, so adding, dropping or reordering a draw changes everything drawn
// after it from the same generator.
constexpr float kPi = std::numbers::pi_v<float>;

// Takes the mesh by value, so the caller's own copy keeps its colour and texture index. The white
// paint leaves the colour to the texture.
Mesh Textured(Mesh mesh, int texture)
{
    mesh.textureIndex = texture;
    PaintMesh(mesh, 1, 1, 1);
    return mesh;
}

// Distance from (x, y) to the nearest and second-nearest of the cell points, on a
// torus of the given size so that the texture tiles.
std::pair<float, float> CellDistances(const std::vector<std::pair<float, float>>& points, float size, float x, float y)
{
    // Start values beyond any distance on the tile. With fewer than two points d2 would keep this
    // value.
    float d1 = 1e9f, d2 = 1e9f;
    for (auto [px, py] : points) {
        float dx = std::fabs(x - px), dy = std::fabs(y - py);
        // The shorter way round the tile: with size 64, x = 2 and px = 60 are 58 apart directly
        // but 6 across the edge. This needs both coordinates to lie within 0..size.
        dx = std::min(dx, size - dx);
        dy = std::min(dy, size - dy);
        const float d = std::sqrt(dx * dx + dy * dy);
        // A new nearest point pushes the old one down to second place; without that shift d2 would
        // skip a closer point seen earlier. A point exactly as far as d1 becomes d2, which gives a
        // difference of zero.
        if (d < d1) {
            d2 = d1;
            d1 = d;
        } else if (d < d2) {
            d2 = d;
        }
    }
    return {d1, d2};
}

// Glowing lava: dark crust plates with bright cracks between them.
ThreeDMF::Texture MakeLavaTexture()
{
    constexpr uint32_t kSize = 64;
    Random random(0x1A7A);
    std::vector<std::pair<float, float>> cells;
    for (int i = 0; i < 14; i++) {
        // One draw per statement (second coordinate first, as GCC always did), so every
        // compiler writes the same texture.
        const float second = random.Range(0, kSize);
        const float first = random.Range(0, kSize);
        cells.emplace_back(first, second);
    }
    const TexelRGB crust = UnpackRGB(0xA02008), glow = UnpackRGB(0xFFE060), hot = UnpackRGB(0xFF7010);
    return FillTexture(kSize, [&](uint32_t x, uint32_t y) {
        const auto [d1, d2] = CellDistances(cells, kSize, float(x), float(y));
        // The two distances are equal on the border between two cells, so the crack is 1 there and
        // fades to 0 where they differ by 4 texels. With d1 = 10 and d2 = 11 it is 0.75.
        const float crack = std::clamp(1 - (d2 - d1) / 4, 0.0f, 1.0f);
        // The weight grows from 0 at the cell point to 1 at 12 texels away, so each plate changes
        // colour from its middle outwards.
        const TexelRGB plate = MixRGB(hot, crust, std::clamp(d1 / 12, 0.0f, 1.0f));
        return MixRGB(plate, glow, crack);
    });
}

// Water with ripple bands; periodic in both directions.
ThreeDMF::Texture MakeWaterTexture()
{
    constexpr uint32_t kSize = 64;
    const TexelRGB deep = UnpackRGB(0x1850B0), light = UnpackRGB(0x70C0F0);
    return FillTexture(kSize, [&](uint32_t x, uint32_t y) {
        // One full turn over 64 texels. The wave below uses only whole multiples of u and v, which
        // is what makes opposite edges meet; a factor such as 2.5 would leave a seam.
        const float u = 2 * kPi * float(x) / kSize, v = 2 * kPi * float(y) / kSize;
        const float wave = std::sin(2 * u + std::sin(v)) * 0.5f + std::sin(3 * v + std::sin(2 * u)) * 0.5f;
        // The wave lies within -1..1, so the weight before clamping lies within -0.3..0.9. All
        // waves below -0.5 become plain deep water, and the light colour is never reached in full.
        return MixRGB(deep, light, std::clamp(wave * 0.6f + 0.3f, 0.0f, 1.0f));
    });
}

// Bark: vertical streaks.
ThreeDMF::Texture MakeBarkTexture(uint32_t base, uint32_t dark)
{
    constexpr uint32_t kSize = 32;
    Random random(0xBA4C);
    // One random value per column, used for every y, which is what makes the streaks vertical.
    float streak[kSize];
    for (float& s : streak)
        s = random.Float01();
    const TexelRGB a = UnpackRGB(base), b = UnpackRGB(dark);
    return FillTexture(kSize, [&](uint32_t x, uint32_t y) {
        // After the second factor of 0.3 the wobble shifts the weight by at most 0.09, so the
        // column's streak value dominates.
        const float wobble = 0.3f * std::sin(float(y) * 0.4f + float(x));
        return MixRGB(a, b, std::clamp(streak[x] * 0.8f + wobble * 0.3f, 0.0f, 1.0f));
    });
}

// Growth rings on a cut trunk.
ThreeDMF::Texture MakeRingsTexture()
{
    constexpr uint32_t kSize = 64;
    const TexelRGB a = UnpackRGB(0xD0A060), b = UnpackRGB(0x8A6030);
    return FillTexture(kSize, [&](uint32_t x, uint32_t y) {
        // 31.5 is the middle of the texel range 0..63, so the rings are centred on the tile. The
        // factor 1.3 below puts them about 4.8 texels apart.
        const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        return MixRGB(a, b, 0.5f + 0.5f * std::sin(r * 1.3f));
    });
}

// An irregular flat patch (lava or water) around the origin, radius about 100, facing
// up; UVs follow x and z so that the scrolling texture tiles across it.
Mesh MakePoolPatch(uint32_t seed)
{
    Random random(seed);
    // Phases of the two outline waves. The declarators are evaluated from left to right, so a
    // always takes the first draw.
    const float a = random.Range(0, 2 * kPi), b = random.Range(0, 2 * kPi);
    constexpr int kSpokes = 24;
    Mesh mesh;
    auto vertex = [&](float x, float z) { return AddVertex(mesh, {x, 0, z}, {0, 1, 0}, {x / 60, z / 60}); };
    const uint16_t centre = vertex(0, 0);
    std::vector<uint16_t> inner, outer;
    for (int s = 0; s < kSpokes; s++) {
        const float angle = 2 * kPi * float(s) / kSpokes;
        // The waves change the radius by at most 21 %, giving about 79 to 121. Whole multiples of
        // the angle (3 and 5) bring the outline back to its start after a full turn.
        const float r = 100 * (1 + 0.14f * std::sin(3 * angle + a) + 0.07f * std::sin(5 * angle + b));
        inner.push_back(vertex(0.55f * r * std::cos(angle), 0.55f * r * std::sin(angle)));
        outer.push_back(vertex(r * std::cos(angle), r * std::sin(angle)));
    }
    for (int s = 0; s < kSpokes; s++) {
        // The last spoke joins the first: for s = 23, n is 0, so the existing vertices are shared
        // and no gap is left.
        const int n = (s + 1) % kSpokes;
        // Counter-clockwise as seen from above (+y): the ring runs from +x toward +z.
        AddTriangle(mesh, centre, inner[size_t(n)], inner[size_t(s)]);
        // This triangle and the next split the four-sided piece between the inner and outer
        // outline, with the same winding as the centre fan.
        AddTriangle(mesh, inner[size_t(s)], inner[size_t(n)], outer[size_t(n)]);
        AddTriangle(mesh, inner[size_t(s)], outer[size_t(n)], outer[size_t(s)]);
    }
    return mesh;
}

// A leaf blade: a flat ellipsoid along +x from the origin, tipped up by pitch.
Mesh MakeFrond(float length, float width, float pitch, float yaw)
{
    Mesh frond = MakeEllipsoid(length / 2, 1.2f, width / 2, 8, 4);
    // Puts one end of the blade on the origin, so that both turns pivot about its base. Pitch must
    // come before yaw: it lifts the tip toward +y while the blade still lies along x, and a
    // negative pitch makes it droop.
    TranslateMesh(frond, length / 2, 0, 0);
    RotateMeshZ(frond, pitch);
    RotateMeshY(frond, yaw);
    return frond;
}

ThreeDMF::Model MakePalmTree(int bark, int leaves)
{
    // A leaning trunk of tapered sections, a crown of drooping fronds and coconuts.
    Mesh trunk;
    // Foot of the next trunk section; after the loop it is the crown's position, about (12.7,
    // 94.8).
    float x = 0, y = 0;
    for (int i = 0; i < 6; i++) {
        // Each section ends with the radius the next one starts with: 7 to 6.4, then 6.4 to 5.8,
        // down to 3.4 at the top.
        const float r0 = 7 - 0.6f * float(i);
        Mesh section = MakeTaperedCylinder(r0, r0 - 0.6f, 17, 8);
        // A negative turn about z leans +y toward +x, so the section's top moves by 17 sin and 17
        // cos of the angle, just as x and y advance below. The extra -1 sinks each section into
        // the one beneath, which covers the wedge between differently tilted ends.
        RotateMeshZ(section, -0.05f * float(i));
        TranslateMesh(section, x, y, 0);
        AppendMesh(trunk, section);
        x += 17 * std::sin(0.05f * float(i));
        y += 17 * std::cos(0.05f * float(i)) - 1;
    }
    Mesh crown;
    for (int i = 0; i < 8; i++) {
        // Fronds stand 45 degrees apart, with the droop alternating between 0.35 and 0.45 radians.
        Mesh frond = MakeFrond(48, 12, -0.35f - 0.1f * float(i % 2), float(i) * 2 * kPi / 8);
        TranslateMesh(frond, x, y, 0);
        AppendMesh(crown, frond);
    }
    Mesh nuts;
    for (int i = 0; i < 3; i++) {
        Mesh nut = MakeEllipsoid(3.5f, 3.5f, 3.5f, 8, 6);
        // 2.1 radians is close to a third of a turn, so three nuts spread round the trunk just
        // below the crown.
        TranslateMesh(nut, x + 4 * std::cos(float(i) * 2.1f), y - 4, 4 * std::sin(float(i) * 2.1f));
        AppendMesh(nuts, nut);
    }
    return {{Textured(trunk, bark), Textured(crown, leaves), Painted(nuts, 0x604020)}};
}

ThreeDMF::Model MakeEgg(int texture)
{
    // 28 tall, 20 wide, centred on the origin; a slightly pointed top.
    Mesh egg = MakeEllipsoid(10, 14, 10, 14, 10);
    // Only the upper half is narrowed: the factor is 1 up to y = 0, 0.94 at y = 7, and nears 0.88
    // toward the top at y = 14.
    for (TQ3Point3D& p : egg.points) {
        const float narrowing = 1 - 0.12f * std::max(p.y, 0.0f) / 14;
        p.x *= narrowing;
        p.z *= narrowing;
    }
    // Moving the points leaves the ellipsoid's normals out of date, so they are computed again
    // from the new faces.
    SmoothNormals(egg);
    return {{Textured(egg, texture)}};
}

ThreeDMF::Model MakeRockFormation(int rock)
{
    // An arch: two legs and a flat-topped lintel that can be stood on; about 200 across
    // and 120 tall, few triangles because the game collides with each of them.
    Mesh legs;
    for (int side = -1; side <= 1; side += 2) {
        // The legs are 96 tall while the lintel spans y = 90 to 120, so their tops are buried 6
        // deep and no gap shows. Changing one height means checking the other.
        Mesh leg = MakeTaperedCylinder(34, 26, 96, 8);
        TranslateMesh(leg, float(side) * 68, 0, 0);
        AppendMesh(legs, leg);
    }
    Mesh lintel = MakeBox(200, 30, 84);
    TranslateMesh(lintel, 0, 105, 0);
    Mesh boulder = MakeNoisySphere(22, 0.2f, 808, 8, 5);
    TranslateMesh(boulder, 20, 14, 50);
    // The boulder's centre is only 14 above the ground with a radius near 22, so its underside is
    // pressed flat at y = 0.
    for (TQ3Point3D& p : boulder.points)
        p.y = std::max(p.y, 0.0f);
    return {{Textured(legs, rock), Textured(lintel, rock), Textured(boulder, rock)}};
}

ThreeDMF::Model MakeStump(int bark, int rings)
{
    Mesh sides = MakeTaperedCylinder(88, 78, 200, 16);
    // The caps come last in the mesh: texture the top one with rings by a separate mesh.
    Mesh top = MakeCylinder(78, 0.01f, 16);
    // The trunk's own cap lies at y = 200. The disc's upper face ends up 0.01 above it, so the two
    // surfaces don't coincide.
    TranslateMesh(top, 0, 200, 0);
    Mesh roots;
    for (int i = 0; i < 6; i++) {
        Mesh root = MakeEllipsoid(22, 22, 16, 8, 5);
        // Moved outward before the turn, so that the rotation about y spreads the roots round the
        // trunk. Each reaches x = 100, which is 12 beyond the trunk's base radius of 88.
        TranslateMesh(root, 78, 4, 0);
        RotateMeshY(root, float(i) * 2 * kPi / 6 + 0.3f);
        AppendMesh(roots, root);
    }
    // Roots must not reach below the base.
    for (TQ3Point3D& p : roots.points)
        p.y = std::max(p.y, 0.0f);
    return {{Textured(sides, bark), Textured(top, rings), Textured(roots, bark)}};
}

ThreeDMF::Model MakeEnclosure()
{
    constexpr int kPosts = 10;
    constexpr float kRadius = 24;
    Mesh posts, rails;
    for (int i = 0; i < kPosts; i++) {
        // For the last post a1 is a full turn, the direction of post 0, so the last rail closes
        // the ring.
        const float a0 = 2 * kPi * float(i) / kPosts, a1 = 2 * kPi * float(i + 1) / kPosts;
        Mesh post = MakeCylinder(1.4f, 30, 6);
        TranslateMesh(post, kRadius * std::cos(a0), 0, kRadius * std::sin(a0));
        AppendMesh(posts, post);
        // Straight distance between neighbouring posts, about 14.8 for ten posts at radius 24.
        const float chord = 2 * kRadius * std::sin(kPi / kPosts);
        for (float height : {12.0f, 24.0f}) {
            // The turn has a minus sign because a right-handed rotation about y takes +x toward
            // -z, while the post angles run from +x toward +z.
            Mesh rail = MakeBox(chord, 1.8f, 1.0f);
            // Rail along x, then turned to run from post i to post i + 1.
            RotateMeshY(rail, -(a0 + a1) / 2 - kPi / 2);
            // The middle of a chord lies nearer the centre than its ends: about 22.8 instead of
            // 24. Using kRadius here would push the rails outside the posts.
            const float mid = kRadius * std::cos(kPi / kPosts);
            TranslateMesh(rail, mid * std::cos((a0 + a1) / 2), height, mid * std::sin((a0 + a1) / 2));
            AppendMesh(rails, rail);
        }
    }
    return {{Painted(posts, 0x7A5430), Painted(rails, 0xA07848)}};
}

ThreeDMF::Model MakeCrystal(uint32_t rgb, uint32_t seed)
{
    Random random(seed);
    Mesh cluster;
    // The tip is joined to the shaft before any turn, so both lean as one piece. The tilt pivots
    // about the foot, then comes the heading, and the move to (x, z) is last so that it isn't
    // rotated too.
    auto prism = [&](float radius, float height, float tilt, float heading, float x, float z) {
        Mesh shaft = MakeCylinder(radius, height, 6);
        Mesh tip = MakeCone(radius, radius * 1.6f, 6);
        TranslateMesh(tip, 0, height, 0);
        AppendMesh(shaft, tip);
        RotateMeshZ(shaft, tilt);
        RotateMeshY(shaft, heading);
        TranslateMesh(shaft, x, 0, z);
        AppendMesh(cluster, shaft);
    };
    // The tip adds radius x 1.6 = 11.2, so the upright middle crystal is 46 tall in all.
    prism(7, 46 - 11.2f, 0, 0, 0, 0);
    for (int i = 0; i < 5; i++) {
        const float heading = float(i) * 2 * kPi / 5 + random.Range(-0.2f, 0.2f);
        // One draw per statement (height first, as GCC always did), so every compiler
        // writes the same crystal.
        const float height = random.Range(14, 22);
        const float radius = random.Range(4.5f, 6);
        // The tilt of -0.6 leans the prism toward +x, and the heading then turns +x to (cos, -sin)
        // in x and z. The minus sign on z therefore puts the foot on the side the prism leans to,
        // and the cluster opens outward.
        prism(radius, height, -0.6f, heading, 10 * std::cos(heading), -10 * std::sin(heading));
    }
    // Tilting dips the outer edge of each foot below the ground, by up to about 3.4 for a radius
    // of 6; those points are lifted to y = 0.
    for (TQ3Point3D& p : cluster.points)
        p.y = std::max(p.y, 0.0f);
    return {{Painted(cluster, rgb)}};
}

ThreeDMF::Model MakeNest(int twigs)
{
    // A flattened ring of twigs round a floor: under 200 triangles for the game's
    // per-triangle collision.
    Mesh rim = MakeTorus(30, 10, 14, 6);
    // Flattening comes before the lift: the tube's half-height becomes 7, and raising it by 7
    // makes the rim span y = 0 to 14. In the other order the lift would shrink as well.
    ScaleMesh(rim, 1, 0.7f, 1);
    TranslateMesh(rim, 0, 7, 0);
    for (TQ3Point3D& p : rim.points)
        p.y = std::max(p.y, 0.0f);
    // The rim's hole has a radius of about 20, so the floor at 31 reaches well under the rim and
    // leaves no opening.
    Mesh floor = MakeCylinder(31, 2.5f, 12);
    return {{Textured(rim, twigs), Textured(floor, twigs)}};
}

ThreeDMF::Model MakeFern(int leaves)
{
    Mesh fronds;
    // Three pitches (0.55, 0.8 and 1.05) repeat round the circle, so each one occurs three times,
    // 120 degrees apart.
    for (int i = 0; i < 9; i++)
        AppendMesh(fronds, MakeFrond(36, 9, 0.55f + 0.25f * float(i % 3), float(i) * 2 * kPi / 9));
    for (TQ3Point3D& p : fronds.points)
        p.y = std::max(p.y, 0.0f);
    return {{Textured(fronds, leaves)}};
}

ThreeDMF::Model MakeCycad(int bark, int leaves)
{
    Mesh trunk = MakeTaperedCylinder(15, 11, 30, 10);
    Mesh crown;
    for (int i = 0; i < 10; i++) {
        // The pitch alternates between 0.45 and 0.3, both positive, so these fronds rise from the
        // trunk's top at y = 30.
        Mesh frond = MakeFrond(40, 9, 0.45f - 0.15f * float(i % 2), float(i) * 2 * kPi / 10);
        TranslateMesh(frond, 0, 30, 0);
        AppendMesh(crown, frond);
    }
    return {{Textured(trunk, bark), Textured(crown, leaves)}};
}

ThreeDMF::Model MakeTallTree(int bark, int leaves)
{
    // The game scales it about four times: a trunk about 8 across becomes about 30.
    Mesh trunk = MakeTaperedCylinder(4, 2.6f, 44, 8);
    Mesh crown;
    for (int i = 0; i < 3; i++) {
        // The cones have radii 17, 13 and 9 and start at y = 30, 41 and 52. Each is 20 tall, so
        // neighbours overlap by 9, and the trunk's end at y = 44 is hidden inside the lowest one.
        Mesh layer = MakeCone(17 - 4 * float(i), 20, 10);
        TranslateMesh(layer, 0, 30 + 11 * float(i), 0);
        AppendMesh(crown, layer);
    }
    return {{Textured(trunk, bark), Textured(crown, leaves)}};
}

Mesh MakeBushBody(uint32_t seed)
{
    Random random(seed);
    Mesh body;
    for (int i = 0; i < 5; i++) {
        const float angle = float(i) * 2 * kPi / 5;
        const float r = random.Range(13, 18);
        // The blob's surface noise has its own seed, so it takes no draws from random, which
        // supplies only the radii.
        Mesh blob = MakeNoisySphere(r, 0.15f, seed + uint32_t(i), 10, 7);
        // The first blob stands in the middle and is raised by 10; the other four stand 13 out, at
        // 72 to 288 degrees.
        const float d = i == 0 ? 0 : 13;
        TranslateMesh(blob, d * std::cos(angle), r * 0.9f + (i == 0 ? 10 : 0), d * std::sin(angle));
        AppendMesh(body, blob);
    }
    // A blob's centre is at 0.9 of its radius, so its lowest part would sink below the ground:
    // with r = 15 by about 1.5, before noise.
    for (TQ3Point3D& p : body.points)
        p.y = std::max(p.y, 0.0f);
    return body;
}

ThreeDMF::Model MakeBush(int leaves)
{
    return {{Textured(MakeBushBody(161), leaves)}};
}

ThreeDMF::Model MakeFloweringShrub(int leaves)
{
    Mesh body = MakeBushBody(171);
    Random random(172);
    Mesh flowers;
    // Stops at 18 flowers or after 200 tries, so the loop ends even if few vertices qualify; the
    // shrub then simply has fewer flowers. The same vertex may be picked twice, and both picks
    // count.
    for (int tries = 0, placed = 0; tries < 200 && placed < 18; tries++) {
        // Flowers on the upper surface of the bush.
        const size_t v = random.Next() % body.points.size();
        const TQ3Point3D p = body.points[v];
        const TQ3Vector3D n = body.normals[v];
        // Skips vertices whose normal points sideways or down. A rejected try has still used a
        // draw.
        if (n.y < 0.2f)
            continue;
        Mesh flower = MakeEllipsoid(3.5f, 2.5f, 3.5f, 6, 4);
        // The offset by the normal lifts the flower's centre off the leaf surface.
        TranslateMesh(flower, p.x + n.x, p.y + n.y, p.z + n.z);
        AppendMesh(flowers, flower);
        placed++;
    }
    return {{Textured(body, leaves), Painted(flowers, 0xFF70C0)}};
}

ThreeDMF::Model MakeReeds()
{
    Random random(181);
    Mesh stems, heads;
    for (int i = 0; i < 12; i++) {
        // The draws for a reed come in a fixed order: angle, distance, height, then lean.
        const float angle = random.Range(0, 2 * kPi), d = random.Range(0, 14);
        const float height = random.Range(36, 56);
        Mesh stem = MakeCone(1.4f, height, 5);
        RotateMeshZ(stem, random.Range(-0.15f, 0.15f));
        TranslateMesh(stem, d * std::cos(angle), 0, d * std::sin(angle));
        AppendMesh(stems, stem);
        // Heads go on every second reed, six in all, and use no draws of their own.
        if (i % 2 == 0) {
            Mesh head = MakeEllipsoid(1.8f, 5, 1.8f, 6, 4);
            TranslateMesh(head, d * std::cos(angle), height * 0.7f, d * std::sin(angle));
            AppendMesh(heads, head);
        }
    }
    return {{Painted(stems, 0x60A040), Painted(heads, 0x704020)}};
}

ThreeDMF::Model MakeSteamVent()
{
    // A widening column of steam: the game draws it translucent and unlit.
    Mesh column = MakeTaperedCylinder(18, 50, 200, 16);
    Mesh puffs;
    for (int i = 0; i < 3; i++) {
        Mesh puff = MakeNoisySphere(30 + 6 * float(i), 0.2f, 221 + uint32_t(i), 10, 7);
        TranslateMesh(puff, 0, 60 + 50 * float(i), 0);
        // Scaling is about the origin, so after the move it also lowers the puffs: their centres
        // go from 60, 110 and 160 to 54, 99 and 144.
        ScaleMesh(puff, 1, 0.9f, 1);
        AppendMesh(puffs, puff);
    }
    return {{Painted(column, 0xE8F0F8), Painted(puffs, 0xFFFFFF)}};
}

ThreeDMF::Model MakeSinkingPlatform(int stone)
{
    Mesh slab = MakeBox(188, 192, 188);
    TranslateMesh(slab, 0, 2, 0);  // top at +98, bottom at -94
    return {{Textured(slab, stone)}};
}

ThreeDMF::Model MakeSporePod(int skin)
{
    Mesh stalk = MakeCylinder(4, 10, 8);
    Mesh bulb = MakeEllipsoid(20, 16, 20, 14, 10);
    // The bulb spans y = 8 to 40, so the stalk, which ends at y = 10, reaches 2 into it.
    TranslateMesh(bulb, 0, 24, 0);
    Mesh spikes;
    for (int i = 0; i < 6; i++) {
        Mesh spike = MakeCone(2.5f, 7, 5);
        // Tips the spike about 63 degrees from upright toward +x. Its foot then goes to x = 16,
        // inside the bulb, whose radius there is nearly 20, and its apex ends near x = 22. The
        // turn about y comes last to spread the six spikes.
        RotateMeshZ(spike, -1.1f);
        TranslateMesh(spike, 16, 26, 0);
        RotateMeshY(spike, float(i) * 2 * kPi / 6);
        AppendMesh(spikes, spike);
    }
    return {{Painted(stalk, 0x507030), Textured(bulb, skin), Painted(spikes, 0xF0E060)}};
}

ThreeDMF::Model MakePodShard()
{
    Mesh shard = MakeCone(2.5f, 5, 4);
    Mesh other = MakeCone(2.5f, 3, 4);
    // Turned upside down, the second cone shares its base circle with the first. The joined piece
    // spans y = -3 to 5, and the shift by -1 centres it at -4 to 4.
    RotateMeshX(other, kPi);
    AppendMesh(shard, other);
    TranslateMesh(shard, 0, -1, 0);
    return {{Painted(shard, 0x9040A0)}};
}

}  // namespace

ThreeDMF::ModelFile BuildLevelModels()
{
    ThreeDMF::ModelFile file;
    const int lava = AddTexture(file, MakeLavaTexture());
    const int water = AddTexture(file, MakeWaterTexture());
    const int bark = AddTexture(file, MakeBarkTexture(0x8A6038, 0x4A3018));
    const int palmBark = AddTexture(file, MakeStripesTexture(32, 0xB09060, 0x705030, 3));
    const int leaves = AddTexture(file, MakeSpotsTexture(64, 0x2E8A30, 0x60C040, 14, 201));
    const int rock = AddTexture(file, MakeGrainTexture(64, 0x8C8478, 0.3f, 202));
    const int stone = AddTexture(file, MakeGrainTexture(64, 0xA89C88, 0.18f, 203));
    const int rings = AddTexture(file, MakeRingsTexture());
    const int twigs = AddTexture(file, MakeStripesTexture(32, 0xA07840, 0x5A3C1C, 5));
    const int podSkin = AddTexture(file, MakeSpotsTexture(64, 0x8030A0, 0xF0D050, 10, 204));
    // Each species its colour and pattern: spots and stripes alternate.
    int eggs[5];
    for (int s = 0; s < 5; s++) {
        const TexelRGB c = UnpackRGB(kEggColors[s]);
        // Odd species get marks mixed toward white, drawn as stripes; even ones get marks mixed
        // toward a near-black brown, drawn as spots.
        const TexelRGB mark = s % 2 ? MixRGB(c, {1, 1, 1}, 0.7f) : MixRGB(c, {0.1f, 0.05f, 0}, 0.6f);
        // Packs the colour back into 0xRRGGBB, the form the texture makers take. Fractions are cut
        // off, so 0.5 becomes 127. Components must stay within 0..1, or a byte would spill into
        // its neighbour.
        const uint32_t markRGB = uint32_t(mark.r * 255) << 16 | uint32_t(mark.g * 255) << 8 | uint32_t(mark.b * 255);
        eggs[s] = AddTexture(file, s % 2 ? MakeStripesTexture(64, kEggColors[s], markRGB, 3)
                                         : MakeSpotsTexture(64, kEggColors[s], markRGB, 9, 210 + uint32_t(s)));
    }

    // A model's number is its place in this list, so an insertion in the middle renumbers
    // everything after it.
    auto& m = file.models;
    m.push_back(MakePalmTree(palmBark, leaves));                          // 0
    m.push_back({{Textured(MakePoolPatch(11), lava)}});                   // 1 lava pool
    m.push_back({{Textured(MakePoolPatch(12), water)}});                  // 2 water pool
    for (int s = 0; s < 5; s++)
        m.push_back(MakeEgg(eggs[s]));                                    // 3-7
    m.push_back(MakeRockFormation(rock));                                 // 8
    m.push_back({{Textured(MakeNoisySphere(30, 0.2f, 909, 12, 8), rock)}});  // 9 rock
    m.push_back(MakeStump(bark, rings));                                  // 10
    m.push_back(MakeEnclosure());                                         // 11
    // The seed varies the side prisms' headings, heights and radii; the middle prism is the same
    // in all three crystals.
    m.push_back(MakeCrystal(0xFF4060, 121));                              // 12
    m.push_back(MakeCrystal(0x40FF90, 131));                              // 13
    m.push_back(MakeCrystal(0x50A0FF, 141));                              // 14
    m.push_back(MakeNest(twigs));                                         // 15
    m.push_back(MakeFern(leaves));                                        // 16
    m.push_back(MakeCycad(bark, leaves));                                 // 17
    m.push_back(MakeTallTree(bark, leaves));                              // 18
    m.push_back(MakeBush(leaves));                                        // 19
    m.push_back(MakeFloweringShrub(leaves));                              // 20
    m.push_back(MakeReeds());                                             // 21
    m.push_back(MakeSteamVent());                                         // 22
    m.push_back(MakeSinkingPlatform(stone));                              // 23
    m.push_back(MakeSporePod(podSkin));                                   // 24
    m.push_back(MakePodShard());                                          // 25
    m.push_back({{Textured(MakeNoisySphere(30, 0.15f, 2626, 12, 8), lava)}});  // 26 lava blob
    return file;
}

}  // namespace Content
