// Model groups without textures (no GL needed), display-group objects and shadows.
#include "ObjectsTestSupport.h"

#include "frontend/Prefs.h"
#include "objects/ModelGroups.h"
#include "objects/Shadows.h"

namespace {

// Loads 3DMF files written by the tests into numbered model groups, then builds display objects
// and shadows from those groups. The base fixture adds the group manager to the object manager;
// the derived one also loads a group for shadows and switches the shadow preference on. Shadow
// tests move an owner in the same way as a move routine: GetObjectInfo, a change to gCoord, then
// UpdateObject, which also places the shadow.
class ModelGroups : public SceneTest::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Init3DMFManager();
    }
    void TearDown() override
    {
        // Nodes are deleted before the groups because their mesh lists point at meshes that the
        // groups own.
        ObjectsTest::TearDown();
        DeleteAll3DMFGroups();
        gShadowGLTextureName = 0;
    }

    SceneTest::ModelFolder folder;
};

TEST_F(ModelGroups, LoadsRadiusBoundsAndCounts)
{
    ThreeDMF::Mesh mesh;
    mesh.points = {{6, 8, 0}, {-1, 2, -3}, {0, -4, 1}};  // farthest point 10 from the origin
    mesh.triangles = {{0, 1, 2}};
    FSSpec spec = folder.Write("models.3dmf", SceneTest::ModelsOf(3, mesh));
    LoadGrouped3DMF(&spec, 4);

    EXPECT_EQ(gNumObjectsInGroupList[4], 3);
    EXPECT_FLOAT_EQ(gObjectGroupRadiusList[4][2], 10.0f);
    // Each side of the box is found on its own, so a corner can mix points: the minimum takes x =
    // -1 from the second point and y = -4 from the third.
    const TQ3BoundingBox& box = gObjectGroupBBoxList[4][1];
    EXPECT_EQ(box.isEmpty, 0);
    EXPECT_FLOAT_EQ(box.min.x, -1);
    EXPECT_FLOAT_EQ(box.min.y, -4);
    EXPECT_FLOAT_EQ(box.max.x, 6);
    EXPECT_FLOAT_EQ(box.max.z, 1);

    NewObjectDefinition def{};
    def.group = 4;
    def.type = 2;
    def.scale = 2.0f;
    def.coord = {1, 2, 3};
    ObjNode* node = MakeNewDisplayGroupObject(&def);
    EXPECT_EQ(node->Genre, 1);
    // The group's radius of 10 times the object's scale of 2.
    EXPECT_FLOAT_EQ(node->BoundingSphereRadius, 20.0f);
    ASSERT_EQ(node->NumMeshes, 1);
    // The node shares the group's mesh instead of copying it. The zero ownership flag below keeps
    // deletion of the node from freeing a mesh that the group still uses.
    EXPECT_EQ(node->MeshList[0], gObjectGroupList[4][2].meshes[0]);
    EXPECT_EQ(node->OwnsMeshMemory[0], 0);
    // Scale sits on the diagonal and translation in row 3, so [3][2] is the z coordinate 3.
    EXPECT_FLOAT_EQ(node->BaseTransformMatrix.value[0][0], 2.0f);
    EXPECT_FLOAT_EQ(node->BaseTransformMatrix.value[3][2], 3.0f);

    // Three models have types 0 to 2, so 3 is the first type out of range.
    def.type = 3;
    SceneTest::ExpectAssertion([&] { MakeNewDisplayGroupObject(&def); }, "type < gNumObjectsInGroupList[group]",
                               "MakeNewDisplayGroupObject", 218);

    // Loading again replaces the group's file.
    FSSpec other = folder.Write("one.3dmf", SceneTest::ModelsOf(1, mesh));
    // The node made above still points at meshes of group 4, so it has to go before the load
    // replaces them.
    DeleteAllObjects();
    LoadGrouped3DMF(&other, 4);
    EXPECT_EQ(gNumObjectsInGroupList[4], 1);
    // Type 1 existed in the first file only; its entry must be empty now and not keep stale mesh
    // pointers.
    EXPECT_EQ(gObjectGroupList[4][1].numMeshes, 0);
}

TEST_F(ModelGroups, RefusesTooManyModelsAndBadGroupNumbers)
{
    FSSpec spec = folder.Write("many.3dmf", SceneTest::ModelsOf(101, SceneTest::FlatSquare(1)));
    SceneTest::ExpectAssertion([&] { LoadGrouped3DMF(&spec, 0); }, "nObjects <= MAX_OBJECTS_IN_GROUP",
                               "LoadGrouped3DMF", 85);
    // The same oversized file is passed, but the group number assertion fires, so that check comes
    // before the model count.
    SceneTest::ExpectAssertion([&] { LoadGrouped3DMF(&spec, 25); }, "groupNum < MAX_3DMF_GROUPS", "LoadGrouped3DMF",
                               62);
}

TEST_F(ModelGroups, ZeroScaleDisplayObjectIsFatal)
{
    FSSpec spec = folder.Write("m.3dmf", SceneTest::ModelsOf(1, SceneTest::FlatSquare(1)));
    LoadGrouped3DMF(&spec, 0);
    ObjNode* node = MakeNode(1);
    // The zero is written after creation because MakeNewObject replaces a zero scale with a tiny
    // one. One zero component out of three is enough to be fatal.
    node->Scale = {1, 0, 1};
    TestSupport::ClearMessageBoxes();
    EXPECT_THROW(CreateBaseGroup(node), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().back().text, "CreateBaseGroup: A scale component == 0");
}

