// The title screen's landscape strip drawn by the renderer from the title camera: the
// three copies must fill the lower part of the view at every moment of their scroll, so
// that the sky (the clear colour) never shows past the strip's front edge.
#include "../terrain/TerrainTestSupport.h"
#include "writers/ContentPack.h"

#include "objects/ModelGroups.h"

#include <gtest/gtest.h>

namespace {

class ContentTitleStrip : public TerrainTest::SuperTileFixture {};

TEST_F(ContentTitleStrip, StripCoversTheLowerViewAtEveryScrollPosition)
{
    if (IsSkipped())
        return;
    TestSupport::TempDir dir;
    ThreeDMF::Save3DMF(Content::BuildTitleModels(), dir.Path() / "Title.3dmf");
    FSSpec spec = Mirel::Files::HostPathToFSSpec(dir.Path() / "Title.3dmf");
    LoadGrouped3DMF(&spec, 1);

    // The title screen's camera (its view definition), with a clear colour the strip never has.
    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    def.hither = 10;
    def.yon = 700;
    def.fov = 1.0f;
    def.cameraFrom = {110, 90, 190};
    def.cameraTo = {0, 0, 0};
    def.useFog = 0;
    def.keepBackdropAspectRatio = 0;
    QD3D_SetupWindow(&def, &view);
    gGameViewInfoPtr = view;
    view->aspectRatio = float(GLTest::kWindowWidth) / float(GLTest::kWindowHeight);
    CalcCameraMatrixInfo(view);

    // The copies stand 780 apart; the leftmost one's x runs from -780 down to -1560
    // before it jumps to the right end, so one step of 780 covers every moment.
    for (float scrolled = 0; scrolled < 780; scrolled += 65) {
        SCOPED_TRACE(scrolled);
        std::vector<ObjNode*> copies;
        for (int i = 0; i < 3; i++) {
            NewObjectDefinition& d = gNewObjectDefinition;
            d = {};
            d.group = 1;
            d.type = 2;
            d.coord = {-780.0f - scrolled + 780.0f * float(i), 0, -40};
            d.flags = STATUS_HELD;
            d.slot = 500;
            d.scale = 2.6f;
            copies.push_back(MakeNewDisplayGroupObject(&d));
        }
        DrawFrame([&] { DrawObjects(view); }, {1, 0, 1, 1});
        int sky = 0;
        // The lower 45 % of the window: ground only.
        for (int y = 0; y < GLTest::kWindowHeight * 45 / 100; y += 6)
            for (int x = 0; x < GLTest::kWindowWidth; x += 6) {
                const GLTest::RGB p = GLTest::ReadPixel(x, y);
                sky += p.r == 255 && p.g == 0 && p.b == 255;
            }
        EXPECT_EQ(sky, 0);
        for (ObjNode* node : copies)
            DeleteObject(node);
    }
    Free3DMFGroup(1);
}

}  // namespace
