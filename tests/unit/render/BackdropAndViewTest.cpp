// The backdrop mirrored from the screen port, the pane of QD3D_DrawScene in a
// 1280 x 720 window, view set-up and textures.
#include "GLTestSupport.h"

#include "app/MathUtils.h"
#include "objects/ModelGroups.h"
#include "objects/Shadows.h"
#include "toolbox/QuickDraw.h"
#include "writers/TGAWriter.h"

#include <cmath>

namespace {

using GLTest::GLTestBase;
using GLTest::ReadPixel;

// Draws the 2D port behind a 3D pane that covers the upper half of the window, so both can be told
// apart by reading pixels.
class Backdrop : public GLTestBase {
protected:
    void SetUp() override
    {
        GLTestBase::SetUp();
        // GTEST_SKIP in the base class returns from the base SetUp alone. Without this check the
        // code below would call OpenGL with no context.
        if (IsSkipped())
            return;
        // _FillRect draws into the current port, and the backdrop is taken from the cover window.
        SetPort(gCoverWindow);
        MakeView({0, 0, 240, 0});  // the 3D pane is the upper half
    }

    // What QD3D_DrawScene does before the callback, without the swap.
    void DrawBackdropFrame()
    {
        // The backdrop covers the window first and the pane is laid over it. Blue is the pane's
        // own clear colour, so a blue pixel belongs to the pane and another colour comes from the
        // port. Leaving out the swap keeps the picture in the buffer that ReadPixel reads.
        Render_StartFrame();
        Render_DrawBackdrop(false);
        QD3DPaneRect pane = QD3D_CalcPaneRect(view->paneClip, gWindowWidth, gWindowHeight, false);
        Render_SetViewportClearColor({0, 0, 1, 1});
        Render_SetViewport(pane.left, pane.bottom, pane.right, pane.top);
        Render_EndFrame();
    }
};

TEST_F(Backdrop, ShowsTheScreenPortAndUploadsOnlyTheDamagedRectangle)
{
    // Set-up clears the whole port, so the first frame uploads all of it.
    int64_t before = gBackdropTexelsUploaded;
    _FillRect(0, 240, 640, 480, 0xFF00FF00);  // lower half of the port green
    DrawBackdropFrame();
    EXPECT_EQ(gBackdropTexelsUploaded - before, 640 * 480);

    // Port row 479 is the bottom of the window; the upper half is the blue pane.
    EXPECT_EQ(ReadPixel(640, 5).g, 255);
    // ReadPixel counts y from the bottom of the window, so y = 5 lies in the green lower half and
    // y = 700 in the pane.
    EXPECT_EQ(ReadPixel(640, 5).r, 0);
    EXPECT_EQ(ReadPixel(640, 700).b, 255);

    // Nothing drawn: nothing uploaded.
    before = gBackdropTexelsUploaded;
    // The previous upload cleared the damage, so an unchanged port costs no texels.
    DrawBackdropFrame();
    EXPECT_EQ(gBackdropTexelsUploaded - before, 0);

    // A small rectangle: exactly its texels, and the picture shows it.
    _FillRect(100, 400, 110, 410, 0xFFFF0000);
    before = gBackdropTexelsUploaded;
    DrawBackdropFrame();
    EXPECT_EQ(gBackdropTexelsUploaded - before, 100);
    // Port pixel (105, 405) is the middle of the red square. The window is 2 times as wide and 1.5
    // times as high as the 640 x 480 port, and y is flipped: x = 210, y = (480 - 405) * 1.5 = 112.
    GLTest::RGB red = ReadPixel(105 * 2, int((480 - 405) * 1.5));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    // Window x = 300 is port column 150, well outside the square's columns 100 to 109.
    EXPECT_EQ(ReadPixel(300, int((480 - 405) * 1.5)).g, 255);  // beside it the green is intact
}

TEST_F(Backdrop, ClearBackdropFillsThePortAndDamagesAll)
{
    Render_ClearBackdrop(0xFF112233);
    // The last pixel of the port shows that the fill reaches the far corner.
    EXPECT_EQ(gCoverWindow->pixels.GetPixel(639, 479), 0xFF112233u);
    EXPECT_TRUE(gCoverWindow->damaged);
    int64_t before = gBackdropTexelsUploaded;
    DrawBackdropFrame();
    EXPECT_EQ(gBackdropTexelsUploaded - before, 640 * 480);
    GLTest::RGB c = ReadPixel(10, 10);
    EXPECT_EQ(c.r, 0x11);
    EXPECT_EQ(c.g, 0x22);
    EXPECT_EQ(c.b, 0x33);
    // Set-up has already allocated the backdrop texture, so a second allocation must be refused.
    SceneTest::ExpectAssertion([] { Render_AllocBackdrop(640, 480); }, "cover texture already allocated",
                               "Render_AllocBackdrop", 865);
}

// The play-area pane in a 1280 x 720 window.
const QD3DPaneClip kPlayAreaClip{9, 118, 110, 12};

// Pure arithmetic, so it needs no window. The clip values are insets from the top, left, bottom
// and right, in units of the 640 x 480 screen.
TEST(PaneRect, LetterboxedAndFilled)
{
    // Letterboxed, both axes scale by 1.5 and the 960 wide picture starts at x = 160. Left is 160
    // + 118 * 1.5 = 337, right 1120 - 12 * 1.5 = 1102, bottom 110 * 1.5 = 165 and top 720 - 9 *
    // 1.5 = 706.5.
    QD3DPaneRect p = QD3D_CalcPaneRect(kPlayAreaClip, 1280, 720, true);
    EXPECT_FLOAT_EQ(p.left, 337);
    EXPECT_FLOAT_EQ(p.right, 1102);
    EXPECT_FLOAT_EQ(p.bottom, 165);
    EXPECT_FLOAT_EQ(p.top, 706.5f);
    EXPECT_FLOAT_EQ(QD3D_CalcPaneAspectRatio(p), 765.0f / 541.5f);

    // Filling the window, x scales by 2 with no border: left is 118 * 2 = 236 and right 1280 - 12
    // * 2 = 1256. The vertical values stay as they were.
    p = QD3D_CalcPaneRect(kPlayAreaClip, 1280, 720, false);
    EXPECT_FLOAT_EQ(p.left, 236);
    EXPECT_FLOAT_EQ(p.right, 1256);
    EXPECT_FLOAT_EQ(p.bottom, 165);
    EXPECT_FLOAT_EQ(p.top, 706.5f);

    // A pane of height 0.5 or -1 gives the ratio 1, which keeps a huge or negative value out of
    // the projection.
    EXPECT_FLOAT_EQ(QD3D_CalcPaneAspectRatio({0, 100, 50, 50.5f}), 1.0f);
    EXPECT_FLOAT_EQ(QD3D_CalcPaneAspectRatio({0, 100, 50, 49}), 1.0f);
}

class DrawScene : public GLTestBase {};

TEST_F(DrawScene, PaneSetsViewportScissorAndAspectInBothAspectModes)
{
    struct Case {
        uint8_t forceFourThree;
        std::array<GLint, 4> rect;
        float aspect;
    };
    // The pane is 541.5 high. The OpenGL rectangles hold whole numbers and get 541, while the
    // aspect ratio keeps the half.
    for (Case c : {Case{1, {337, 165, 765, 541}, 765.0f / 541.5f}, Case{0, {236, 165, 1020, 541}, 1020.0f / 541.5f}}) {
        gGamePrefs.aspectRatio = c.forceFourThree;
        MakeView(kPlayAreaClip);
        GLint scissorAtCallback = 0;
        // The draw callback is a plain function pointer, so its lambda can't capture. A static
        // pointer, set again in each pass, carries the result out.
        static GLint* sScissor;
        sScissor = &scissorAtCallback;
        QD3D_DrawScene(view, [](QD3DViewInfo*) { *sScissor = glIsEnabled(GL_SCISSOR_TEST); });

        std::array<GLint, 4> viewport{}, scissor{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
        EXPECT_EQ(viewport, c.rect);
        EXPECT_EQ(scissor, c.rect);
        EXPECT_TRUE(scissorAtCallback);
        EXPECT_FLOAT_EQ(view->aspectRatio, c.aspect);
        EXPECT_EQ(gWindowWidth, 1280);
        // Disposing of the view also nulls the pointer, so the next pass can make a new one and
        // TearDown has nothing left to free.
        QD3D_DisposeWindowSetup(&view);
        EXPECT_EQ(view, nullptr);
    }
}

TEST_F(DrawScene, WholeWindowPaneLeavesScissorOff)
{
    MakeView();
    static GLint sScissor;
    QD3D_DrawScene(view, [](QD3DViewInfo*) { sScissor = glIsEnabled(GL_SCISSOR_TEST); });
    EXPECT_FALSE(sScissor);
    EXPECT_FLOAT_EQ(view->aspectRatio, 1280.0f / 720.0f);

    // Forced 4:3 without a pane: the 3D view fills the 960 x 720 box.
    gGamePrefs.aspectRatio = 1;
    // The box is 720 * 4 / 3 = 960 wide and centred, starting at (1280 - 960) / 2 = 160. It is
    // smaller than the window, so the scissor is needed even without a pane clip.
    QD3D_DrawScene(view, [](QD3DViewInfo*) { sScissor = glIsEnabled(GL_SCISSOR_TEST); });
    EXPECT_TRUE(sScissor);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{160, 0, 960, 720}));
}

