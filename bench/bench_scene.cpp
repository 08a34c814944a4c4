// A scene of 1000 textured display-group objects and 1500 shards drawn by the
// renderer under Mesa's llvmpipe: whole frames per second, and separately the CPU
// time of the submit-and-sort part (culling, queueing, sorting) without GL drawing.
// Uses $DISPLAY when set, otherwise starts its own Xvfb.
#include "app/FrameClock.h"
#include "app/Random.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "toolbox/QuickDraw.h"

#include "BenchDisplay.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kNumObjects = 1000;
constexpr int kTexSize = 64;

TQ3TriMeshData* gBoxMesh = nullptr;
bool gSceneReady = false;

// A textured box of 12 triangles, 24 points, 20 units across.
TQ3TriMeshData* MakeBoxMesh(GLuint texture)
{
    // Each face gets four points of its own instead of sharing the 8 corners, so its normals stay
    // flat and it shows the whole texture.
    TQ3TriMeshData* mesh =
        Q3TriMeshData_New(12, 24, kQ3TriMeshDataFeatureVertexUVs | kQ3TriMeshDataFeatureVertexNormals);
    static const float kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; f++) {
        TQ3Vector3D n{kFaces[f][0], kFaces[f][1], kFaces[f][2]};
        // For n = (0, 1, 0) this gives u = (1, 0, 0) and v = (0, 0, 1); both lie at right angles
        // to n whichever axis it uses.
        TQ3Vector3D u{n.y + n.z, 0, n.x}, v{0, n.x + n.z, n.y};  // two axes across the face
        for (int k = 0; k < 4; k++) {
            // k = 0 to 3 walks round the face as (-1, -1), (1, -1), (1, 1), (-1, 1), so the
            // triangles 0-1-2 and 0-2-3 below cover it without overlap.
            float a = (k == 1 || k == 2) ? 1.0f : -1.0f, b = (k >= 2) ? 1.0f : -1.0f;
            mesh->points[f * 4 + k] = {10 * (n.x + a * u.x + b * v.x), 10 * (n.y + a * u.y + b * v.y),
                                       10 * (n.z + a * u.z + b * v.z)};
            mesh->vertexNormals[f * 4 + k] = n;
            mesh->vertexUVs[f * 4 + k] = {(a + 1) * 0.5f, (b + 1) * 0.5f};
        }
        mesh->triangles[f * 2] = {{uint16_t(f * 4), uint16_t(f * 4 + 1), uint16_t(f * 4 + 2)}};
        mesh->triangles[f * 2 + 1] = {{uint16_t(f * 4), uint16_t(f * 4 + 2), uint16_t(f * 4 + 3)}};
    }
    mesh->texturingMode = kQ3TexturingMode_Opaque;
    mesh->glTextureName = texture;
    return mesh;
}

void Wobble(ObjNode* node)
{
    GetObjectInfo(node);
    node->Rot.y += gFramesPerSecondFrac;
    UpdateObject(node);
}

