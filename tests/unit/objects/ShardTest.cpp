// Shards: how many a burst makes, the full table, lifetime, bounce and modes.
#include "ObjectsTestSupport.h"

#include "app/Random.h"
#include "render/MeshEffects.h"

namespace {

// n separate triangles high above the ground, with normals.
TQ3TriMeshData* MakeStrip(int n, float height = 5000)
{
    // Corners are not shared, so triangle t has x values 10t, 10t + 3 and 10t, and its centre is
    // easy to work out. Point indices are 16 bits wide, which limits n to 21845.
    TQ3TriMeshData* mesh = Q3TriMeshData_New(n, n * 3, kQ3TriMeshDataFeatureVertexNormals);
    for (int t = 0; t < n; t++) {
        float x = float(t) * 10;
        mesh->points[t * 3 + 0] = {x, height, 0};
        mesh->points[t * 3 + 1] = {x + 3, height, 0};
        mesh->points[t * 3 + 2] = {x, height + 3, 0};
        for (int k = 0; k < 3; k++)
            mesh->triangles[t].pointIndices[k] = uint16_t(t * 3 + k);
    }
    return mesh;
}

// Gives each test an empty shard table and a fixed random seed, on top of the object system of
// ObjectsTest.
class Shards : public SceneTest::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        QD3D_InitShards();
        SetMyRandomSeed(1234);
    }
    void TearDown() override
    {
        // The objects go first because their MeshList entries point to the meshes freed at the
        // end.
        ObjectsTest::TearDown();
        QD3D_DisposeShards();
        for (TQ3TriMeshData* mesh : meshes)
            Q3TriMeshData_Dispose(mesh);
    }

    // Builds an object with one strip mesh. Genre 1 explodes through the object's transform and
    // genre 0 with the mesh points as they are, which the skeleton test relies on.
    ObjNode* MakeExplodable(int triangles, uint8_t genre = 1)
    {
        ObjNode* node = MakeNode(1, 0, nullptr, genre);
        TQ3TriMeshData* mesh = MakeStrip(triangles);
        meshes.push_back(mesh);
        node->NumMeshes = 1;
        node->MeshList[0] = mesh;
        UpdateObjectTransforms(node);
        return node;
    }

    // Owns the meshes; the nodes hold plain pointers to them.
    std::vector<TQ3TriMeshData*> meshes;
};

TEST_F(Shards, TriangleStepSelectsEveryNthTriangle)
{
    ObjNode* node = MakeExplodable(10);
    QD3D_ExplodeGeometry(node, 100, 0, 3, 0.5f);
    EXPECT_EQ(Pool_Size(gShardPool), 4);  // triangles 0, 3, 6, 9
    // Their centres are the triangles' centres (constant 0.3333).
    int32_t last = gShardPool->usedList.tail;
    // New shards join the tail of the used list, so the tail is triangle 9, with corners at x =
    // 90, 93 and 90 and a centre near 91.
    EXPECT_NEAR(gShards[last].coord.x, (90 + 93 + 90) * 0.3333f, 1e-3);

    // Step 1 takes all 10 triangles, added to the 4 shards still alive.
    QD3D_ExplodeGeometry(node, 100, 0, 1, 0.5f);
    EXPECT_EQ(Pool_Size(gShardPool), 14);

    // A node already deleted makes none.
    DeleteObject(node);
    QD3D_ExplodeGeometry(node, 100, 0, 1, 0.5f);
    EXPECT_EQ(Pool_Size(gShardPool), 14);
}

TEST_F(Shards, FullTableStopsQuietly)
{
    // One triangle per slot fills the table exactly, so the second burst finds no free index and
    // must leave the count as it was.
    ObjNode* node = MakeExplodable(MAX_SHARDS);
    QD3D_ExplodeGeometry(node, 100, 0, 1, 0.5f);
    EXPECT_EQ(Pool_Size(gShardPool), MAX_SHARDS);
    QD3D_ExplodeGeometry(node, 100, 0, 1, 0.5f);
    EXPECT_EQ(Pool_Size(gShardPool), MAX_SHARDS);
}

