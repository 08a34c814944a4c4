// The draw pass: which nodes are frustum-tested, culled and submitted.
#include "ObjectsTestSupport.h"

#include "render/QD3DSupport.h"
#include "render/ViewInternal.h"

#include "app/MathUtils.h"

namespace {

// A camera at (0, 0, 100) looking down -z, with the planes computed without GL.
void SetCameraLookingDownMinusZ()
{
    QD3DViewInfo view{};
    view.hither = 10;
    view.yon = 1000;
    view.fov = 1.0f;
    view.aspectRatio = 1.0f;
    view.cameraFrom = {0, 0, 100};
    view.cameraTo = {0, 0, 0};
    view.cameraUp = {0, 1, 0};
    QD3D_CalcCameraMatrices(&view, &gWorldToViewMatrix, &gViewToFrustumMatrix);
    Q3Matrix4x4_Multiply(&gWorldToViewMatrix, &gViewToFrustumMatrix, &gWorldToFrustumMatrix);
    QD3D_UpdateFrustumPlanes();
}

// Gives each test a fresh object manager, the camera above, an empty mesh queue and one mesh
// shared by the nodes it makes. Tests place nodes, call DrawObjects and then read the
// STATUS_CULLED bits and the queue.
class Culling : public SceneTest::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        SetCameraLookingDownMinusZ();
        // One triangle with three points and no optional vertex arrays is enough, because these
        // tests look at queue entries and never at pixels.
        mesh = Q3TriMeshData_New(1, 3, 0);
        // Starting a frame empties the queue, so the sizes checked after DrawObjects count this
        // test's submissions alone.
        Render_StartFrame();
    }
    void TearDown() override
    {
        // The nodes go first because their MeshList still points at the mesh disposed on the next
        // line.
        ObjectsTest::TearDown();
        Q3TriMeshData_Dispose(mesh);
    }

    ObjNode* MakeVisualNode(TQ3Point3D where, uint8_t genre = 1)
    {
        ObjNode* node = MakeNode(1, 0, nullptr, genre);
        node->Coord = where;
        node->NumMeshes = 1;
        // The mesh is borrowed: many nodes may hold the same pointer, and TearDown disposes it
        // once.
        node->MeshList[0] = mesh;
        return node;
    }

    TQ3TriMeshData* mesh = nullptr;
};

TEST_F(Culling, FrustumTestUsesLeftRightNearAndFarOnly)
{
    // With the camera at z = 100, hither 10 and yon 1000, visible depths run from z = 90 down to z
    // = -900. So z = 200 is behind the camera and z = -2000 is too far. The radius of 500 used
    // below stretches the left sphere from x = -500 to x = 0, the middle of the view.
    TQ3Point3D centre{0, 0, 0}, behind{0, 0, 200}, farAway{0, 0, -2000}, left{-500, 0, 0}, above{0, 5000, 0};
    EXPECT_TRUE(IsSphereInFrustum_XZ(&centre, 1));
    EXPECT_FALSE(IsSphereInFrustum_XZ(&behind, 1));
    EXPECT_FALSE(IsSphereInFrustum_XZ(&farAway, 1));
    EXPECT_FALSE(IsSphereInFrustum_XZ(&left, 1));
    EXPECT_TRUE(IsSphereInFrustum_XZ(&left, 500));  // radius reaches into the view
    EXPECT_TRUE(IsSphereInFrustum_XZ(&above, 1));   // top and bottom are not tested
}

TEST_F(Culling, VisibleNodesAreSubmittedAndOthersMarkedCulled)
{
    ObjNode* inside = MakeVisualNode({0, 0, 0});
    ObjNode* outside = MakeVisualNode({-1000, 0, 0});
    ObjNode* hidden = MakeVisualNode({0, 0, 0});
    // Same place as the visible node, so its absence from the queue can only come from the hidden
    // bit.
    hidden->StatusBits |= STATUS_HIDDEN;

    DrawObjects(nullptr);
    EXPECT_FALSE(inside->StatusBits & STATUS_CULLED);
    EXPECT_TRUE(outside->StatusBits & STATUS_CULLED);
    ASSERT_EQ(gMeshQueueSize, 1);
    Render_SortMeshQueue();
    // Entries are compared by address: they refer to the node's own modifiers and matrix, so a
    // queued node must stay alive until the queue has been used.
    EXPECT_EQ(Render_GetSortedMeshQueueEntry(0)->mods, &inside->RenderModifiers);
    EXPECT_EQ(Render_GetSortedMeshQueueEntry(0)->transform, &inside->BaseTransformMatrix);
    EXPECT_EQ(inside->RenderModifiers.statusBits, inside->StatusBits);
}

