// Models/Global_Models.3dmf: effects, weapons' shots, the portal ring, the shadow square
// and the seven power-ups. Shots point along -z (the direction the game fires them).
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"
#include "writers/ContentTextures.h"

#include <numbers>

namespace Content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Mesh Painted(Mesh mesh, uint32_t rgb)
{
    const TexelRGB c = UnpackRGB(rgb);
    PaintMesh(mesh, c.r, c.g, c.b);
    return mesh;
}

ThreeDMF::Model MakeJetFlame()
{
    // Base at the nozzle, apex 25 away pointing down and back (+z is behind the player).
    Mesh outer = MakeCone(5, 25, 10);
    Mesh inner = MakeCone(2.6f, 16, 8);
    TranslateMesh(inner, 0, 0.5f, 0);
    for (Mesh* m : {&outer, &inner})
        RotateMeshX(*m, 3 * kPi / 4);
    return {{Painted(outer, 0xFF8020), Painted(inner, 0xFFF080)}};
}

ThreeDMF::Model MakeShadowSquare()
{
    // The game puts the shadow texture on it; white lets the texture decide.
    return {{Painted(MakeQuadXZ(40, 40), 0xFFFFFF)}};
}

ThreeDMF::Model MakePuff(float radius, uint32_t rgb, uint32_t seed)
{
    return {{Painted(MakeNoisySphere(radius, 0.22f, seed, 10, 7), rgb)}};
}

// A capsule along -z: total length, radius.
Mesh MakeBolt(float length, float radius, uint32_t rgb)
{
    Mesh bolt = MakeEllipsoid(radius, radius, length / 2, 10, 8);
    return Painted(bolt, rgb);
}

ThreeDMF::Model MakeHeatSeeker()
{
    Mesh body = MakeCylinder(2, 17, 10);
    RotateMeshX(body, -kPi / 2);  // +y to -z: from z = 0 to z = -17
    TranslateMesh(body, 0, 0, 8.5f);
    Mesh nose = MakeCone(2, 8, 10);
    RotateMeshX(nose, -kPi / 2);
    TranslateMesh(nose, 0, 0, -8.5f);
    Mesh fins;
    for (int i = 0; i < 4; i++) {
        Mesh fin = MakeBox(0.5f, 4.5f, 5);
        TranslateMesh(fin, 0, 3.5f, 6);
        RotateMeshZ(fin, float(i) * kPi / 2 + kPi / 4);
        AppendMesh(fins, fin);
    }
    return {{Painted(body, 0xE0E0E8), Painted(nose, 0xE02020), Painted(fins, 0x303040)}};
}

ThreeDMF::Model MakeExplosion(int flameTexture)
{
    Mesh ball = MakeNoisySphere(10, 0.18f, 909, 14, 10);
    ball.textureIndex = flameTexture;
    PaintMesh(ball, 1, 1, 1);
    return {{ball}};
}

ThreeDMF::Model MakePortalRing()
{
    return {{Painted(MakeTorus(60, 5, 36, 8), 0xB060FF)}};
}

// The common part of every power-up: a disc base in the kind's colour with a white rim,
// 60 across and 8 tall, standing on y = 0. The icon stands above it up to y = 60.
Mesh MakePowerUpBase(uint32_t rgb)
{
    return Painted(MakeCylinder(30, 6, 20), rgb);
}

Mesh MakePowerUpRim()
{
    Mesh rim = MakeTorus(28, 2, 24, 6);
    TranslateMesh(rim, 0, 6, 0);
    return Painted(rim, 0xF8F8F8);
}

ThreeDMF::Model MakeHeatSeekerAmmo()
{
    // A missile standing on its fins, nose up.
    Mesh body = MakeCylinder(7, 34, 12);
    TranslateMesh(body, 0, 10, 0);
    Mesh nose = MakeCone(7, 16, 12);
    TranslateMesh(nose, 0, 44, 0);
    Mesh fins;
    for (int i = 0; i < 4; i++) {
        Mesh fin = MakeBox(2, 14, 12);
        TranslateMesh(fin, 0, 16, 10);
        RotateMeshY(fin, float(i) * kPi / 2);
        AppendMesh(fins, fin);
    }
    return {{MakePowerUpBase(0xFF8C10), MakePowerUpRim(), Painted(body, 0xF0F0F0), Painted(nose, 0xFF5010),
             Painted(fins, 0xFF8C10)}};
}

ThreeDMF::Model MakeBlasterAmmo()
{
    // One big red bolt standing upright in a ring.
    Mesh bolt = MakeEllipsoid(9, 23, 9, 12, 10);
    TranslateMesh(bolt, 0, 37, 0);
    Mesh halo = MakeTorus(16, 3, 20, 6);
    RotateMeshX(halo, kPi / 2);
    TranslateMesh(halo, 0, 37, 0);
    return {{MakePowerUpBase(0xD01818), MakePowerUpRim(), Painted(bolt, 0xFF3020), Painted(halo, 0xFFC0A0)}};
}

ThreeDMF::Model MakeTripleShotAmmo()
{
    // Three yellow bolts fanned out.
    Mesh bolts;
    for (int i = -1; i <= 1; i++) {
        Mesh bolt = MakeEllipsoid(5, 20, 5, 10, 8);
        RotateMeshZ(bolt, float(i) * 0.45f);
        TranslateMesh(bolt, float(i) * 12, 39, 0);
        AppendMesh(bolts, bolt);
    }
    return {{MakePowerUpBase(0xE0C000), MakePowerUpRim(), Painted(bolts, 0xFFF040)}};
}

