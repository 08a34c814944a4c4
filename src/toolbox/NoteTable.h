// Frequencies of the 128 MIDI notes, equal temperament around A4 = 440 Hz.
#pragma once

#include <cstdint>

namespace Mirel::Sound {

// Part of the toolbox start-up.
void BuildNoteTable();

// Hz of a MIDI note; numbers above 127 give 440.
double GetNoteFrequency(unsigned note);

}  // namespace Mirel::Sound