TEST_F(DrawScene, LightsAndFogFollowTheDefinitionAndPreferences)
{
    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    // The default direction is stored normalised: components of size 1, 0.7 and 1 have length
    // sqrt(2.49), which makes x about 0.634.
    EXPECT_NEAR(def.fillDirection[0].x, 1.0f / std::sqrt(1 + 0.49f + 1), 1e-6);
    EXPECT_FLOAT_EQ(def.fov, 0.9f);
    // This light gets a colour and full brightness yet must stay off, because numFillLights
    // decides which lights are enabled.
    def.fillColor[2] = {1, 1, 1};
    def.fillBrightness[2] = 1;
    def.useFog = 1;
    // Fog needs both the definition and the preference; here the definition asks for it and the
    // preference refuses.
    gGamePrefs.fog = 0;
    QD3D_SetupWindow(&def, &view);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    // The first view must go before the same pointer receives the second one.
    QD3D_DisposeWindowSetup(&view);

    gGamePrefs.fog = 1;
    def.numFillLights = 2;
    def.fogStart = 0.5f;
    QD3D_SetupWindow(&def, &view);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLfloat fogStart = 0;
    glGetFloatv(GL_FOG_START, &fogStart);
    // fogStart is a fraction of the way from the near plane at 10 to the far plane at 3000, so 0.5
    // gives 1505.
    EXPECT_FLOAT_EQ(fogStart, 10 + (3000 - 10) * 0.5f);

    // The camera matrices: the view-to-world matrix inverts the world-to-view one.
    TQ3Point3D origin{0, 0, 0}, back;
    // The origin of view space is the camera itself, so taking it to world space must give the
    // default camera position, with y = 40 and z = 200.
    Q3Point3D_Transform(&origin, &gViewToWorldMatrix, &back);
    EXPECT_NEAR(back.y, 40, 1e-3);
    EXPECT_NEAR(back.z, 200, 1e-3);
}

