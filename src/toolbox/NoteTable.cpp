/*
 * Computes all 128 frequencies up front, so BuildNoteTable must run before lookups; note 81 gives
 * 440 * 2^(12/12) = 880.
 */
#include "toolbox/NoteTable.h"

#include <cmath>

namespace {

float gNoteFrequencies[128];

}  // namespace

void Mirel::Sound::BuildNoteTable()
{
    for (int n = 0; n < 128; n++)
        gNoteFrequencies[n] = float(440.0 * std::pow(2.0, (n - 69) / 12.0));
}

double Mirel::Sound::GetNoteFrequency(unsigned note)
{
    if (note > 127)
        return 440.0;
    return gNoteFrequencies[note];
}
