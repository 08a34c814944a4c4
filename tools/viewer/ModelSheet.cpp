// The model sheet: the file is loaded as model group 0 with the game's loader
// (textures uploaded), and each model goes through the mesh queue in its own cell.
#include "Sheets.h"

#include "Framing.h"
#include "Image.h"
#include "PngWriter.h"
#include "Session.h"

#include "app/Shell.h"
#include "objects/ModelGroups.h"
#include "render/Renderer.h"
#include "toolbox/Files.h"

#include <stdexcept>
#include <string>

namespace Viewer {
namespace {

constexpr int kGroup = 0;
constexpr int kGap = 4;
constexpr TQ3ColorRGBA kGapColor = {0.30f, 0.31f, 0.33f, 1};
constexpr TQ3ColorRGBA kCellColor = {0.58f, 0.60f, 0.63f, 1};
// Front view (models face +z, toward the game's default camera), a little from the
// right and above.
constexpr TQ3Vector3D kFromDirection = {0.45f, 0.35f, 1.0f};

}  // namespace

void DrawModelSheet(const std::filesystem::path& modelFile, const std::filesystem::path& outFile)
{
    const FSSpec spec = Mirel::Files::HostPathToFSSpec(modelFile);
    LoadGrouped3DMF(&spec, kGroup);
    const int count = gNumObjectsInGroupList[kGroup];

    Lighting lighting;
    LightsForCamera(kFromDirection, &lighting.key, &lighting.fill);
    QD3DViewInfo* view = MakeView(lighting, kCellColor);

    ClearAll(kGapColor);
    const std::vector<Cell> cells = LayoutGrid(count, gWindowWidth, gWindowHeight, kGap);
    for (int i = 0; i < count; i++) {
        const TQ3MeshList& model = gObjectGroupList[kGroup][i];
        const Framing framing = FrameBox(view, cells[size_t(i)], gObjectGroupBBoxList[kGroup][i], kFromDirection);
        // Drawn plainly: environment mapping and the game's per-object status bits
        // are left out, so every model shows its own colours and textures.
        RenderModifiers mods = kDefaultRenderMods;
        DrawCell(view, cells[size_t(i)], framing, [&] {
            Render_SubmitMeshList(model.numMeshes, model.meshes, nullptr, &mods, &framing.centre);
        });
    }

    Image image = ReadBackBuffer(gWindowWidth, gWindowHeight);
    for (int i = 0; i < count; i++) {
        const Cell& cell = cells[size_t(i)];
        DrawCaption(image, cell.left + 4, gWindowHeight - (cell.bottom + cell.height) + 4, std::to_string(i));
    }
    if (!WritePng(outFile, image.width, image.height, image.rgb))
        throw std::runtime_error("cannot write " + outFile.string());
    Free3DMFGroup(kGroup);
}

}  // namespace Viewer
