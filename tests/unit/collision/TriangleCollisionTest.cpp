// Per-triangle obstacles built from a model written with the 3DMF writer: standing
// on a ramp, walking into a steep wall, point queries through the ramp, and the
// build limits and memory of the triangle data.
#include "CollisionTestSupport.h"

#include "objects/ModelGroups.h"
#include "objects/ObjectServices.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3Mesh.h"

#include <cmath>

namespace {

using CollisionTest::CollisionFixture;

constexpr float kAt = 500.0f;  // the obstacles stand at x = 500

// Model 0: a ramp rising from y = 0 at z = 0 to y = 100 at z = 200 over x -100..100
// (height z / 2), and a steep wall rising from y = 0 at x = 150 to y = 200 at x = 160
// (height 20 (x - 150)) over z 0..200. Model 1: floors at y = 0 and y = 100.
ThreeDMF::ModelFile ObstacleModels()
{
    ThreeDMF::Mesh ramp;
    ramp.points = {{-100, 0, 0}, {100, 0, 0}, {100, 100, 200}, {-100, 100, 200}};
    ramp.triangles = {{0, 2, 1}, {0, 3, 2}};
    ThreeDMF::Mesh wall;
    wall.points = {{150, 0, 0}, {150, 0, 200}, {160, 200, 200}, {160, 200, 0}};
    wall.triangles = {{0, 1, 2}, {0, 2, 3}};

    ThreeDMF::Mesh lower = SceneTest::FlatSquare(100);
    ThreeDMF::Mesh upper = lower;
    for (TQ3Point3D& p : upper.points)
        p.y = 100;

    ThreeDMF::ModelFile file;
    file.models.push_back(ThreeDMF::Model{{ramp, wall}});
    file.models.push_back(ThreeDMF::Model{{lower, upper}});
    return file;
}

class TriangleObstacles : public CollisionFixture {
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        Init3DMFManager();
        FSSpec spec = folder.Write("obstacles.3dmf", ObstacleModels());
        LoadGrouped3DMF(&spec, 0);
    }
    void TearDown() override
    {
        CollisionFixture::TearDown();
        DeleteAll3DMFGroups();
    }

    // A solid obstacle with triangle collision and no box, as the game's nests.
    static ObjNode* MakeObstacle(uint8_t model, int16_t slot = 50)
    {
        NewObjectDefinition def{};
        def.group = 0;
        def.type = model;
        def.coord = {kAt, 0, 0};
        def.slot = slot;
        def.scale = 1.0f;
        ObjNode* node = MakeNewDisplayGroupObject(&def);
        node->CType = CTYPE_SOLID;
        node->CBits = SIDE_BITS_ALL;
        AllocateCollisionTriangleMemory(node);
        return node;
    }

    // 20 x 40 box whose bottom is 10 below the node's position.
    static ObjNode* MakeWalker(TQ3Point3D at)
    {
        return MakeBoxNode(0, at, {10, 10, -10, 30}, CTYPE_PLAYER, SIDE_BITS_ALL);
    }

    SceneTest::ModelFolder folder;
};

TEST_F(TriangleObstacles, BuildsWorldTrianglesWithPlanesAndAnEnlargedBox)
{
    ObjNode* obstacle = MakeObstacle(0);
    const CollisionTriangles* info = obstacle->CollisionTriangles;
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->numTriangles, 4);

    EXPECT_FLOAT_EQ(info->bBox.min.x, kAt - 100 - 50);
    EXPECT_FLOAT_EQ(info->bBox.min.y, -50);
    EXPECT_FLOAT_EQ(info->bBox.min.z, -50);
    EXPECT_FLOAT_EQ(info->bBox.max.x, kAt + 160 + 50);
    EXPECT_FLOAT_EQ(info->bBox.max.y, 250);
    EXPECT_FLOAT_EQ(info->bBox.max.z, 250);

    // Vertices in world space, in the order of the triangle's indices.
    const CollisionTriangle& ramp = info->triangles[0];
    EXPECT_FLOAT_EQ(ramp.verts[0].x, kAt - 100);
    EXPECT_FLOAT_EQ(ramp.verts[1].y, 100);
    EXPECT_FLOAT_EQ(ramp.verts[2].x, kAt + 100);
    // Upward unit normal (0, 2, -1) / sqrt 5; every vertex lies on the plane.
    EXPECT_NEAR(ramp.plane.normal.x, 0.0f, 1e-6);
    EXPECT_NEAR(ramp.plane.normal.y, 2.0f / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(ramp.plane.normal.z, -1.0f / std::sqrt(5.0f), 1e-6);
    for (const CollisionTriangle& tri : {info->triangles[0], info->triangles[3]}) {
        for (const TQ3Point3D& v : tri.verts) {
            const TQ3Vector3D& n = tri.plane.normal;
            EXPECT_NEAR(n.x * v.x + n.y * v.y + n.z * v.z, tri.plane.constant, 0.01f);
        }
    }
}

