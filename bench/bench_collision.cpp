// One frame of collision queries: the player and 30 enemies collide with the world,
// 40 projectiles make a point and a triangle query, all against a full object list
// (solid scenery boxes, pick-ups, triggers, triangle obstacles, and effects in the
// slots the scans never reach). Reports microseconds per frame and the allocations
// made while querying, which must be none.
#include "app/FrameClock.h"
#include "collision/Collision.h"
#include "objects/Objects.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3Mesh.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Fills an object list once, then times the same collision queries over it frame after frame.
// MakeNode places nodes from a seeded number sequence, BuildScene creates the groups and draws
// their steps, and BM_CollisionFrame sends the movers through the queries, handing positions over
// in the global gCoord. The replacement operator new at the end feeds this counter, which is read
// before and after each frame's queries.
std::atomic<long> gNewCalls{0};

constexpr int kEnemies = 30;
constexpr int kProjectiles = 40;
constexpr int kSolidBoxes = 500;
constexpr int kPickUps = 100;
constexpr int kTriggers = 60;
constexpr int kTriangleObstacles = 8;
constexpr int kEffects = 250;
constexpr float kWorldSize = 7000.0f;

constexpr uint32_t kPlayerMask = CTYPE_SOLID | CTYPE_TRIGGER | CTYPE_HURT_PLAYER | CTYPE_HURT_PLAYER_TOUCH |
                                 CTYPE_PICKUP | CTYPE_PORTAL | CTYPE_TERRAIN;
constexpr uint32_t kEnemyMask = 0x188A0;
constexpr uint32_t kShotMask = CTYPE_ENEMY | CTYPE_BREAKABLE | CTYPE_SOLID;

// Each process starts from the same seed, but BuildScene does not rewind it, so a second scene in
// one process gets other positions.
uint32_t gSeed = 12345;

float NextCoord()
{
    gSeed = gSeed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly; the result runs from 0 up to
    // but not including kWorldSize.
    return float(gSeed >> 8) / float(1u << 24) * kWorldSize;
}

ObjNode* MakeNode(int16_t slot, uint32_t cType, uint32_t cBits, int16_t half, int16_t height)
{
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = slot;
    def.coord = {NextCoord(), 0.0f, NextCoord()};
    def.scale = 1.0f;
    ObjNode* node = MakeNewObject(&def);
    node->CType = cType;
    node->CBits = cBits;
    // Zero skips the box, as for projectiles and triangle obstacles. A half of 40 with height 120
    // spans -40 to 40 sideways and 0 to 120 upwards.
    if (half > 0)
        SetObjectCollisionBounds(node, height, 0, int16_t(-half), half, half, int16_t(-half));
    return node;
}

// A 10 x 10 grid of quads (200 triangles) as a nest-like obstacle.
TQ3TriMeshData* MakeGridMesh()
{
    constexpr int n = 10;
    TQ3TriMeshData* mesh = Q3TriMeshData_New(n * n * 2, (n + 1) * (n + 1), 0);
    // Points lie 20 units apart from -100 to 100, and the height rises from 0 at the centre to 50
    // at the corners.
    for (int z = 0; z <= n; z++)
        for (int x = 0; x <= n; x++)
            mesh->points[z * (n + 1) + x] = {float(x * 20 - 100), float((x - 5) * (x - 5) + (z - 5) * (z - 5)),
                                             float(z * 20 - 100)};
    int t = 0;
    for (int z = 0; z < n; z++) {
        for (int x = 0; x < n; x++) {
            // Corners of one quad: for z 2 and x 3 they are 25, 26, 36 and 37, and the two
            // triangles share the edge from b to c.
            const uint16_t a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                           d = uint16_t(c + 1);
            mesh->triangles[t++] = {{a, c, b}};
            mesh->triangles[t++] = {{b, c, d}};
        }
    }
    return mesh;
}

// The pointers are borrowed: the nodes stay in the object list until DeleteAllObjects.
struct Scene {
    ObjNode* player = nullptr;
    std::vector<ObjNode*> enemies, shots;
    std::vector<TQ3Point3D> steps;  // per mover: this frame's displacement
};

