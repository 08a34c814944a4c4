/*
 * Computes sound sample by sample, then edits whole buffers in place. Oscillator and both filters
 * carry state from one call to the next, so a voice needs its own instances and one call per
 * sample in time order; the waveform and envelope functions depend on their arguments alone.
 * Finished signals can be mixed, looped and faded, and ToPCM belongs at the end because it sets
 * the level from the loudest sample it finds.
 */
#include "writers/ContentSynth.h"

#include <algorithm>
#include <cmath>

namespace Content::Synth {

float WaveAt(Wave wave, double phase)
{
    // Floor also wraps negative phases into the cycle: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return float(std::sin(2 * kPi * p));
    case Wave::Triangle:
        return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Square:
        return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw:
        return float(2 * p - 1);
    }
    return 0;
}

float Oscillator::Next(double frequency, double rate)
{
    // The value is read before the phase moves, so the first sample lies at the starting phase.
    // The wrap keeps the phase small, and long notes lose no precision.
    const float value = WaveAt(wave, phase);
    phase += frequency / rate;
    phase -= std::floor(phase);
    return value;
}

float Envelope(double t, double attack, double decay, float sustain, double hold, double release)
{
    if (t < 0)
        return 0;
    // Level while the note is held. The release scales held(hold), so a note let go early fades
    // from the level it had reached: with attack 0.1 and hold 0.05 it starts at 0.5. A zero attack
    // or decay skips its branch and never divides.
    auto held = [&](double u) -> double {
        if (u < attack)
            return u / attack;
        if (u < attack + decay)
            return 1 - (1 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < hold)
        return float(held(t));
    if (t >= hold + release)
        return 0;
    return float(held(hold) * (1 - (t - hold) / release));
}

float Pluck(double t, double attack, double tau)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return float(t / attack);
    return float(std::exp(-(t - attack) / tau));
}

float OnePole::LowPass(float in, double cutoff, double rate)
{
    // The weight of the new input: 0 at cutoff 0, where the state stands still, and nearer 1 as
    // the cutoff rises.
    const double a = 1 - std::exp(-2 * kPi * cutoff / rate);
    state += float(a) * (in - state);
    return state;
}

// Advances the same state as LowPass, so use one instance for only one of the two.
float OnePole::HighPass(float in, double cutoff, double rate) { return in - LowPass(in, cutoff, rate); }

void StateVariable::Step(float in, double cutoff, double q, double rate)
{
    // The limit of rate / 6 caps f at 2 * sin(pi / 6) = 1. q multiplies the band feedback, so a
    // larger q damps more.
    const double f = 2 * std::sin(kPi * std::min(cutoff, rate / 6) / rate);
    low += float(f) * band;
    const float high = in - low - float(q) * band;
    band += float(f) * high;
}

double NoteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

void MixInto(Signal& dst, const Signal& src, size_t at, float gain)
{
    if (dst.size() < at + src.size())
        dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); i++)
        dst[at + i] += gain * src[i];
}

void CrossfadeLoop(Signal& signal, size_t loopStart, size_t loopEnd, size_t fade)
{
    // The limits keep both the read before loopStart and the write before loopEnd in range;
    // loopEnd must be at least loopStart and within the signal.
    fade = std::min({fade, loopStart, loopEnd - loopStart});
    for (size_t i = 0; i < fade; i++) {
        // The weight ends at exactly 1, so the last loop sample equals the one before loopStart. A
        // fade of 4 gives 0.25, 0.5, 0.75, 1.
        const float w = float(i + 1) / float(fade);
        float& s = signal[loopEnd - fade + i];
        s = s * (1 - w) + signal[loopStart - fade + i] * w;
    }
}

void FadeEdges(Signal& signal, size_t fadeIn, size_t fadeOut)
{
    const size_t n = signal.size();
    for (size_t i = 0; i < std::min(fadeIn, n); i++)
        signal[i] *= float(i) / float(fadeIn);
    for (size_t i = 0; i < std::min(fadeOut, n); i++)
        signal[n - 1 - i] *= float(i) / float(fadeOut);
}

std::vector<int16_t> ToPCM(const Signal& signal, float peak)
{
    float maxAbs = 0;
    for (float s : signal)
        maxAbs = std::max(maxAbs, std::fabs(s));
    // The clamp below matters when peak exceeds 1. With peak 0.5 and a loudest sample of 2, the
    // scale is 8191.75.
    const float scale = maxAbs > 0 ? peak * 32767.0f / maxAbs : 0.0f;
    std::vector<int16_t> pcm(signal.size());
    for (size_t i = 0; i < signal.size(); i++)
        pcm[i] = int16_t(std::clamp(std::lround(signal[i] * scale), -32767L, 32767L));
    return pcm;
}

}  // namespace Content::Synth
