#include "toolbox/Files.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/Toolbox.h"

// The toolbox comes up in a fixed order before anything else of the program runs:
// the volume table and reference numbers, then the screen port, the note table and
// the audio device as those layers join.
void Mirel::InitToolbox()
{
    Files::Init();
    QuickDraw::Init();
}

void Mirel::ShutdownToolbox()
{
}