TEST_F(DrawScene, TextureFilteringFollowsThePreference)
{
    MakeView();
    const uint32_t texel = 0xFFFFFFFF;
    for (uint8_t filtering : {0, 1}) {
        gGamePrefs.textureFiltering = filtering;
        // The filter is chosen while the texture loads, so the preference is set first. The new
        // texture stays bound, which lets the queries below read it.
        GLuint name = Render_LoadTexture(GL_RGBA, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, &texel,
                                         kRendererTextureFlags_ClampU);
        GLint minFilter = 0, wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(minFilter, filtering ? GL_LINEAR : GL_NEAREST);
        // The flag clamps U alone, so S is clamped while T still repeats.
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(wrapT, GL_REPEAT);
        Render_DeleteTexture(name);
    }
}

TEST_F(DrawScene, ModelTexturesAreUploadedAndUnsupportedOnesSkipped)
{
    MakeView();
    Init3DMFManager();
    SceneTest::ModelFolder folder;
    ThreeDMF::ModelFile file;
    ThreeDMF::Texture argb16;
    // Two pixels of 16 bits need the 4 bytes below. The second texture has the same size but 32
    // bits per pixel, hence 8 bytes.
    argb16.width = 2;
    argb16.height = 1;
    argb16.pixelType = 3;
    argb16.pixels = {0xFC, 0x00, 0x80, 0x1F};
    ThreeDMF::Texture rgb32 = argb16;
    rgb32.pixelType = 0;
    rgb32.pixels = std::vector<uint8_t>(8, 0x7F);
    file.textures = {argb16, rgb32};
    ThreeDMF::Mesh a = SceneTest::FlatSquare(1);
    a.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    a.textureIndex = 0;
    // Both meshes share their geometry and UVs and differ in the texture index alone, so a
    // difference after loading comes from the texture.
    ThreeDMF::Mesh b = a;
    b.textureIndex = 1;
    file.models.push_back(ThreeDMF::Model{{a, b}});
    FSSpec spec = folder.Write("textured.3dmf", file);

    TestSupport::ClearMessageBoxes();
    // The unsupported texture raises one message but does not stop the load: both meshes arrive,
    // the second with texture name 0.
    LoadGrouped3DMF(&spec, 3);
    ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSupport::MessageBoxes()[0].text, "3DMF texture: Unsupported kQ3PixelType");
    const TQ3MeshList& model = gObjectGroupList[3][0];
    ASSERT_EQ(model.numMeshes, 2);
    EXPECT_NE(model.meshes[0]->glTextureName, 0u);
    EXPECT_EQ(model.meshes[0]->texturingMode, kQ3TexturingMode_AlphaTest);
    EXPECT_TRUE(glIsTexture(model.meshes[0]->glTextureName));
    EXPECT_EQ(model.meshes[1]->glTextureName, 0u);
    EXPECT_EQ(gObjectGroupTextureNames[3][1], 0u);

    // Loading into the group again frees the old textures first.
    GLuint first = model.meshes[0]->glTextureName;
    LoadGrouped3DMF(&spec, 3);
    GLuint name = gObjectGroupList[3][0].meshes[0]->glTextureName;
    EXPECT_TRUE(glIsTexture(name));
    // OpenGL may give a freed name to the new texture. The old name can be tested as gone only
    // when the two differ.
    if (name != first) {
        EXPECT_FALSE(glIsTexture(first));
    }

    Free3DMFGroup(3);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(gObjectGroupFile[3], nullptr);
}

}  // namespace