TEST_F(Shards, DecayHalfPerSecondLivesTwoSeconds)
{
    ObjNode* node = MakeExplodable(1);
    // Force 0 and a start at height 5000 keep the shard off the ground: it falls about 930 units
    // in two seconds. Decay is then the only thing that can end it.
    QD3D_ExplodeGeometry(node, 0, 0, 1, 0.5f);
    gFramesPerSecondFrac = 0.01f;
    int frames = 0;
    // Losing 0.5 per second at 0.01 s a frame takes 200 frames; one frame either way allows for
    // rounding. The limit of 1000 ends the loop if the shard never dies.
    while (!Pool_IsEmpty(gShardPool) && frames < 1000) {
        QD3D_MoveShards();
        frames++;
    }
    EXPECT_GE(frames, 199);
    EXPECT_LE(frames, 201);
}

TEST_F(Shards, GroundRemovesOrBounces)
{
    ObjNode* node = MakeExplodable(2);
    // Decay 0 means that a shard can disappear only by hitting the ground.
    QD3D_ExplodeGeometry(node, 0, SHARD_MODE_BOUNCE, 1, 0.0f);
    int32_t first = Pool_First(gShardPool);
    int32_t second = Pool_Next(gShardPool, first);
    // At -300 per second, a frame of 0.001 s moves the shard down by about 0.3, from 0.1 to below
    // zero, so both shards hit the ground in this one step.
    gShards[first].coord = {0, 0.1f, 0};
    gShards[first].delta = {100, -300, 50};
    gShards[second].coord = {0, 0.1f, 0};
    gShards[second].delta = {0, -300, 0};
    gShards[second].mode = 0;

    gFramesPerSecondFrac = 0.001f;
    QD3D_MoveShards();
    EXPECT_EQ(Pool_Size(gShardPool), 1);  // the one without bounce is gone
    const Shard& s = gShards[first];
    EXPECT_FLOAT_EQ(s.coord.y, 0.0f);
    EXPECT_NEAR(s.delta.y, (300 + 1400 * 0.001f / 3) * 0.5f, 1e-3);  // reversed and halved
    // A bounce also takes a tenth of the sideways speed: 100 becomes 90 and 50 becomes 45.
    EXPECT_NEAR(s.delta.x, 90.0f, 1e-4);
    EXPECT_NEAR(s.delta.z, 45.0f, 1e-4);
}

TEST_F(Shards, UpthrustAndHeavyGravity)
{
    ObjNode* node = MakeExplodable(3);
    // The same seed before both bursts gives equal random parts, so the speeds differ by the
    // upthrust alone.
    SetMyRandomSeed(99);
    QD3D_ExplodeGeometry(node, 200, 0, 1, 0.5f);
    std::vector<float> plain;
    for (int32_t i = Pool_First(gShardPool); i >= 0; i = Pool_Next(gShardPool, i))
        plain.push_back(gShards[i].delta.y);

    // A new table removes the first burst and restarts the index order, so shard k of the second
    // burst pairs with plain[k].
    QD3D_DisposeShards();
    QD3D_InitShards();
    SetMyRandomSeed(99);
    QD3D_ExplodeGeometry(node, 200, SHARD_MODE_UPTHRUST, 1, 0.5f);
    size_t k = 0;
    for (int32_t i = Pool_First(gShardPool); i >= 0; i = Pool_Next(gShardPool, i), k++)
        EXPECT_NEAR(gShards[i].delta.y, plain[k] + 300.0f, 1e-3);

    // Heavy gravity pulls 700 per second squared instead of 466.7.
    int32_t i = Pool_First(gShardPool);
    // With both speeds at zero, one step of 0.1 s shows gravity alone: -70 for the heavy shard and
    // about -46.7 for the normal one.
    gShards[i].mode = SHARD_MODE_HEAVYGRAVITY;
    gShards[i].delta = {0, 0, 0};
    int32_t j = Pool_Next(gShardPool, i);
    gShards[j].delta = {0, 0, 0};
    gFramesPerSecondFrac = 0.1f;
    QD3D_MoveShards();
    EXPECT_NEAR(gShards[i].delta.y, -70.0f, 1e-3);
    EXPECT_NEAR(gShards[j].delta.y, -1400.0f * 0.1f / 3.0f, 1e-3);
}

