// Disposing of a view gives its textures back to the host heap even when no buffer swap
// has flushed the frames drawn with them, as in a headless run that draws only the
// set-up frame of each game.
#include "GLTestSupport.h"

#include <malloc.h>

namespace {

using GLTest::GLTestBase;

// Bytes in use, mmapped blocks included: large blocks move between the two as the C
// library's mmap threshold adapts.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return (long long)info.uordblks + (long long)info.hblkhd;
}

class ViewDisposal : public GLTestBase {};

TEST_F(ViewDisposal, ReleasesTheBackdropTextureWithoutASwap)
{
    constexpr int kRounds = 5;
    long long afterFirst = 0;
    for (int round = 0; round < kRounds; round++) {
        MakeView();
        // The set-up frame of a game: the backdrop drawn, no swap.
        Render_StartFrame();
        Render_DrawBackdrop(false);
        Render_EndFrame();
        QD3D_DisposeWindowSetup(&view);
        if (round == 0)
            afterFirst = HeapInUse();
    }
    if (afterFirst == 0)
        GTEST_SKIP() << "the heap figures are not the C library's here (sanitizer build)";
    // One 640 x 480 backdrop is 1.2 MB; kept by the driver it would add that each round.
    EXPECT_LT(HeapInUse() - afterFirst, 600 * 1024);
}

}  // namespace