TEST_F(TriangleObstacles, MoverLandsOnTheRampAndWalksUpIt)
{
    ObjNode* obstacle = MakeObstacle(0);
    ObjNode* walker = MakeWalker({kAt, 70, 100});  // bottom 60, ramp at 50

    EXPECT_EQ(MoveAndCollide(walker, {kAt, 55, 100}, CTYPE_SOLID), SIDE_BITS_BOTTOM);
    ASSERT_EQ(gNumCollisions, 1);
    EXPECT_EQ(gCollisionList[0].type, COLLISION_TYPE_TRIANGLE);
    EXPECT_EQ(gCollisionList[0].objectPtr, obstacle);
    EXPECT_FLOAT_EQ(gCollisionList[0].planeY, 50.0f);
    EXPECT_FLOAT_EQ(gCoord.y, 61.0f);  // box bottom one unit above the plane
    EXPECT_FLOAT_EQ(gDelta.y, -1.0f);
    EXPECT_EQ(walker->StandingOn, nullptr);
    UpdateObject(walker);

    // Each frame forward and a little gravity: the box bottom follows the slope.
    for (int frame = 1; frame <= 8; frame++) {
        const TQ3Point3D to{kAt, walker->Coord.y - 2, walker->Coord.z + 10};
        EXPECT_EQ(MoveAndCollide(walker, to, CTYPE_SOLID), SIDE_BITS_BOTTOM) << "frame " << frame;
        UpdateObject(walker);
        EXPECT_NEAR(walker->CollisionBoxes[0].bottom, walker->Coord.z / 2 + 1, 1) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(walker->Coord.z, 180.0f);
}

TEST_F(TriangleObstacles, WalkingIntoTheSteepWallSetsTheMoverOnItsFace)
{
    MakeObstacle(0);
    ObjNode* walker = MakeWalker({kAt + 140, 11, 100});  // feet at y = 1, before the wall

    // Beside the wall nothing happens.
    EXPECT_EQ(MoveAndCollide(walker, {kAt + 145, 11, 100}, CTYPE_SOLID), 0);
    EXPECT_FLOAT_EQ(gCoord.x, kAt + 145);
    UpdateObject(walker);

    // Feet through the face: the mover cannot sink into it but is set on the face
    // where it now stands (height 20 x 2 = 40). Triangle obstacles only ever set the
    // height; they never push sideways.
    EXPECT_EQ(MoveAndCollide(walker, {kAt + 152, 11, 100}, CTYPE_SOLID), SIDE_BITS_BOTTOM);
    EXPECT_NEAR(gCollisionList[0].planeY, 40.0f, 0.01f);
    EXPECT_FLOAT_EQ(gCoord.x, kAt + 152);
    EXPECT_NEAR(gCoord.y, 51.0f, 0.01f);
}

TEST_F(TriangleObstacles, ThePlaneNearestTheMoverIsChosen)
{
    MakeObstacle(1);  // floors at 0 and 100
    ObjNode* walker = MakeWalker({kAt, 20, 0});

    // Through the lower floor: the lower plane is nearer than the upper one.
    MoveAndCollide(walker, {kAt, 5, 0}, CTYPE_SOLID);
    ASSERT_EQ(gNumCollisions, 1);
    EXPECT_FLOAT_EQ(gCollisionList[0].planeY, 0.0f);

    // Falling through the upper floor lands on it.
    DeleteObject(walker);
    walker = MakeWalker({kAt, 120, 0});
    MoveAndCollide(walker, {kAt, 95, 0}, CTYPE_SOLID);
    ASSERT_EQ(gNumCollisions, 1);
    EXPECT_FLOAT_EQ(gCollisionList[0].planeY, 100.0f);
    EXPECT_FLOAT_EQ(gCoord.y, 111.0f);
}

TEST_F(TriangleObstacles, PointQueryThroughTheRamp)
{
    ObjNode* obstacle = MakeObstacle(0);
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 200;
    def.scale = 1.0f;
    ObjNode* shot = MakeNewObject(&def);

    struct Flight {
        float fromY, toY;
        uint32_t mask;
        int records;
    };
    const Flight flights[] = {
        {80, 20, CTYPE_SOLID, 1},  // down through the ramp (height 50 at z = 100)
        {10, 80, CTYPE_SOLID, 1},  // up through it
        {80, 60, CTYPE_SOLID, 0},  // above it all frame
        {40, 10, CTYPE_SOLID, 0},  // below it all frame
        {80, 20, CTYPE_ENEMY, 0},  // not a target for this mask
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(testing::Message() << f.fromY << " -> " << f.toY);
        shot->OldCoord = {kAt, f.fromY, 100};
        gCoord = {kAt, f.toY, 100};
        DoTriangleCollision(shot, f.mask);
        ASSERT_EQ(gNumCollisions, f.records);
        if (f.records) {
            EXPECT_EQ(gCollisionList[0].objectPtr, obstacle);
            EXPECT_EQ(gCollisionList[0].sides, SIDE_BITS_BOTTOM);
            EXPECT_FLOAT_EQ(gCollisionList[0].planeY, 50.0f);
        }
    }

    // Outside the obstacle's triangle box: nothing.
    shot->OldCoord = {kAt - 200, 80, 100};
    gCoord = {kAt - 200, 20, 100};
    DoTriangleCollision(shot, CTYPE_SOLID);
    EXPECT_EQ(gNumCollisions, 0);
}

TEST_F(TriangleObstacles, TriangleQueryKeepsTheFirstSixtyHits)
{
    for (int i = 0; i < MAX_COLLISIONS + 1; i++)
        MakeObstacle(0, int16_t(50 + i))->Type = uint8_t(i);
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 200;
    def.scale = 1.0f;
    ObjNode* shot = MakeNewObject(&def);
    shot->OldCoord = {kAt, 80, 100};
    gCoord = {kAt, 20, 100};

    DoTriangleCollision(shot, CTYPE_SOLID);
    EXPECT_EQ(gNumCollisions, MAX_COLLISIONS);
    EXPECT_EQ(gCollisionList[MAX_COLLISIONS - 1].objectPtr->Type, MAX_COLLISIONS - 1);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(TriangleObstacles, DeletingTheObstacleFreesItsTriangles)
{
    gObjectServices.disposeCollisionTriangles = nullptr;  // building installs it
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();

    ObjNode* obstacle = MakeObstacle(0);
    EXPECT_EQ(gObjectServices.disposeCollisionTriangles, &DisposeCollisionTriangleMemory);
    const int32_t blocksBuilt = Mirel::Memory::GetLiveBlockCount();
    EXPECT_EQ(blocksBuilt, blocksBefore + 2);  // the record and its triangles

    AllocateCollisionTriangleMemory(obstacle);  // rebuilding frees the old data first
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBuilt);

    DeleteObject(obstacle);
    EXPECT_EQ(obstacle->CollisionTriangles, nullptr);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
}

// Nodes with in-memory meshes, for the build limits.
class TriangleBuild : public CollisionFixture {
protected:
    // A mesh of `count` upward triangles side by side along x.
    static TQ3TriMeshData* MakeStrip(int count)
    {
        TQ3TriMeshData* mesh = Q3TriMeshData_New(count, count * 3, 0);
        for (int t = 0; t < count; t++) {
            const float x = float(t) * 10;
            mesh->points[t * 3 + 0] = {x, 0, 0};
            mesh->points[t * 3 + 1] = {x + 5, 0, 10};
            mesh->points[t * 3 + 2] = {x + 10, 0, 0};
            mesh->triangles[t] = {{uint16_t(t * 3), uint16_t(t * 3 + 1), uint16_t(t * 3 + 2)}};
        }
        return mesh;
    }

    static ObjNode* MakeMeshNode(std::initializer_list<TQ3TriMeshData*> meshes)
    {
        ObjNode* node = MakeBoxNode(50, {0, 0, 0}, {1, 1, 0, 1}, CTYPE_SOLID, SIDE_BITS_ALL);
        node->NumCollisionBoxes = 0;
        for (TQ3TriMeshData* mesh : meshes) {
            node->MeshList[node->NumMeshes] = mesh;
            node->OwnsMeshMemory[node->NumMeshes] = 1;
            node->NumMeshes++;
        }
        node->BaseTransformMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        return node;
    }

    // The build must fail an assertion with this expression in this function.
    static void ExpectBuildAssertion(ObjNode* node, const std::string& expression, const std::string& function)
    {
        TestSupport::ClearMessageBoxes();
        EXPECT_THROW(AllocateCollisionTriangleMemory(node), Mirel::QuitRequest);
        ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
        EXPECT_EQ(TestSupport::MessageBoxes()[0].title, "Gorvalix: Assertion Failed!");
        EXPECT_EQ(TestSupport::MessageBoxes()[0].text.rfind(expression + "\n" + function + ":", 0), 0u)
            << TestSupport::MessageBoxes()[0].text;
    }
};

TEST_F(TriangleBuild, ThreeHundredTrianglesBuildAndOneMoreIsAnAssertion)
{
    ObjNode* full = MakeMeshNode({MakeStrip(100), MakeStrip(200)});
    AllocateCollisionTriangleMemory(full);
    ASSERT_NE(full->CollisionTriangles, nullptr);
    EXPECT_EQ(full->CollisionTriangles->numTriangles, MAX_TEMP_COLL_TRIANGLES);
    EXPECT_FLOAT_EQ(full->CollisionTriangles->triangles[299].verts[2].x, 2000.0f);  // last of the second mesh

    ObjNode* over = MakeMeshNode({MakeStrip(100), MakeStrip(201)});
    ExpectBuildAssertion(over, "gNumCollTriangles <= MAX_TEMP_COLL_TRIANGLES", "GetTrianglesFromTriMesh");
    EXPECT_EQ(over->CollisionTriangles, nullptr);
}

TEST_F(TriangleBuild, MeshesWithoutTrianglesAreAnAssertionAndNoMeshesNothing)
{
    ObjNode* empty = MakeMeshNode({Q3TriMeshData_New(0, 0, 0)});
    ExpectBuildAssertion(empty, "numTriangles != 0", "AllocateCollisionTriangleMemory");

    ObjNode* none = MakeMeshNode({});
    AllocateCollisionTriangleMemory(none);
    EXPECT_EQ(none->CollisionTriangles, nullptr);
}

TEST_F(TriangleBuild, VerticalTriangleGetsASmallUpwardPlane)
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(1, 3, 0);
    mesh->points[0] = {0, 0, 0};
    mesh->points[1] = {0, 10, 0};
    mesh->points[2] = {10, 0, 0};  // in the plane z = 0
    mesh->triangles[0] = {{0, 1, 2}};
    ObjNode* node = MakeMeshNode({mesh});
    AllocateCollisionTriangleMemory(node);

    // (P1 - P0) x (P2 - P1) = (0, 0, -100) with y replaced by 0.0001.
    const TQ3Vector3D& n = node->CollisionTriangles->triangles[0].plane.normal;
    EXPECT_GT(n.y, 0.0f);
    EXPECT_NEAR(n.y, 0.0001f / 100.0f, 1e-9);
    EXPECT_NEAR(n.z, -1.0f, 1e-6);
}

TEST(PointInTriangleXZ, WindingTestInsideAndOutside)
{
    struct Probe {
        float x, z;
        bool inside;
    };
    const Probe probes[] = {
        {2, 2, true},   {1, 8, true},    {8, 1, true},    {4.9f, 4.9f, true},
        {5.1f, 5.1f, false}, {8, 8, false}, {-1, 5, false}, {5, -1, false}, {11, 0, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        // Either winding of the triangle (0, 0), (10, 0), (0, 10).
        EXPECT_EQ(IsPointInTriangle_XZ(p.x, p.z, 0, 0, 10, 0, 0, 10), p.inside);
        EXPECT_EQ(IsPointInTriangle_XZ(p.x, p.z, 0, 0, 0, 10, 10, 0), p.inside);
        EXPECT_EQ(IsPointInTriangle_XZ(p.x, p.z, 10, 0, 0, 10, 0, 0), p.inside);
    }
}

}  // namespace