namespace {

TEST_F(DrawScene, ShadowTextureIsWhiteWithTheImageBlueAsAlphaAndDiesWithTheView)
{
    MakeView();
    TestSupport::TempDir data;
    // Pixels A, R, G, B: the blue channel becomes the alpha.
    TGAWriter::WriteTGAFile(data / "Images" / "Shadow.tga", 2, 1, {255, 10, 20, 200, 255, 90, 80, 0}, {});
    // The shadow image is looked up through the global gDataSpec, so it points to the temporary
    // folder during this test and is put back at the end.
    FSSpec savedDataSpec = gDataSpec;
    gDataSpec = FSSpec{};
    gDataSpec.parID = Mirel::Files::GetHostVolume().GetDirectoryID(data.Path());

    MakeShadowTexture();
    GLuint name = gShadowGLTextureName;
    ASSERT_NE(name, 0u);
    MakeShadowTexture();  // once per view
    EXPECT_EQ(gShadowGLTextureName, name);

    Render_BindTexture(name);
    uint8_t texels[8] = {};
    // This format packs blue into the top byte and alpha into the lowest. On a little-endian
    // machine the bytes in memory are therefore A, R, G, B: alpha 200 then white, alpha 0 then
    // white.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, texels);
    EXPECT_EQ(std::vector<uint8_t>(texels, texels + 8), (std::vector<uint8_t>{200, 255, 255, 255, 0, 255, 255, 255}));

    QD3D_DisposeWindowSetup(&view);
    EXPECT_EQ(gShadowGLTextureName, 0u);
    EXPECT_FALSE(glIsTexture(name));
    gDataSpec = savedDataSpec;
}

}  // namespace

namespace {

TEST_F(DrawScene, GLErrorsAreFatalWithTheRoutineAndLine)
{
    MakeView();
    glEnable(0xFFFF);  // GL_INVALID_ENUM
    TestSupport::ClearMessageBoxes();
    // OpenGL just records the error until it is asked. The check fetches it, 0x500, and reports
    // the routine name and line passed in.
    EXPECT_THROW(Render_CheckGLError("DrawMeshList", 693), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().back().title, "Gorvalix: Fatal Alert");
    EXPECT_EQ(TestSupport::MessageBoxes().back().text, "OpenGL error 0x500\nin DrawMeshList:693");

    // The clean quit took the context down; later tests get a new one.
    if (!gGLContext) {
        gGLContext = SDL_GL_CreateContext(gSDLWindow);
        ASSERT_NE(gGLContext, nullptr);
        // A new context starts with OpenGL's default state, so the renderer's own state has to be
        // set up again before other tests draw.
        Render_InitState();
    }
}

}  // namespace