Scene BuildScene(TQ3TriMeshData* gridMesh)
{
    InitObjectManager();
    // Set by hand, as this benchmark never runs the frame clock.
    gFramesPerSecondFrac = 1.0f / 60.0f;
    Scene scene;

    scene.player = MakeNode(0, CTYPE_PLAYER, SIDE_BITS_ALL, 40, 120);
    for (int i = 0; i < kEnemies; i++)
        scene.enemies.push_back(MakeNode(100, CTYPE_ENEMY | CTYPE_HURT_PLAYER_TOUCH, SIDE_BITS_ALL, 60, 150));
    for (int i = 0; i < kPickUps; i++)
        MakeNode(510, CTYPE_PICKUP | CTYPE_SOLID, SIDE_BITS_TOUCH, 15, 10)->SpecialF[5] = 60.0f;
    for (int i = 0; i < kTriggers; i++)
        MakeNode(4, CTYPE_TRIGGER | CTYPE_PLAYER_ONLY, SIDE_BITS_ALL, 34, 70);
    for (int i = 0; i < kSolidBoxes; i++)
        MakeNode(50, CTYPE_SOLID, SIDE_BITS_ALL, 80, 300);
    for (int i = 0; i < kTriangleObstacles; i++) {
        ObjNode* nest = MakeNode(50, CTYPE_SOLID, SIDE_BITS_ALL, 0, 0);
        // The obstacles borrow the one shared mesh in turn, just while their collision triangles
        // are made.
        nest->NumMeshes = 1;
        nest->MeshList[0] = gridMesh;
        // Identity with the node's x and z in the last row, which places the mesh at the node.
        nest->BaseTransformMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {nest->Coord.x, 0, nest->Coord.z, 1}}};
        AllocateCollisionTriangleMemory(nest);
        nest->NumMeshes = 0;  // the mesh belongs to the benchmark
        nest->MeshList[0] = nullptr;
    }
    for (int i = 0; i < kProjectiles; i++)
        scene.shots.push_back(MakeNode(400, CTYPE_PLAYER_SHOT, 0, 0, 0));
    for (int i = 0; i < kEffects; i++)
        MakeNode(3000, CTYPE_SOLID, SIDE_BITS_ALL, 20, 20);

    // Sideways steps fall between -6 and 6. Every listed node gets one, more than the 71 movers (1
    // + 30 + 40) use.
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        scene.steps.push_back({NextCoord() / kWorldSize * 12 - 6, -2.0f, NextCoord() / kWorldSize * 12 - 6});
    return scene;
}

void MoveWithCollisions(ObjNode* node, const TQ3Point3D& step, uint32_t mask)
{
    // HandleCollisions takes the proposed position from these globals, so they must be set before
    // each call.
    gCoord = {node->Coord.x + step.x, node->Coord.y + step.y, node->Coord.z + step.z};
    gDelta = node->Delta;
    benchmark::DoNotOptimize(HandleCollisions(node, mask));
}

void BM_CollisionFrame(benchmark::State& state)
{
    // Made before the counter is first read, so the mesh is not part of the scene's allocation
    // count.
    TQ3TriMeshData* gridMesh = MakeGridMesh();
    const long newCallsBeforeScene = gNewCalls.load(std::memory_order_relaxed);
    Scene scene = BuildScene(gridMesh);
    // Building does allocate (its lists): proof that the counter sees allocations.
    state.counters["allocations_building_scene"] =
        double(gNewCalls.load(std::memory_order_relaxed) - newCallsBeforeScene);

    long newCalls = 0;
    // Complements the operator new count with the toolbox's own blocks. It is a net figure: a
    // block taken and released within the loop leaves it unchanged.
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    for (auto _ : state) {
        const long before = gNewCalls.load(std::memory_order_relaxed);
        // Positions are not written back, so every frame does the same work.
        size_t s = 0;
        // The index s must advance in the order player, enemies, shots, so that each mover keeps
        // its own step in every frame.
        MoveWithCollisions(scene.player, scene.steps[s++], kPlayerMask);
        for (ObjNode* enemy : scene.enemies)
            MoveWithCollisions(enemy, scene.steps[s++], kEnemyMask);
        for (ObjNode* shot : scene.shots) {
            const TQ3Point3D& step = scene.steps[s++];
            // Tenfold steps put the query up to 60 units away on each axis, at a fixed height of
            // 40.
            gCoord = {shot->Coord.x + step.x * 10, 40.0f, shot->Coord.z + step.z * 10};
            benchmark::DoNotOptimize(DoSimplePointCollision(&gCoord, kShotMask));
            DoTriangleCollision(shot, kShotMask);
            // Reading the global result keeps the triangle query's outcome in use.
            benchmark::DoNotOptimize(gNumCollisions);
        }
        newCalls += gNewCalls.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations_per_frame"] = double(newCalls) / double(state.iterations());
    state.counters["memory_blocks_added"] = double(Mirel::Memory::GetLiveBlockCount() - blocksBefore);

    int listLength = 0;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        listLength++;
    state.counters["object_list_nodes"] = listLength;

    DeleteAllObjects();
    Q3TriMeshData_Dispose(gridMesh);
}

}  // namespace

// Counts operator new calls while the benchmark runs; the queries must make none.
void* operator new(std::size_t size)
{
    // Relaxed order is enough for a bare count. The library's default new[] calls this function,
    // so array allocations are counted too.
    gNewCalls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    // Memory from malloc has to go back through free, so both forms of delete are replaced along
    // with new.
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK(BM_CollisionFrame)->Unit(benchmark::kMicrosecond);