ThreeDMF::Model MakeHealthPowerUp()
{
    // A white box with a red cross on every side.
    Mesh box = MakeBox(34, 46, 34);
    TranslateMesh(box, 0, 35, 0);
    Mesh cross;
    for (int side = 0; side < 4; side++) {
        Mesh bar = MakeBox(24, 7, 2);
        AppendMesh(bar, MakeBox(7, 24, 2));
        TranslateMesh(bar, 0, 35, 17.5f);
        RotateMeshY(bar, float(side) * kPi / 2);
        AppendMesh(cross, bar);
    }
    Mesh top = MakeBox(24, 2, 7);
    AppendMesh(top, MakeBox(7, 2, 24));
    TranslateMesh(top, 0, 58.5f, 0);
    AppendMesh(cross, top);
    return {{MakePowerUpBase(0xF0F0F0), Painted(box, 0xF8F8F8), Painted(cross, 0xE01010)}};
}

ThreeDMF::Model MakeShieldPowerUp()
{
    // A blue bubble with a band round it.
    Mesh bubble = MakeEllipsoid(22, 22, 22, 16, 12);
    TranslateMesh(bubble, 0, 38, 0);
    Mesh band = MakeTorus(22, 2.5f, 24, 6);
    TranslateMesh(band, 0, 38, 0);
    Mesh shine = MakeEllipsoid(6, 4, 3, 8, 6);
    TranslateMesh(shine, -9, 50, 16);
    return {{MakePowerUpBase(0x1840D0), MakePowerUpRim(), Painted(bubble, 0x3080FF), Painted(band, 0xC0E0FF),
             Painted(shine, 0xFFFFFF)}};
}

Mesh MakeBombBody(float radius)
{
    Mesh body = MakeEllipsoid(radius, radius, radius, 14, 10);
    return Painted(body, 0x282830);
}

Mesh MakeFuse(float radius)
{
    Mesh cap = MakeCylinder(radius * 0.35f, radius * 0.3f, 8);
    TranslateMesh(cap, 0, radius * 0.9f, 0);
    Mesh fuse = MakeCylinder(radius * 0.1f, radius * 0.6f, 6);
    RotateMeshZ(fuse, -0.5f);
    TranslateMesh(fuse, 0, radius * 1.15f, 0);
    AppendMesh(cap, fuse);
    return Painted(cap, 0xA08050);
}

Mesh MakeSpark(float radius)
{
    Mesh spark = MakeEllipsoid(radius * 0.22f, radius * 0.22f, radius * 0.22f, 6, 4);
    TranslateMesh(spark, radius * 0.3f, radius * 1.68f, 0);
    return Painted(spark, 0xFFE040);
}

ThreeDMF::Model MakeBombAmmo()
{
    Mesh body = MakeBombBody(18);
    TranslateMesh(body, 0, 26, 0);
    Mesh fuse = MakeFuse(18);
    TranslateMesh(fuse, 0, 26, 0);
    Mesh spark = MakeSpark(18);
    TranslateMesh(spark, 0, 26, 0);
    return {{MakePowerUpBase(0x702090), MakePowerUpRim(), body, fuse, spark}};
}

ThreeDMF::Model MakeSonicAmmo()
{
    // Three cyan rings standing one behind the other.
    Mesh rings;
    for (int i = 0; i < 3; i++) {
        const float r = 10 + 5 * float(i);
        Mesh ring = MakeTorus(r, 2.5f, 20, 6);
        RotateMeshX(ring, kPi / 2);
        TranslateMesh(ring, 0, 37.5f, -8 + 8 * float(i));
        AppendMesh(rings, ring);
    }
    return {{MakePowerUpBase(0x10A0A8), MakePowerUpRim(), Painted(rings, 0x40F0FF)}};
}

ThreeDMF::Model MakeBomb()
{
    return {{MakeBombBody(8), MakeFuse(8), MakeSpark(8)}};
}

}  // namespace

ThreeDMF::ModelFile BuildGlobalModels()
{
    ThreeDMF::ModelFile file;
    const int flame = AddTexture(file, MakeSpotsTexture(64, 0xFF9020, 0xFFF0A0, 14, 41));
    auto& m = file.models;
    m.push_back(MakeJetFlame());                              // 0
    m.push_back(MakeShadowSquare());                          // 1
    m.push_back(MakePuff(10, 0xD8C090, 21));                  // 2 dust
    m.push_back(MakePuff(10, 0x8A8A8A, 22));                  // 3 smoke
    m.push_back(MakePuff(8, 0x90F020, 23));                   // 4 venom
    {
        Mesh ring = MakeTorus(60, 6, 36, 8);                  // 5 sonic ring, x-y plane
        RotateMeshX(ring, kPi / 2);
        m.push_back({{Painted(ring, 0x30F0F0)}});
    }
    m.push_back({{MakeBolt(30, 3, 0xFF5020)}});               // 6 blaster bolt
    m.push_back(MakeHeatSeeker());                            // 7
    m.push_back(MakePuff(5, 0xD0D0D0, 24));                   // 8 trail puff
    m.push_back(MakeExplosion(flame));                        // 9
    m.push_back(MakePortalRing());                            // 10
    m.push_back(MakeHeatSeekerAmmo());                        // 11
    m.push_back(MakeBlasterAmmo());                           // 12
    m.push_back({{MakeBolt(30, 4, 0xFFE830)}});               // 13 triple-shot bolt
    m.push_back(MakeTripleShotAmmo());                        // 14
    m.push_back(MakeHealthPowerUp());                         // 15
    m.push_back(MakeShieldPowerUp());                         // 16
    m.push_back(MakeBombAmmo());                              // 17
    m.push_back(MakeSonicAmmo());                             // 18
    m.push_back({{Painted(MakeEllipsoid(25, 25, 25, 18, 12), 0xB0F0FF)}});  // 19 shield bubble
    m.push_back(MakeBomb());                                  // 20
    return file;
}

}  // namespace Content
