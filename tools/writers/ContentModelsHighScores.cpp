// Models/HighScores.3dmf: the name-entry backdrop, the characters (extruded pixels of
// the built-in font), the name cursor and the spinning ornament.
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"
#include "writers/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace Content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Font capitals are 5 or 6 pixels wide and 9 rows tall: about 16 x 20 units.
constexpr float kPixelW = 3.0f;
constexpr float kPixelH = 20.0f / 9;
constexpr float kDepth = 4;
constexpr float kMaxWidth = 16;

// The font's zero carries a slash; seen from the camera's distance on the table its
// strokes run together and it reads as an 8. The 3D zero is the plain ring: between the
// top and bottom rows only the two outer pixels of each side are kept.
Mirel::Font::Glyph OpenZero()
{
    Mirel::Font::Glyph glyph = Mirel::Font::GetGlyph('0');
    int first = Mirel::Font::kGlyphBoxWidth, last = -1, top = Mirel::Font::kGlyphRows, bottom = -1;
    for (int r = 0; r < Mirel::Font::kGlyphRows; r++) {
        for (int c = 0; c < Mirel::Font::kGlyphBoxWidth; c++) {
            if (uint16_t(glyph.rows[r]) & (1u << c)) {
                first = std::min(first, c);
                last = std::max(last, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    const auto sides = uint16_t(3u << first | 3u << (last - 1));
    for (int r = top + 1; r < bottom; r++)
        glyph.rows[r] = int16_t(uint16_t(glyph.rows[r]) & sides);
    return glyph;
}

ThreeDMF::Model MakeCharacter(char c, int index)
{
    const Mirel::Font::Glyph glyph = c == '0' ? OpenZero() : Mirel::Font::GetGlyph(uint8_t(c));
    // Wide glyphs (M, W, #) get narrower pixels so no character exceeds 16 units and
    // neighbours 18 apart never touch.
    Mesh unit = MakeGlyph(glyph, 1, 1, 1);
    float inkWidth = 0;
    for (const TQ3Point3D& p : unit.points)
        inkWidth = std::max(inkWidth, 2 * std::fabs(p.x));
    const float pixelW = inkWidth > 0 ? std::min(kPixelW, kMaxWidth / inkWidth) : kPixelW;
    Mesh mesh = MakeGlyph(glyph, pixelW, kPixelH, kDepth);
    // A slow hue walk along the character set keeps the table lively.
    const float t = float(index % 12) / 12;
    PaintMesh(mesh, 1.0f, 0.65f + 0.3f * t, 0.2f + 0.5f * (1 - t));
    return {{mesh}};
}

ThreeDMF::Model MakeBackdrop(int panel)
{
    // Letters stand at x = -100 + 18 j for j = 0..10: the panel spans them with a margin.
    Mesh back = MakeBox(220, 60, 2);
    TranslateMesh(back, -10, 0, -6);
    back.textureIndex = panel;
    Mesh frame;
    for (int side = -1; side <= 1; side += 2) {
        Mesh bar = MakeBox(224, 4, 4);
        TranslateMesh(bar, -10, float(side) * 31, -5);
        AppendMesh(frame, bar);
        Mesh post = MakeBox(4, 66, 4);
        TranslateMesh(post, -10 + float(side) * 112, 0, -5);
        AppendMesh(frame, post);
    }
    PaintMesh(frame, 0.95f, 0.75f, 0.2f);
    return {{back, frame}};
}

ThreeDMF::Model MakeCursor()
{
    Mesh bar = MakeBox(16, 3, kDepth);
    TranslateMesh(bar, 0, -12, 0);
    PaintMesh(bar, 1, 1, 1);
    return {{bar}};
}

ThreeDMF::Model MakeOrnament(int gem)
{
    // A gold ring with spikes around a faceted gem; the gem (second mesh) is subdivided
    // twice by the screen, so it stays small: 13 x 10 grid = 154 points.
    Mesh ring = MakeTorus(12, 1.8f, 32, 8);
    RotateMeshX(ring, kPi / 2);
    for (int spike = 0; spike < 8; spike++) {
        Mesh cone = MakeCone(1.8f, 6, 6);
        TranslateMesh(cone, 0, 13, 0);
        RotateMeshZ(cone, float(spike) * 2 * kPi / 8);
        AppendMesh(ring, cone);
    }
    PaintMesh(ring, 1.0f, 0.8f, 0.2f);
    Mesh stone = MakeNoisySphere(7, 0.15f, 4545, 12, 9);
    stone.textureIndex = gem;
    return {{ring, stone}};
}

}  // namespace

ThreeDMF::ModelFile BuildHighScoreModels()
{
    ThreeDMF::ModelFile file;
    const int panel = AddTexture(file, MakeStripesTexture(64, 0x203060, 0x304888, 6));
    const int gem = AddTexture(file, MakeChromeTexture(32, 0xC050F0, 0x401060));
    file.models.push_back(MakeBackdrop(panel));
    constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.#?!-':";
    for (size_t i = 0; i < kCharacters.size(); i++)
        file.models.push_back(MakeCharacter(kCharacters[i], int(i)));
    file.models.push_back(MakeCursor());
    file.models.push_back(MakeOrnament(gem));
    return file;
}

}  // namespace Content