// Loads two flat squares into group 2, where shadows take their model from, and turns shadows on
// for the length of a test.
class Shadows : public ModelGroups {
protected:
    void SetUp() override
    {
        ModelGroups::SetUp();
        FSSpec spec = folder.Write("global.3dmf", SceneTest::ModelsOf(2, SceneTest::FlatSquare(10)));
        LoadGrouped3DMF(&spec, 2);
        gShadowGLTextureName = 77;  // never drawn here: any non-zero name will do
        // The preference is global and outlives the fixture, so TearDown puts the old value back.
        savedShadows = gGamePrefs.shadows;
        gGamePrefs.shadows = 1;
    }
    void TearDown() override
    {
        gGamePrefs.shadows = savedShadows;
        ModelGroups::TearDown();
    }

    // The x and z scales differ so that tests can tell the two axes apart.
    ObjNode* MakeOwnerWithShadow(TQ3Point3D where)
    {
        ObjNode* owner = MakeNode(10);
        owner->Coord = where;
        AttachShadowToObject(owner, 2.0f, 3.0f);
        return owner;
    }

    uint8_t savedShadows = 0;
};

TEST_F(Shadows, ShadowIsABlendedDisplayObjectDrawnFirstAmongTranslucents)
{
    ObjNode* owner = MakeOwnerWithShadow({5, 20, 7});
    ObjNode* shadow = owner->ShadowNode;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Slot, 3001);
    EXPECT_EQ(shadow->StatusBits, 0x48000u);
    EXPECT_EQ(shadow->RenderModifiers.sortPriority, 9999);
    // Before the first update the shadow sits 0.5 above the owner's own y of 20; the surface below
    // is only looked up when the owner is updated.
    EXPECT_FLOAT_EQ(shadow->Coord.y, 20.5f);
    EXPECT_EQ(shadow->MeshList[0]->texturingMode, kQ3TexturingMode_AlphaBlend);
    EXPECT_EQ(shadow->MeshList[0]->glTextureName, 77u);
    EXPECT_FLOAT_EQ(shadow->MeshList[0]->diffuseColor.r, 0.0f);

    // The shadow dies with its owner.
    DeleteObject(owner);
    EXPECT_TRUE(IsObjectDeleted(shadow));
}

TEST_F(Shadows, ShadowsOffGiveNone)
{
    // The preference is read when the shadow is attached, so it must be cleared before the owner
    // is made.
    gGamePrefs.shadows = 0;
    ObjNode* owner = MakeOwnerWithShadow({0, 0, 0});
    EXPECT_EQ(owner->ShadowNode, nullptr);
}

TEST_F(Shadows, ShadowShrinksWithHeightAboveTheGround)
{
    // The factor is 1 - (y - 3) / 400 and does not fall below 0.5. At y = 103 that gives 1 - 100 /
    // 400 = 0.75, at 1000 the lower limit holds, and at -97 the result is 1.25, as there is no
    // limit at 1.
    struct Case {
        float y;
        float factor;
    };
    // Outside the map the ground is at 0 and the shadow 3 above it.
    for (Case c : {Case{3, 1.0f}, Case{103, 0.75f}, Case{203, 0.5f}, Case{1000, 0.5f}, Case{-97, 1.25f}}) {
        ObjNode* owner = MakeOwnerWithShadow({0, 0, 0});
        GetObjectInfo(owner);
        gCoord.y = c.y;
        UpdateObject(owner);
        ObjNode* shadow = owner->ShadowNode;
        EXPECT_FLOAT_EQ(shadow->Coord.y, 3.0f);
        EXPECT_NEAR(shadow->Scale.x, 2.0f * c.factor, 1e-5) << c.y;
        EXPECT_NEAR(shadow->Scale.z, 3.0f * c.factor, 1e-5) << c.y;
    }
}

TEST_F(Shadows, ShadowLiesFlatOnAShadowCatchingBox)
{
    ObjNode* crate = MakeNode(5);
    crate->CType = 0x100;
    crate->Coord = {0, 0, 0};
    // The box top is at y = 50 and its footprint runs from -20 to 20 in both x and z.
    SetObjectCollisionBounds(crate, 50, 0, -20, 20, 20, -20);

    ObjNode* owner = MakeOwnerWithShadow({0, 0, 0});
    ObjNode* shadow = owner->ShadowNode;
    // A tilt is set first so that the check below proves the update levels the shadow.
    shadow->Rot.x = 0.3f;
    GetObjectInfo(owner);
    gCoord = {5, 150.5f, -5};
    UpdateObject(owner);
    EXPECT_FLOAT_EQ(shadow->Coord.y, 50.5f);
    EXPECT_FLOAT_EQ(shadow->Rot.x, 0.0f);
    // The height is 150.5 - 50.5 = 100, so the factor is 0.75 and the x scale 2.0 * 0.75 = 1.5.
    EXPECT_NEAR(shadow->Scale.x, 1.5f, 1e-5);  // 100 units above the box top
    // The transform is rebuilt at once on an object.
    EXPECT_NEAR(shadow->BaseTransformMatrix.value[3][1], 50.5f, 1e-4);
    EXPECT_NEAR(shadow->BaseTransformMatrix.value[0][0], 1.5f, 1e-5);

    // Beside the box the shadow falls to the ground.
    GetObjectInfo(owner);
    // x = 100 is well past the box's right side at 20, while the owner's height is unchanged.
    gCoord = {100, 150.5f, 0};
    UpdateObject(owner);
    EXPECT_FLOAT_EQ(shadow->Coord.y, 3.0f);
}

}  // namespace
