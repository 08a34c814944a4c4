#include "MemoryCheck.h"

#include "toolbox/Memory.h"

#include <malloc.h>

namespace Autopilot {

void WarmUpForBaseline(const HeadlessOptions& run)
{
    // Kept for the rest of the process once a game has started: the GL driver's
    // compiled pipelines for the states of the set-up frame, its drawable's buffers and
    // the last texture it drew with (until it draws with another); the C library's
    // tables; and our own high-water marks, which never shrink and never grow past
    // their first game's: the Memory Manager's table of live blocks, the folder ids
    // the host volume hands out, SDL's event queue.
    HeadlessOptions warmUp = run;
    warmUp.record.reset();
    warmUp.replay.reset();
    warmUp.maxFrames = 60;
    RunHeadlessGame(warmUp);
}

MemoryFigures TakeMemoryFigures()
{
    // The Memory Manager holds its last 256 disposed blocks, whatever their size, to
    // catch a second disposal; what they hold depends on what was disposed last.
    Mirel::Memory::ReleaseQuarantine();
    const struct mallinfo2 info = mallinfo2();
    MemoryFigures figures;
    figures.blocks = Mirel::Memory::GetLiveBlockCount();
    figures.bytes = Mirel::Memory::GetLiveByteCount();
    // Large blocks are mmapped or not as the C library's threshold adapts to what was
    // freed: both count.
    figures.heap = (long long)info.uordblks + (long long)info.hblkhd;
    return figures;
}

}  // namespace Autopilot
