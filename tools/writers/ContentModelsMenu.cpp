// Models/MenuInterface.3dmf: the four carousel items (an icon above a short word),
// the falling leaf and the environment-mapped centre piece.
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"
#include "writers/ContentTextures.h"

#include <numbers>

namespace Content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A carousel item: icon meshes centred near y = +14, the word below at y = -30, about
// 100 across in all, facing +z (the camera side).
ThreeDMF::Model MakeMenuItem(std::vector<Mesh> icon, const char* word, float pixelW)
{
    // The word becomes the last mesh of the model, after the icon's own. Callers pick pixelW so
    // that letters times pixelW stays near 13 (QUIT 4 x 3.4 = 13.6, SETTINGS 8 x 1.6 = 12.8),
    // which keeps short and long words about equally wide.
    Mesh text = MakeText(word, pixelW, 2.6f, 8);
    TranslateMesh(text, 0, -30, 0);
    PaintMesh(text, 1.0f, 0.95f, 0.6f);
    icon.push_back(text);
    return {icon};
}

ThreeDMF::Model MakeQuitItem()
{
    // An open door in its frame.
    Mesh frame = MakeBox(40, 4, 6);
    TranslateMesh(frame, 0, 40, 0);
    for (int side = -1; side <= 1; side += 2) {
        Mesh post = MakeBox(4, 52, 6);
        // Posts run from y = -10 to 42, overlapping the lintel's 38 to 42, and leave 32 units
        // between them for the 30-wide door.
        TranslateMesh(post, float(side) * 18, 16, 0);
        AppendMesh(frame, post);
    }
    PaintMesh(frame, 0.45f, 0.3f, 0.2f);
    Mesh door = MakeBox(30, 48, 3);
    // Moves the hinge edge to x = 0 before turning, because the rotation is about the origin; the
    // later shift to x = -15 puts the hinge back at the frame.
    TranslateMesh(door, 15, 0, 0);
    RotateMeshY(door, -0.7f);
    TranslateMesh(door, -15, 14, 0);
    Mesh knob = MakeEllipsoid(2, 2, 2, 8, 6);
    // Sits 25 units along the turned door: 0.76 and 0.64 are roughly cos and sin of 0.7, so a new
    // door angle needs new factors here.
    TranslateMesh(knob, -15 + 25 * 0.76f, 14, 25 * 0.64f + 2);
    AppendMesh(door, knob);
    PaintMesh(door, 0.9f, 0.2f, 0.15f);
    return MakeMenuItem({frame, door}, "QUIT", 3.4f);
}

ThreeDMF::Model MakeSettingsItem()
{
    // A cog facing the camera.
    Mesh cog = MakeCylinder(17, 8, 20);
    // Cylinders start at y = 0, so half the height is taken off to centre the cog on its axis.
    TranslateMesh(cog, 0, -4, 0);
    for (int tooth = 0; tooth < 10; tooth++) {
        Mesh t = MakeBox(7, 8, 8);
        // Each tooth spans radius 15 to 23, sinking 2 units into the 17-unit disc so no gap shows,
        // and is then turned in steps of 36 degrees.
        TranslateMesh(t, 0, 0, 19);
        RotateMeshY(t, float(tooth) * 2 * kPi / 10);
        AppendMesh(cog, t);
    }
    // Stands the flat cog upright while it is still at the origin; lifting it first would swing it
    // away from its place.
    RotateMeshX(cog, kPi / 2);
    TranslateMesh(cog, 0, 18, 0);
    PaintMesh(cog, 0.55f, 0.65f, 0.8f);
    Mesh hub = MakeCylinder(6, 12, 12);
    TranslateMesh(hub, 0, -6, 0);
    RotateMeshX(hub, kPi / 2);
    TranslateMesh(hub, 0, 18, 0);
    PaintMesh(hub, 0.95f, 0.75f, 0.2f);
    return MakeMenuItem({cog, hub}, "SETTINGS", 1.6f);
}

