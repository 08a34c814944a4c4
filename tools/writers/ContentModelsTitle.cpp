// Models/Title.3dmf: the title emblem, the intro emblem and the scrolling landscape strip.
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Content {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kStripLength = 300;  // the strip tiles every 300 units in x
constexpr float kStripDepth = 150;
// The front edge lies well forward of the strip's origin: the title camera looks down
// past the front edge of a centred strip, so the near ground reaches past the camera
// and the sky never shows under it whatever the scroll.
constexpr float kStripFront = 100;

// Ground height of the strip: low in front (+z), hills toward the back, periodic in x
// so that neighbouring copies join without a step.
float StripHeight(float x, float z)
{
    // 0 at the front .. 1 at the back; the near 30 % stays low and nearly flat.
    const float back = std::max(0.0f, ((kStripFront - z) / kStripDepth - 0.3f) / 0.7f);
    const float phase = kTwoPi * x / kStripLength;
    const float hills = 22 + 14 * std::sin(2 * phase + 1.0f) + 9 * std::sin(3 * phase + 2.5f * back) +
                        4 * std::sin(7 * phase + 0.3f);
    return 3 + back * back * hills + 1.5f * std::sin(5 * phase + z * 0.08f);
}

ThreeDMF::Model MakeTitleEmblem(int chrome, int trim)
{
    Mesh letters = MakeText("GORVALIX", 2.0f, 2.6f, 9);
    letters.textureIndex = chrome;
    Mesh bar = MakeBox(124, 4, 6);
    TranslateMesh(bar, 0, -16, -1);
    AppendMesh(bar, [] {
        Mesh top = MakeBox(124, 4, 6);
        TranslateMesh(top, 0, 16, -1);
        return top;
    }());
    bar.textureIndex = trim;
    return {{letters, bar}};
}

ThreeDMF::Model MakeIntroEmblem(int chrome, int trim)
{
    Mesh egg = MakeEllipsoid(22, 30, 22, 20, 14);
    egg.textureIndex = chrome;
    Mesh wings;
    for (int side = -1; side <= 1; side += 2) {
        for (int feather = 0; feather < 3; feather++) {
            Mesh wing = MakeEllipsoid(30 - 5 * float(feather), 4, 11, 12, 6);
            RotateMeshZ(wing, float(side) * (0.25f + 0.22f * float(feather)));
            TranslateMesh(wing, float(side) * (47 - 2 * float(feather)), 6 - 9 * float(feather), -4);
            AppendMesh(wings, wing);
        }
    }
    wings.textureIndex = chrome;
    Mesh band = MakeTorus(23, 3, 24, 8);
    band.textureIndex = trim;
    return {{egg, wings, band}};
}

ThreeDMF::Model MakeLandscapeStrip(int grass, int bark, int leaves, int rock)
{
    // The ground: a 31 x 16 point grid (496 points, well under the 4000 allowed before
    // the title screen subdivides it twice).
    constexpr int kColumns = 30, kRows = 15;
    Mesh ground;
    for (int r = 0; r <= kRows; r++) {
        for (int c = 0; c <= kColumns; c++) {
            const float x = -kStripLength / 2 + kStripLength * float(c) / kColumns;
            const float z = kStripFront - kStripDepth + kStripDepth * float(r) / kRows;
            const float e = 0.5f;
            const float dx = (StripHeight(x + e, z) - StripHeight(x - e, z)) / (2 * e);
            const float dz = (StripHeight(x, z + e) - StripHeight(x, z - e)) / (2 * e);
            const float length = std::sqrt(dx * dx + 1 + dz * dz);
            AddVertex(ground, {x, StripHeight(x, z), z}, {-dx / length, 1 / length, -dz / length},
                      {float(c) / kColumns, 1 - float(r) / kRows});
        }
    }
    for (int r = 0; r < kRows; r++) {
        for (int c = 0; c < kColumns; c++) {
            const auto a = uint16_t(r * (kColumns + 1) + c);
            const auto b = uint16_t(a + kColumns + 1);
            // Counter-clockwise seen from above.
            AddTriangle(ground, a, b, uint16_t(b + 1));
            AddTriangle(ground, a, uint16_t(b + 1), uint16_t(a + 1));
        }
    }
    ground.textureIndex = grass;

    Random random(0x5EED7171);
    Mesh trunks, crowns, rocks;
    for (int i = 0; i < 9; i++) {
        const float x = -135 + 270 * (float(i) + random.Range(0.1f, 0.9f)) / 9;
        const float z = random.Range(-60, 20) + (kStripFront - kStripDepth / 2);
        const float y = StripHeight(x, z) - 1;
        const float height = random.Range(14, 24);
        Mesh trunk = MakeCylinder(2, height, 6);
        TranslateMesh(trunk, x, y, z);
        AppendMesh(trunks, trunk);
        Mesh crown = i % 3 == 0 ? MakeEllipsoid(9, 11, 9, 8, 6) : MakeCone(9, 22, 8);
        TranslateMesh(crown, x, y + height - (i % 3 == 0 ? 0 : 6), z);
        AppendMesh(crowns, crown);
    }
    for (int i = 0; i < 7; i++) {
        const float x = -140 + 280 * (float(i) + random.Range(0.2f, 0.8f)) / 7;
        const float z = random.Range(-40, 60) + (kStripFront - kStripDepth / 2);
        Mesh boulder = MakeNoisySphere(random.Range(4, 8), 0.25f, 100 + uint32_t(i), 8, 6);
        ScaleMesh(boulder, 1.2f, 0.8f, 1);
        TranslateMesh(boulder, x, StripHeight(x, z), z);
        AppendMesh(rocks, boulder);
    }
    trunks.textureIndex = bark;
    crowns.textureIndex = leaves;
    rocks.textureIndex = rock;
    return {{ground, trunks, crowns, rocks}};
}

}  // namespace

ThreeDMF::ModelFile BuildTitleModels()
{
    ThreeDMF::ModelFile file;
    const int chrome = AddTexture(file, MakeChromeTexture(64, 0x5080F0, 0x403020));
    const int trim = AddTexture(file, MakeStripesTexture(64, 0xF0C020, 0xB04010, 4));
    const int grass = AddTexture(file, MakeGrainTexture(128, 0x50A040, 0.25f, 11));
    const int bark = AddTexture(file, MakeStripesTexture(32, 0x705030, 0x503820, 3));
    const int leaves = AddTexture(file, MakeSpotsTexture(64, 0x308830, 0x60C040, 12, 12));
    const int rock = AddTexture(file, MakeGrainTexture(64, 0x908880, 0.3f, 13));
    file.models.push_back(MakeTitleEmblem(chrome, trim));
    file.models.push_back(MakeIntroEmblem(chrome, trim));
    file.models.push_back(MakeLandscapeStrip(grass, bark, leaves, rock));
    return file;
}

}  // namespace Content