TEST_F(Shards, SkeletonMeshesExplodeInPlaceDisplayObjectsThroughTheirTransform)
{
    ObjNode* skeleton = MakeExplodable(1, 0);
    skeleton->Coord = {1000, 0, 0};
    UpdateObjectTransforms(skeleton);
    QD3D_ExplodeGeometry(skeleton, 0, 0, 1, 0.5f);
    // The corners 0, 3 and 0 give a centre near 1; the object's position of 1000 is not added.
    EXPECT_NEAR(gShards[Pool_First(gShardPool)].coord.x, 3 * 0.3333f, 1e-3);

    ObjNode* model = MakeExplodable(1, 1);
    model->Coord = {1000, 0, 0};
    UpdateObjectTransforms(model);
    QD3D_ExplodeGeometry(model, 0, 0, 1, 0.5f);
    // Here the corners are 1000, 1003 and 1000 after the transform, so the centre is near 1001.
    EXPECT_NEAR(gShards[gShardPool->usedList.tail].coord.x, 3003 * 0.3333f, 1e-1);
    // Slot meshes are centred on the shard.
    const TQ3TriMeshData* slotMesh = gShards[gShardPool->usedList.tail].mesh;
    // Because the centre uses 0.3333 and not an exact third, the three offsets add up to about 0.3
    // here, which the tolerance of 0.5 covers.
    EXPECT_NEAR(slotMesh->points[0].x + slotMesh->points[1].x + slotMesh->points[2].x, 0.0f, 0.5f);
}

TEST_F(Shards, ColoursAndMissingNormalsAreFilledIn)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, kQ3TriMeshDataFeatureVertexColors);
    meshes.push_back(mesh);
    // The edges from corner 0 are (1, 0, 0) and (0, 1, 0); their cross product is +z, the face
    // normal expected below.
    mesh->points[0] = {0, 100, 0};
    mesh->points[1] = {1, 100, 0};
    mesh->points[2] = {0, 101, 0};
    for (uint16_t k = 0; k < 3; k++)
        mesh->triangles[0].pointIndices[k] = k;
    // Colouring just the last corner shows that colours are carried over corner by corner.
    mesh->vertexColors[2] = {0.25f, 0.5f, 0.75f, 1};
    ObjNode* node = MakeNode(1, 0, nullptr, 1);
    node->NumMeshes = 1;
    node->MeshList[0] = mesh;
    UpdateObjectTransforms(node);

    QD3D_ExplodeGeometry(node, 0, 0, 1, 0.5f);
    const TQ3TriMeshData* slotMesh = gShards[Pool_First(gShardPool)].mesh;
    EXPECT_TRUE(slotMesh->hasVertexColors);
    EXPECT_FLOAT_EQ(slotMesh->vertexColors[2].g, 0.5f);
    // Without source normals every corner gets the face normal (+z for this winding).
    EXPECT_NEAR(slotMesh->vertexNormals[0].z, 1.0f, 1e-5);
}

TEST_F(Shards, DrawSubmitsOneEntryPerShard)
{
    ObjNode* node = MakeExplodable(5);
    QD3D_ExplodeGeometry(node, 100, 0, 1, 0.5f);
    QD3D_MoveShards();
    Render_StartFrame();
    QD3D_DrawShards();
    EXPECT_EQ(gMeshQueueSize, 5);
    Render_StartFrame();
}

// A plain TEST, because the Shards fixture would already have made the table before the first call
// here.
TEST(ShardTable, InitTwiceAndDisposeWithoutTableAreAssertions)
{
    // A failed assertion ends in the clean quit, which saves the preferences and so needs the file
    // layer.
    SceneTest::EnsureFilesInitialized();
    QD3D_InitShards();
    SceneTest::ExpectAssertion([] { QD3D_InitShards(); }, "!gShardPool", "QD3D_InitShards", 125);
    // Succeeds because the refused second init left the first table in place.
    QD3D_DisposeShards();
    SceneTest::ExpectAssertion([] { QD3D_DisposeShards(); }, "gShardPool", "QD3D_DisposeShards", 143);
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 0);
    // The table check comes before the arguments are used, so the null second argument is never
    // reached, and the mesh is still the test's to dispose of.
    SceneTest::ExpectAssertion([&] { ExplodeTriMesh(mesh, nullptr); }, "gShardPool", "ExplodeTriMesh", 206);
    Q3TriMeshData_Dispose(mesh);
}

}  // namespace
