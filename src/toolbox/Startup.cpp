#include "toolbox/Files.h"
#include "toolbox/NoteTable.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/SoundManager.h"
#include "toolbox/Toolbox.h"
#include "toolbox/cmixer.h"

// The toolbox comes up in a fixed order before anything else of the program runs:
// the volume table and reference numbers, then the screen port, the note table and
// the audio device.
void Mirel::InitToolbox()
{
    Files::Init();
    QuickDraw::Init();
    Sound::BuildNoteTable();
    InitAudio();
}

// Channels still open are disposed newest first before the device goes, so that no
// source is left in the mixer when the audio thread ends.
void Mirel::ShutdownToolbox()
{
    Sound::DisposeAllChannels();
    ShutdownAudio();
}