// Builds the window and scene once for both benchmarks. gSceneReady is set only at the end, so
// after a failure the next caller tries again from the start.
bool SetUpScene()
{
    if (gSceneReady)
        return true;
    if (!BenchDisplay::EnsureDisplay() || SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gSDLWindow = SDL_CreateWindow("bench_scene", 0, 0, 853, 640, SDL_WINDOW_OPENGL);
    if (!gSDLWindow || !(gGLContext = SDL_GL_CreateContext(gSDLWindow)))
        return false;
    SDL_GL_SetSwapInterval(0);
    RefreshDrawableSize();

    InitDefaultPrefs();
    Mirel::QuickDraw::Init();
    gCoverWindow = GetScreenPort();
    InitObjectManager();
    Init3DMFManager();

    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    def.cameraFrom = {0, 600, 900};
    def.cameraTo = {0, 0, -200};
    QD3D_SetupWindow(&def, &gGameViewInfoPtr);

    std::vector<uint32_t> texels(kTexSize * kTexSize);
    // A checkerboard of 8 x 8 texel squares: i / 8 changes parity every 8 columns, i / 512 every 8
    // rows. Texel 8 gives 1 + 0, odd; texel 520, one row of squares lower, gives 65 + 1, even.
    for (int i = 0; i < kTexSize * kTexSize; i++)
        texels[size_t(i)] = ((i / 8 + i / (8 * kTexSize)) % 2) ? 0xFFC08040u : 0xFF204080u;
    GLuint texture = Render_LoadTexture(GL_RGBA, kTexSize, kTexSize, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                                        texels.data(), 0);
    gBoxMesh = MakeBoxMesh(texture);

    // Group 0 model 0 is the box.
    gObjectGroupList[0][0] = TQ3MeshList{1, &gBoxMesh};
    // Half the diagonal of a 20-unit box is 10 * sqrt(3) = 17.32; rounding up keeps the corners
    // inside the sphere at any turn.
    gObjectGroupRadiusList[0][0] = 17.4f;
    gNumObjectsInGroupList[0] = 1;

    SetMyRandomSeed(42);
    for (int i = 0; i < kNumObjects; i++) {
        NewObjectDefinition objDef{};
        objDef.group = 0;
        objDef.type = 0;
        // 40 boxes a row, 25 rows going back: i = 999 lands at x = 760, z = -960. At 40 units
        // apart, boxes 20 across cannot touch as they turn.
        objDef.coord = {float(i % 40) * 40 - 800, 0, -float(i / 40) * 40};
        objDef.slot = 100;
        objDef.scale = 1;
        objDef.rot = float(i);
        objDef.moveCall = Wobble;
        MakeNewDisplayGroupObject(&objDef);
    }

    // 1500 shards that bounce forever (no decay).
    QD3D_InitShards();
    for (ObjNode* node = gFirstNodePtr; node && Pool_Size(gShardPool) < MAX_SHARDS; node = node->NextNode) {
        GetObjectInfo(node);
        gCoord.y = 200;
        UpdateObject(node);
        QD3D_ExplodeGeometry(node, 300, SHARD_MODE_BOUNCE | SHARD_MODE_UPTHRUST, 1, 0.0f);
    }
    // A fixed step, so the motion per frame is the same however fast the machine draws.
    gFramesPerSecondFrac = 1.0f / 60.0f;
    gSceneReady = true;
    return true;
}

void DrawSceneContents(QD3DViewInfo* view)
{
    DrawObjects(view);
    QD3D_DrawShards();
}

void BM_SceneFrame(benchmark::State& state)
{
    if (!SetUpScene()) {
        state.SkipWithError("no GL display");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        MoveObjects();
        QD3D_MoveShards();
        QD3D_DrawScene(gGameViewInfoPtr, DrawSceneContents);
        // Waits until GL has finished, so the drawing counts in this iteration instead of spilling
        // into the next.
        glFinish();
        frames++;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["meshes"] = gRenderStats.meshesDrawn;
    state.counters["triangles"] = gRenderStats.trianglesDrawn;
    state.counters["shards"] = Pool_Size(gShardPool);
}
// Wall time, because llvmpipe rasterises on threads of its own, whose work the benchmark thread's
// CPU time leaves out; fps is then a rate per real second.
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Culling, queueing and sorting of the same scene: the CPU part of a frame.
void BM_SubmitAndSort(benchmark::State& state)
{
    if (!SetUpScene()) {
        state.SkipWithError("no GL display");
        return;
    }
    // The camera stays put in this benchmark, so the matrices and frustum planes that culling
    // needs are worked out once, outside the timing.
    CalcCameraMatrixInfo(gGameViewInfoPtr);
    QD3D_UpdateFrustumPlanes();
    for (auto _ : state) {
        Render_StartFrame();
        DrawSceneContents(gGameViewInfoPtr);
        Render_SortMeshQueue();
        benchmark::DoNotOptimize(gMeshQueueSize);
    }
    // Read before the last Render_StartFrame, which begins a new frame over entries that were
    // sorted but never drawn.
    state.counters["entries"] = gMeshQueueSize;
    Render_StartFrame();
}
BENCHMARK(BM_SubmitAndSort)->Unit(benchmark::kMicrosecond);

}  // namespace
