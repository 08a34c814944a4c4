// Models/Infobar_Models.3dmf: the pause menu's QUIT and RESUME signs and the compass needle.
#include "writers/ContentMesh.h"
#include "writers/ContentPack.h"

#include <numbers>

namespace Content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A word on a plate about 10 wide, facing +z (the pause menu shows it in camera space).
ThreeDMF::Model MakeSign(const char* word, float r, float g, float b)
{
    const float pixelW = 9.0f / (TextWidth(word, 1) + 1);
    Mesh text = MakeText(word, pixelW, 0.28f, 0.4f);
    TranslateMesh(text, 0, 0, 0.3f);
    PaintMesh(text, 1, 1, 1);
    Mesh plate = MakeBox(10, 3.6f, 0.3f);
    PaintMesh(plate, r, g, b);
    return {{plate, text}};
}

ThreeDMF::Model MakeCompassNeedle()
{
    // An arrow 3 long pointing along -z: a flat shaft and a cone head.
    Mesh shaft = MakeBox(0.3f, 0.15f, 1.8f);
    TranslateMesh(shaft, 0, 0, 0.6f);
    PaintMesh(shaft, 0.9f, 0.9f, 0.9f);
    Mesh head = MakeCone(0.5f, 1.2f, 8);
    RotateMeshX(head, -kPi / 2);  // apex from +y to -z
    ScaleMesh(head, 1, 0.4f, 1);
    TranslateMesh(head, 0, 0, -0.3f);
    PaintMesh(head, 1.0f, 0.2f, 0.15f);
    return {{shaft, head}};
}

}  // namespace

ThreeDMF::ModelFile BuildInfobarModels()
{
    ThreeDMF::ModelFile file;
    file.models.push_back(MakeSign("QUIT", 0.8f, 0.15f, 0.1f));
    file.models.push_back(MakeSign("RESUME", 0.1f, 0.55f, 0.2f));
    file.models.push_back(MakeCompassNeedle());
    return file;
}

}  // namespace Content
