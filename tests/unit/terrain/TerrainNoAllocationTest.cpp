// A steady scrolling frame (objects moved, a strip of supertiles built with its
// texture uploaded, items created and deleted, the terrain submitted) allocates
// nothing: neither Memory Manager blocks nor heap memory. This binary counts heap
// allocations by replacing the global allocation functions. What the GL driver
// allocates inside its own texture upload is not the game's and is not counted
// (llvmpipe converts the 1-5-5-5 texels through a buffer of its own).
#include "AllocationCounter.h"
#include "TerrainTestSupport.h"

#include "app/FrameClock.h"
#include "game/PlayerPosition.h"
#include "toolbox/Memory.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <dlfcn.h>


extern "C" void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels)
{
    using Upload = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    static const auto upload = reinterpret_cast<Upload>(dlsym(RTLD_NEXT, "glTexSubImage2D"));
    const bool counting = gCountingAllocations.exchange(false);
    upload(target, level, x, y, width, height, format, type, pixels);
    gCountingAllocations = counting;
}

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

namespace TerrainTest {
namespace {

int gItemsCreated = 0;

bool PooledSceneryAdder(TerrainItemEntry* item, int32_t x, int32_t z)
{
    MakeItemNode(item, x, z);
    gItemsCreated++;
    return true;
}

class TerrainNoAllocationTest : public SuperTileFixture {};

TEST_F(TerrainNoAllocationTest, ScrollingFramesAllocateNothing)
{
    TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(100, 100);
    for (int c = 0; c < 20; c++)
        for (int r = 0; r < 20; r++)
            terrain.items.push_back(MakeItem(uint16_t(c * 160 + 80), uint16_t(r * 160 + 80), 10));
    terrain.items.insert(terrain.items.begin() + 3, MakeItem(80, 560, 0));  // column 0, row 3
    const TerrainItemAddRoutine saved = gTerrainItemAddRoutines[10];
    gTerrainItemAddRoutines[10] = PooledSceneryAdder;
    StartTerrain(terrain, {SolidTile(TerrainWriter::Texel(90, 160, 40)), SolidTile(1)});
    gPlayerPosition = {float(gPlayerStartX), 0, float(gPlayerStartZ)};
    gFramesPerSecondFrac = 1.0f / 60;
    MakeView();

    auto frame = [&] {
        gPlayerPosition.x += 70;
        gPlayerPosition.z += 35;
        MoveObjects();
        DoMyTerrainUpdate();
        Render_StartFrame();
        QD3D_UpdateFrustumPlanes();
        DrawTerrain(view);
        Render_SortMeshQueue();
    };
    for (int i = 0; i < 5; i++)
        frame();  // reach the steady state (deletion queues in use)

    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    const int32_t columnBefore = gCurrentSuperTileCol, rowBefore = gCurrentSuperTileRow;
    gItemsCreated = 0;
    gHeapAllocations = 0;
    gCountingAllocations = true;
    for (int i = 0; i < 100; i++)
        frame();
    gCountingAllocations = false;

    EXPECT_EQ(gHeapAllocations.load(), 0);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    // The scroll paths really ran: columns and rows were built, items came and went.
    EXPECT_GE(gCurrentSuperTileCol - columnBefore, 9);
    EXPECT_GE(gCurrentSuperTileRow - rowBefore, 4);
    EXPECT_GT(gItemsCreated, 50);

    // The counter sees what it should.
    gCountingAllocations = true;
    int* volatile probe = new int(1);
    delete probe;
    gCountingAllocations = false;
    EXPECT_GE(gHeapAllocations.load(), 1);

    Render_EndFrame();
    gTerrainItemAddRoutines[10] = saved;
}

}  // namespace
}  // namespace TerrainTest