ThreeDMF::Model MakeHelpItem()
{
    Mesh mark = MakeGlyph('?', 5, 4.2f, 10);
    TranslateMesh(mark, 0, 18, 0);
    PaintMesh(mark, 0.3f, 0.85f, 0.4f);
    Mesh ring = MakeTorus(26, 2.5f, 24, 6);
    RotateMeshX(ring, kPi / 2);
    TranslateMesh(ring, 0, 18, -2);
    PaintMesh(ring, 0.2f, 0.6f, 1.0f);
    return MakeMenuItem({mark, ring}, "HELP", 3.4f);
}

ThreeDMF::Model MakeScoresItem()
{
    // A trophy: cup, handles, stem and base.
    Mesh cup = MakeCone(15, 26, 16);
    // Turns the cone mouth up with its tip below; after the lift it spans y = 14 to 40, and the
    // stem (2 to 14) meets the tip.
    RotateMeshZ(cup, kPi);
    TranslateMesh(cup, 0, 40, 0);
    Mesh rim = MakeTorus(14, 1.5f, 16, 6);
    TranslateMesh(rim, 0, 40, 0);
    AppendMesh(cup, rim);
    for (int side = -1; side <= 1; side += 2) {
        Mesh handle = MakeTorus(6, 1.5f, 12, 6);
        RotateMeshX(handle, kPi / 2);
        TranslateMesh(handle, float(side) * 14, 32, 0);
        AppendMesh(cup, handle);
    }
    Mesh stem = MakeCylinder(3, 12, 8);
    TranslateMesh(stem, 0, 2, 0);
    AppendMesh(cup, stem);
    Mesh base = MakeBox(24, 4, 12);
    TranslateMesh(base, 0, 0, 0);
    AppendMesh(cup, base);
    PaintMesh(cup, 1.0f, 0.8f, 0.15f);
    return MakeMenuItem({cup}, "SCORES", 2.2f);
}

ThreeDMF::Model MakeFallingLeaf()
{
    Mesh leaf = MakeEllipsoid(7.5f, 1, 3.5f, 10, 5);
    PaintMesh(leaf, 0.35f, 0.75f, 0.2f);
    Mesh stem = MakeBox(4, 0.8f, 0.8f);
    // The stem covers x = -11 to -7, overlapping the leaf's end at -7.5.
    TranslateMesh(stem, -9, 0, 0);
    PaintMesh(stem, 0.45f, 0.3f, 0.15f);
    return {{leaf, stem}};
}

ThreeDMF::Model MakeCentrePiece(int chrome)
{
    // A pedestal 60 across and 60 tall, centred on the origin.
    Mesh pedestal = MakeBox(60, 8, 60);
    // The parts stack without gaps: foot -30 to -22, column -22 to 22, top 22 to 30.
    TranslateMesh(pedestal, 0, -26, 0);
    Mesh column = MakeCylinder(16, 44, 16);
    TranslateMesh(column, 0, -22, 0);
    AppendMesh(pedestal, column);
    Mesh top = MakeBox(50, 8, 50);
    TranslateMesh(top, 0, 26, 0);
    AppendMesh(pedestal, top);
    pedestal.textureIndex = chrome;
    return {{pedestal}};
}

}  // namespace

ThreeDMF::ModelFile BuildMenuInterfaceModels()
{
    ThreeDMF::ModelFile file;
    // Added first because the centre piece stores the returned index, which is valid only within
    // this file's texture list.
    const int chrome = AddTexture(file, MakeChromeTexture(64, 0x8060E0, 0x302040));
    file.models.push_back(MakeQuitItem());
    file.models.push_back(MakeSettingsItem());
    file.models.push_back(MakeHelpItem());
    file.models.push_back(MakeScoresItem());
    file.models.push_back(MakeFallingLeaf());
    file.models.push_back(MakeCentrePiece(chrome));
    return file;
}

}  // namespace Content
