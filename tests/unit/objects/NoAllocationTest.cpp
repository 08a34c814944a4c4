// Once a scene is set up, moving and drawing it (objects, shadows, shards) allocates
// nothing: neither Memory Manager blocks nor heap memory. This binary counts heap
// allocations by replacing the global allocation functions.
#include "AllocationCounter.h"
#include "ObjectsTestSupport.h"

#include "frontend/Prefs.h"
#include "objects/ModelGroups.h"
#include "objects/Shadows.h"
#include "render/MeshEffects.h"
#include "render/QD3DSupport.h"
#include "render/ViewInternal.h"
#include "app/MathUtils.h"
#include "app/Random.h"
#include "toolbox/Memory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Outside the sanitizer build (whose runtime owns malloc) the C allocation functions
// are counted too.

#if !GORVALIX_UNDER_ASAN
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t size)
{
    CountAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size)
{
    CountAllocation();
    return __libc_realloc(p, size);
}
}
#endif

namespace {

int gExplodeCountdown = 0;

// Moves in a circle, keeps its shadow under it and bursts into shards now and then.
void MoveSpinner(ObjNode* node)
{
    GetObjectInfo(node);
    node->Rot.y += 2.0f * gFramesPerSecondFrac;
    gCoord.x = std::sin(node->Rot.y) * 100.0f;
    gCoord.z = std::cos(node->Rot.y) * 100.0f;
    gCoord.y = 50.0f + 20.0f * std::sin(node->Rot.y * 3.0f);
    UpdateObject(node);
    if (--gExplodeCountdown <= 0) {
        QD3D_ExplodeGeometry(node, 300, SHARD_MODE_BOUNCE | SHARD_MODE_UPTHRUST, 1, 0.8f);
        gExplodeCountdown = 10;
    }
}

// A short-lived node made and deleted every frame: pooled creation allocates nothing.
void MakeAndDeleteEvent(ObjNode* node)
{
    NewObjectDefinition def{};
    def.genre = 2;
    def.slot = 500;
    def.scale = 1;
    DeleteObject(MakeNewObject(&def));
    (void)node;
}

TEST(NoAllocation, HundredFramesOfMovingAndDrawingAllocateNothing)
{
    SceneTest::EnsureFilesInitialized();
    SceneTest::ModelFolder folder;
    InitObjectManager();
    Init3DMFManager();
    FSSpec spec = folder.Write("scene.3dmf", SceneTest::ModelsOf(3, SceneTest::FlatSquare(20)));
    LoadGrouped3DMF(&spec, 2);
    gShadowGLTextureName = 5;
    uint8_t savedShadows = gGamePrefs.shadows;
    gGamePrefs.shadows = 1;
    QD3D_InitShards();
    SetMyRandomSeed(7);
    gFramesPerSecondFrac = 1.0f / 60.0f;

    QD3DViewInfo view{};
    view.hither = 10;
    view.yon = 3000;
    view.fov = 1.0f;
    view.aspectRatio = 1.333f;
    view.cameraFrom = {0, 300, 400};
    view.cameraUp = {0, 1, 0};
    QD3D_CalcCameraMatrices(&view, &gWorldToViewMatrix, &gViewToFrustumMatrix);
    Q3Matrix4x4_Multiply(&gWorldToViewMatrix, &gViewToFrustumMatrix, &gWorldToFrustumMatrix);
    QD3D_UpdateFrustumPlanes();
    gGameViewInfoPtr = &view;

    for (int i = 0; i < 40; i++) {
        NewObjectDefinition def{};
        def.group = 2;
        def.type = uint8_t(i % 3);
        def.slot = int16_t(100 + i);
        def.scale = 1.0f;
        def.coord = {float(i * 10 - 200), 40, 0};
        def.moveCall = MoveSpinner;
        def.flags = (i % 4 == 0) ? STATUS_ENV_MAP : 0;
        def.rot = float(i);
        ObjNode* node = MakeNewDisplayGroupObject(&def);
        AttachShadowToObject(node, 1.0f, 1.0f);
    }
    NewObjectDefinition eventDef{};
    eventDef.genre = 2;
    eventDef.slot = 50;
    eventDef.scale = 1;
    eventDef.moveCall = MakeAndDeleteEvent;
    MakeNewObject(&eventDef);

    auto frame = [] {
        MoveObjects();
        QD3D_MoveShards();
        Render_StartFrame();
        DrawObjects(gGameViewInfoPtr);
        QD3D_DrawShards();
        Render_SortMeshQueue();
    };
    for (int i = 0; i < 5; i++)
        frame();  // reach the steady state (deletion queues in use)

    // The counters see what they should.
    gCountingAllocations = true;
    DisposePtr(NewPtr(16));
    int* volatile probe = new int(1);
    delete probe;
    gCountingAllocations = false;
    EXPECT_GE(gHeapAllocations.load(), 1);

    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    gHeapAllocations = 0;
    gCountingAllocations = true;
    int32_t maxShards = 0;
    for (int i = 0; i < 100; i++) {
        frame();
        maxShards = std::max(maxShards, Pool_Size(gShardPool));
    }
    gCountingAllocations = false;

    EXPECT_EQ(gHeapAllocations.load(), 0);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_GT(maxShards, 100);  // the shard paths really ran
    EXPECT_GT(gMeshQueueSize, 40);

    Render_StartFrame();
    gGameViewInfoPtr = nullptr;
    DeleteAllObjects();
    QD3D_DisposeShards();
    DeleteAll3DMFGroups();
    gShadowGLTextureName = 0;
    gGamePrefs.shadows = savedShadows;
}

}  // namespace
