// Building blocks of the generated sounds: oscillators, envelopes, noise, filters and
// the conversion of float signals to 16-bit PCM. Everything works on float buffers
// at a fixed rate; randomness comes from Content::Random so output is reproducible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Content::Synth {

constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

// One cycle of the waveform at phase (in cycles), amplitude 1.
float WaveAt(Wave wave, double phase);

// Phase accumulator: advance by frequency / rate per sample.
struct Oscillator {
    Wave wave = Wave::Sine;
    double phase = 0;
    float Next(double frequency, double rate);
};

// Attack-decay-sustain-release level at time t (seconds) of a note held for `hold`
// seconds; zero after the release.
float Envelope(double t, double attack, double decay, float sustain, double hold, double release);

// Exponential decay with the given time constant, after a short linear attack that
// avoids a click at the onset.
float Pluck(double t, double attack, double tau);

// One-pole low-pass and high-pass filters; cutoff may change per sample.
struct OnePole {
    float state = 0;
    float LowPass(float in, double cutoff, double rate);
    float HighPass(float in, double cutoff, double rate);
};

// Chamberlin state-variable filter (low and band outputs), stable for cutoffs up to
// about rate / 6.
struct StateVariable {
    float low = 0;
    float band = 0;
    void Step(float in, double cutoff, double q, double rate);
};

// MIDI note number to frequency in Hz.
double NoteFrequency(double note);

// Mixes src into dst starting at frame `at`, scaled by gain; dst grows as needed.
void MixInto(Signal& dst, const Signal& src, size_t at, float gain);

// Makes the loop [loopStart, loopEnd) seamless: the last `fade` samples of the body
// are crossfaded into the samples just before loopStart, so that playing on from
// loopEnd - 1 into loopStart continues the waveform. Needs loopStart >= fade.
void CrossfadeLoop(Signal& signal, size_t loopStart, size_t loopEnd, size_t fade);

// Short linear fades at both ends, so that a one-shot sound starts and stops cleanly.
void FadeEdges(Signal& signal, size_t fadeIn, size_t fadeOut);

// Scales the signal so that its peak sits at `peak` of full scale and rounds to
// 16-bit PCM; a silent signal stays silent.
std::vector<int16_t> ToPCM(const Signal& signal, float peak);

}  // namespace Content::Synth
