// The 23 sound-bank effects, synthesised from oscillators, noise and filters. Each is
// short and built around one idea (a chirp, a thump, a chime...), so that the effects
// are easy to tell apart in play. The five looping effects are made seamless with a
// crossfade at the loop seam.
#include "writers/ContentSounds.h"

#include "writers/AudioEncoders.h"
#include "writers/ContentMesh.h"
#include "writers/ContentSynth.h"

#include <cmath>
#include <functional>
#include <utility>

namespace Content {

using namespace Synth;

namespace {

constexpr double R = kSoundRate;

size_t Frames(double seconds) { return size_t(std::lround(seconds * R)); }

// Fills a buffer of the given length from a per-sample routine of time.
Signal Render(double seconds, const std::function<float(double)>& sample)
{
    Signal out(Frames(seconds));
    for (size_t i = 0; i < out.size(); i++)
        out[i] = sample(double(i) / R);
    return out;
}

// Exponential glide from f0 to f1 over `seconds`.
double Glide(double t, double f0, double f1, double seconds)
{
    return f0 * std::pow(f1 / f0, std::min(t, seconds) / seconds);
}

float White(Random& rng) { return rng.Float01() * 2 - 1; }

Signal HeatSeek()
{
    // Missile launch: a rising whistle over a swelling band of rushing air.
    Random rng(101);
    Oscillator whistle{Wave::Triangle};
    StateVariable air;
    return Render(0.6, [&](double t) {
        const double f = Glide(t, 300, 1400, 0.6);
        air.Step(White(rng), 400 + 2500 * t, 0.5, R);
        return (0.5f * whistle.Next(f, R) + 0.8f * air.band) * Envelope(t, 0.02, 0.1, 0.8f, 0.45, 0.15);
    });
}

Signal Blaster()
{
    // Laser bolt: a square wave diving in pitch, softened by a low-pass.
    Oscillator osc{Wave::Square};
    OnePole lp;
    return Render(0.25, [&](double t) {
        const float v = osc.Next(Glide(t, 1800, 180, 0.25), R);
        return lp.LowPass(v, 5000, R) * Pluck(t, 0.002, 0.07);
    });
}

Signal Select()
{
    // Two quick rising blips.
    Oscillator osc{Wave::Triangle};
    return Render(0.14, [&](double t) {
        const double f = t < 0.06 ? 880 : 1320;
        const double local = t < 0.06 ? t : t - 0.06;
        return osc.Next(f, R) * Envelope(local, 0.003, 0.02, 0.6f, 0.04, 0.02);
    });
}

Signal Explode()
{
    // A low thump under filtered noise whose cutoff falls as the blast dies away.
    Random rng(404);
    Oscillator thump{Wave::Sine};
    OnePole lp1, lp2;
    return Render(1.3, [&](double t) {
        const double cutoff = 200 + 3000 * std::exp(-t / 0.15);
        const float noise = lp2.LowPass(lp1.LowPass(White(rng), cutoff, R), cutoff, R);
        const float boom = thump.Next(Glide(t, 90, 35, 0.5), R) * Pluck(t, 0.004, 0.25);
        return (1.6f * noise * Pluck(t, 0.003, 0.35) + 0.9f * boom);
    });
}

Signal POWPickup()
{
    // A major arpeggio climbing an octave, C E G C.
    const double notes[] = {72, 76, 79, 84};
    Oscillator osc{Wave::Triangle};
    Oscillator sparkle{Wave::Sine};
    return Render(0.4, [&](double t) {
        const int step = std::min(3, int(t / 0.065));
        const double local = t - step * 0.065;
        const double f = NoteFrequency(notes[step]);
        const float env = step == 3 ? Pluck(local, 0.003, 0.08) : Envelope(local, 0.003, 0.02, 0.7f, 0.05, 0.012);
        return (osc.Next(f, R) + 0.3f * sparkle.Next(2 * f, R)) * env;
    });
}

Signal Crunch()
{
    // Breaking bone and shell: random crackles in low-passed noise.
    Random rng(606);
    OnePole lp;
    float crackle = 0;
    return Render(0.35, [&](double t) {
        if (rng.Float01() < 0.004f)
            crackle = White(rng) > 0 ? 1.0f : -1.0f;
        crackle *= 0.93f;
        const float v = lp.LowPass(White(rng), 2500, R) + crackle;
        return v * Pluck(t, 0.002, 0.12);
    });
}

Signal Alarm()
{
    // A two-tone siren alternating every 0.15 s; square and triangle mixed and
    // low-passed, so that it is urgent without being the loudest sound of the bank.
    Oscillator square{Wave::Square}, tri{Wave::Triangle};
    OnePole lp;
    return Render(0.9, [&](double t) {
        const double f = int(t / 0.15) % 2 == 0 ? 880 : 660;
        const float v = lp.LowPass(0.4f * square.Next(f, R) + tri.Next(f, R), 2000, R);
        return v * Envelope(t, 0.005, 0.01, 1.0f, 0.87, 0.03);
    });
}

Signal EnemyDie()
{
    // A wailing sawtooth glide down, with vibrato and a breath of noise.
    Random rng(808);
    Oscillator osc{Wave::Saw};
    OnePole lp;
    return Render(0.8, [&](double t) {
        const double f = Glide(t, 600, 70, 0.8) * (1 + 0.04 * std::sin(2 * kPi * 9 * t));
        const float v = lp.LowPass(osc.Next(f, R) + 0.3f * White(rng), 2500, R);
        return v * Envelope(t, 0.01, 0.2, 0.7f, 0.6, 0.2);
    });
}

Signal JetLoop()
{
    // Steady jet roar: filtered noise over a low sawtooth rumble with slow movement.
    Random rng(909);
    Oscillator rumble{Wave::Saw};
    OnePole lp1, lp2, lpr;
    return Render(1.3, [&](double t) {
        const double cutoff = 900 + 200 * std::sin(2 * kPi * 3 * t);
        const float noise = lp2.LowPass(lp1.LowPass(White(rng), cutoff, R), cutoff * 1.5, R);
        const float low = lpr.LowPass(rumble.Next(55, R), 300, R);
        return 2.5f * noise + 0.5f * low;
    });
}

Signal Jump()
{
    // A springy rising chirp.
    Oscillator osc{Wave::Sine};
    Oscillator body{Wave::Triangle};
    return Render(0.25, [&](double t) {
        const double f = Glide(t, 180, 720, 0.2);
        return (osc.Next(f, R) + 0.3f * body.Next(f / 2, R)) * Envelope(t, 0.005, 0.05, 0.6f, 0.17, 0.08);
    });
}

Signal Roar()
{
    // A growling sawtooth, frequency-wobbled and low-passed, with a rasp of noise.
    Random rng(1111);
    Oscillator osc{Wave::Saw};
    Oscillator sub{Wave::Saw};
    StateVariable filter;
    return Render(1.2, [&](double t) {
        const double wobble = 1 + 0.06 * std::sin(2 * kPi * 23 * t) + 0.03 * std::sin(2 * kPi * 7 * t);
        const double f = (90 + 40 * std::sin(kPi * std::min(t / 1.2, 1.0))) * wobble;
        const float v = osc.Next(f, R) + 0.6f * sub.Next(f * 0.501, R) + 0.5f * White(rng);
        filter.Step(v, 500 + 900 * std::sin(kPi * std::min(t / 1.2, 1.0)), 0.6, R);
        return filter.low * Envelope(t, 0.08, 0.2, 0.8f, 0.9, 0.3);
    });
}

Signal Footstep()
{
    // A soft thud with a short scuff of noise.
    Random rng(1212);
    Oscillator osc{Wave::Sine};
    OnePole lp;
    return Render(0.16, [&](double t) {
        const float thud = osc.Next(Glide(t, 110, 45, 0.1), R) * Pluck(t, 0.002, 0.04);
        const float scuff = lp.LowPass(White(rng), 1800, R) * Pluck(t, 0.001, 0.015);
        return thud + 0.8f * scuff;
    });
}

Signal DiloAttack()
{
    // A wet spit: a high hiss that swoops down, with a gurgle underneath.
    Random rng(1313);
    StateVariable hiss;
    Oscillator gurgle{Wave::Sine};
    return Render(0.45, [&](double t) {
        hiss.Step(White(rng), Glide(t, 4000, 1200, 0.45), 0.3, R);
        const double g = 160 + 60 * std::sin(2 * kPi * 31 * t);
        return (hiss.band + 0.4f * gurgle.Next(g, R)) * Envelope(t, 0.01, 0.08, 0.6f, 0.3, 0.15);
    });
}

Signal WingFlap()
{
    // A whoosh: noise whose low-pass opens and closes with the wing stroke.
    Random rng(1414);
    OnePole lp1, lp2;
    return Render(0.3, [&](double t) {
        const double stroke = std::sin(kPi * t / 0.3);
        const double cutoff = 150 + 1400 * stroke * stroke;
        return lp2.LowPass(lp1.LowPass(White(rng), cutoff, R), cutoff, R) * float(stroke);
    });
}

Signal Portal()
{
    // A shimmering major chord sweeping upward, with tremolo.
    const double chord[] = {60, 64, 67, 72, 76};
    Oscillator osc[5];
    return Render(1.5, [&](double t) {
        const double rise = std::pow(2.0, t * 0.5);
        float v = 0;
        for (int k = 0; k < 5; k++)
            v += osc[k].Next(NoteFrequency(chord[k]) * rise, R) * float(0.6 + 0.4 * std::sin(2 * kPi * (6 + k) * t));
        return v * Envelope(t, 0.2, 0.3, 0.7f, 1.1, 0.4);
    });
}

Signal Bubbles()
{
    // Bubbles popping up through water: short rising sine chirps at random times.
    Random rng(1616);
    Signal out(Frames(1.6), 0.0f);
    for (int b = 0; b < 26; b++) {
        const size_t at = size_t(rng.Float01() * float(out.size() - Frames(0.08)));
        const double f0 = 300 + 700 * rng.Float01();
        const double duration = 0.03 + 0.04 * rng.Float01();
        Oscillator osc;
        const Signal blip = Render(duration, [&](double t) {
            return osc.Next(f0 * (1 + 2.5 * t / duration), R) * Envelope(t, 0.003, 0.0, 1.0f, duration - 0.015, 0.012);
        });
        MixInto(out, blip, at, 0.4f + 0.6f * rng.Float01());
    }
    out.resize(Frames(1.6));
    return out;
}

Signal Crystal()
{
    // A glassy chime: inharmonic partials ringing out at different rates.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double taus[] = {0.5, 0.3, 0.18, 0.1};
    Oscillator osc[4];
    return Render(1.1, [&](double t) {
        float v = 0;
        for (int k = 0; k < 4; k++)
            v += osc[k].Next(1568 * ratios[k] / 2, R) * Pluck(t, 0.002, taus[k]) / float(k + 1);
        return v;
    });
}

Signal Steam()
{
    // A steady hiss of steam: high-passed noise with a slight flutter.
    Random rng(1818);
    OnePole hp, lp;
    return Render(1.3, [&](double t) {
        const float v = lp.LowPass(hp.HighPass(White(rng), 1500, R), 7000, R);
        return v * float(0.85 + 0.15 * std::sin(2 * kPi * 5 * t));
    });
}

Signal RockSlam()
{
    // A heavy impact: a deep thump, crumbling noise and a few gravel ticks.
    Random rng(1919);
    Oscillator osc{Wave::Sine};
    OnePole lp;
    float grit = 0;
    return Render(0.9, [&](double t) {
        const float thump = osc.Next(Glide(t, 70, 30, 0.4), R) * Pluck(t, 0.003, 0.2);
        const float rumble = lp.LowPass(White(rng), 600, R) * Pluck(t, 0.002, 0.25);
        if (t > 0.05 && rng.Float01() < 0.0015f)
            grit = 0.5f * White(rng);
        grit *= 0.9f;
        return thump + 2.5f * rumble + grit;
    });
}

Signal Ambient()
{
    // A calm pad (A minor add 9) that breathes slowly, over a soft wind.
    Random rng(2020);
    const double chord[] = {57, 64, 67, 71, 72};
    Oscillator osc[5];
    OnePole wind1, wind2;
    return Render(4.5, [&](double t) {
        float v = 0;
        for (int k = 0; k < 5; k++)
            v += osc[k].Next(NoteFrequency(chord[k]) * (1 + 0.002 * k), R) *
                 float(0.6 + 0.4 * std::sin(2 * kPi * (0.25 + 0.1 * k) * t + k));
        const float w = wind2.LowPass(wind1.LowPass(White(rng), 500, R), 500, R);
        return 0.3f * v + 3.0f * w * float(0.7 + 0.3 * std::sin(2 * kPi * 0.5 * t));
    });
}

Signal Shield()
{
    // An electric hum: a buzzing 110 Hz tone beating against a slightly detuned one.
    Oscillator a{Wave::Saw}, b{Wave::Saw}, c{Wave::Sine};
    OnePole lp;
    return Render(1.3, [&](double t) {
        const float v = a.Next(110, R) + b.Next(111.5, R) + 0.8f * c.Next(440 + 5 * std::sin(2 * kPi * 4 * t), R);
        return lp.LowPass(v, 1200, R);
    });
}

Signal Sonic()
{
    // A sonic ring: a frequency-modulated tone whose wobble spreads as it expands.
    Oscillator carrier, mod;
    return Render(0.7, [&](double t) {
        const double depth = 200 + 1200 * t;
        const double f = Glide(t, 700, 350, 0.7) + depth * mod.Next(70, R);
        return carrier.Next(f, R) * Envelope(t, 0.01, 0.1, 0.7f, 0.5, 0.2);
    });
}

Signal MenuChange()
{
    // A short tick.
    Oscillator osc{Wave::Triangle};
    return Render(0.05, [&](double t) { return osc.Next(1200, R) * Pluck(t, 0.001, 0.012); });
}

struct EffectSpec {
    const char* name;
    Signal (*build)();
    OSType format;
    double loopStart;  // seconds; loops run from here to the end of the sound
};

constexpr OSType kAIFF = AIFFWriter::kPlainAIFF;
constexpr OSType kSowt = FOUR_CC("sowt");
constexpr OSType kULaw = FOUR_CC("ulaw");
constexpr OSType kALaw = FOUR_CC("alaw");
constexpr OSType kIMA4 = FOUR_CC("ima4");

const EffectSpec kEffects[] = {
    {"HeatSeek", HeatSeek, kAIFF, 0},     {"Blaster", Blaster, kSowt, 0},      {"Select", Select, kAIFF, 0},
    {"Explode", Explode, kIMA4, 0},       {"POWPickup", POWPickup, kSowt, 0},  {"Crunch", Crunch, kULaw, 0},
    {"Alarm", Alarm, kALaw, 0},           {"EnemyDie", EnemyDie, kULaw, 0},    {"JetLoop", JetLoop, kSowt, 0.3},
    {"Jump", Jump, kAIFF, 0},             {"Roar", Roar, kIMA4, 0},            {"Footstep", Footstep, kALaw, 0},
    {"DiloAttack", DiloAttack, kULaw, 0}, {"WingFlap", WingFlap, kALaw, 0},    {"Portal", Portal, kIMA4, 0},
    {"Bubbles", Bubbles, kAIFF, 0.3},     {"Crystal", Crystal, kSowt, 0},      {"Steam", Steam, kULaw, 0.3},
    {"RockSlam", RockSlam, kIMA4, 0},     {"Ambient", Ambient, kIMA4, 0.5},    {"Shield", Shield, kALaw, 0.3},
    {"Sonic", Sonic, kAIFF, 0},           {"MenuChange", MenuChange, kSowt, 0},
};

}  // namespace

std::string EncodeSoundFile(std::vector<int16_t> pcm, OSType format, uint32_t loopStart, uint32_t loopEnd)
{
    AIFFWriter::Sound sound;
    sound.format = format;
    sound.channels = 1;
    sound.sampleRate = kSoundRate;
    sound.bitDepth = 16;
    sound.samples = std::move(pcm);
    AIFFWriter::Instrument instrument;  // base note 60
    if (loopEnd > loopStart) {
        sound.markers = {{1, loopStart, "loop start"}, {2, loopEnd, "loop end"}};
        instrument.sustainLoop = {1, 1, 2};
    }
    sound.instrument = instrument;
    return AIFFWriter::WriteAIFF(sound);
}

std::vector<SoundFile> BuildSoundEffects()
{
    std::vector<SoundFile> files;
    for (const EffectSpec& effect : kEffects) {
        Signal signal = effect.build();
        uint32_t loopStart = 0, loopEnd = 0;
        if (effect.loopStart > 0) {
            // The loop body ends with the sound; IMA4 packs 64 frames per packet, so
            // the body is trimmed to whole packets to leave no padding inside it.
            size_t end = signal.size() - signal.size() % AudioEncoders::kIMA4FramesPerPacket;
            signal.resize(end);
            loopStart = uint32_t(Frames(effect.loopStart));
            loopEnd = uint32_t(end);
            CrossfadeLoop(signal, loopStart, loopEnd, Frames(0.25));
            FadeEdges(signal, Frames(0.05), 0);
        } else {
            FadeEdges(signal, Frames(0.001), Frames(0.01));
        }
        files.push_back({std::filesystem::path("Audio/SoundBank") / (std::string(effect.name) + ".aiff"),
                         EncodeSoundFile(ToPCM(signal, 0.9f), effect.format, loopStart, loopEnd)});
    }
    return files;
}

std::vector<SoundFile> BuildSoundFiles()
{
    std::vector<SoundFile> files = BuildSoundEffects();
    for (SoundFile& song : BuildSongs())
        files.push_back(std::move(song));
    return files;
}

}  // namespace Content