TEST_F(Culling, GeometrylessNodesAreTestedOnlyWhenAsked)
{
    ObjNode* event = MakeNode(1);
    // Far out of view on purpose: the culled bit staying clear shows that this node was not
    // tested, not that it passed.
    event->Coord = {-1000, 0, 0};
    ObjNode* tested = MakeNode(1);
    tested->Coord = {-1000, 0, 0};
    tested->StatusBits |= STATUS_ALWAYS_CULL_TEST;

    DrawObjects(nullptr);
    EXPECT_FALSE(event->StatusBits & STATUS_CULLED);
    EXPECT_TRUE(tested->StatusBits & STATUS_CULLED);
    EXPECT_EQ(gMeshQueueSize, 0);  // genre 2 draws nothing

    // A skeleton object is tested even without meshes.
    ObjNode* skeleton = MakeNode(1, 0, nullptr, 0);
    skeleton->Coord = {-1000, 0, 0};
    DrawObjects(nullptr);
    EXPECT_TRUE(skeleton->StatusBits & STATUS_CULLED);
}

TEST_F(Culling, HeldNodesAreDrawnOutsideTheViewUnlessAlwaysTested)
{
    ObjNode* held = MakeVisualNode({-1000, 0, 0});
    // The culled bit is set beforehand so that the test proves the draw pass clears it for a held
    // node, rather than just leaving it alone.
    held->StatusBits |= STATUS_HELD | STATUS_CULLED;
    ObjNode* heldTested = MakeVisualNode({-1000, 0, 0});
    heldTested->StatusBits |= STATUS_HELD | STATUS_ALWAYS_CULL_TEST;

    DrawObjects(nullptr);
    EXPECT_FALSE(held->StatusBits & STATUS_CULLED);
    EXPECT_TRUE(heldTested->StatusBits & STATUS_CULLED);
    EXPECT_EQ(gMeshQueueSize, 1);
}

TEST_F(Culling, QueueSortsByPriorityThenDepth)
{
    // Distances from the camera are 50, 400 and 600. The farthest node still comes first because
    // its priority of -9999 is below the default 0; the other two share that default, so the
    // nearer one leads.
    ObjNode* nearNode = MakeVisualNode({0, 0, 50});
    ObjNode* farNode = MakeVisualNode({0, 0, -300});
    ObjNode* first = MakeVisualNode({0, 0, -500});
    first->RenderModifiers.sortPriority = -9999;

    DrawObjects(nullptr);
    Render_SortMeshQueue();
    ASSERT_EQ(gMeshQueueSize, 3);
    EXPECT_EQ(Render_GetSortedMeshQueueEntry(0)->mods, &first->RenderModifiers);
    EXPECT_EQ(Render_GetSortedMeshQueueEntry(1)->mods, &nearNode->RenderModifiers);
    EXPECT_EQ(Render_GetSortedMeshQueueEntry(2)->mods, &farNode->RenderModifiers);
}

}  // namespace

namespace {

TEST_F(Culling, QueueHoldsAtMost4096Entries)
{
    TQ3Point3D origin{0, 0, 0};
    // Fills the queue to exactly its limit; the next submission must assert, through the
    // single-mesh call and the list call alike.
    for (int i = 0; i < MESHQUEUE_MAX_SIZE; i++)
        Render_SubmitMesh(mesh, nullptr, nullptr, &origin);
    SceneTest::ExpectAssertion([&] { Render_SubmitMesh(mesh, nullptr, nullptr, &origin); },
                               "gMeshQueueSize < MESHQUEUE_MAX_SIZE", "Render_SubmitMesh", 522);
    SceneTest::ExpectAssertion([&] { Render_SubmitMeshList(1, &mesh, nullptr, nullptr, &origin); },
                               "gMeshQueueSize < MESHQUEUE_MAX_SIZE", "Render_SubmitMeshList", 502);
    // Empties the full queue, so that no entries for this mesh outlive its disposal in TearDown.
    Render_StartFrame();
}

}  // namespace
