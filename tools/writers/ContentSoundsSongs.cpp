// The three songs, composed from a seed: a chord progression per section, a melody
// built from chord tones on the strong beats and scale steps between them, a bass
// line on the chord roots and a drum kit. Sections repeat note for note, so each song
// has a recognisable verse and chorus. The looping songs wrap note tails around the
// end, so that the loop point is seamless.
#include "writers/ContentSounds.h"

#include "writers/ContentMesh.h"
#include "writers/ContentSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace Content {

using namespace Synth;

namespace {

constexpr double R = kSoundRate;

// Semitones above the tonic for each of the seven scale degrees; Pitch picks one of the two
// tables.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// BuildSongs fills this by position, so the order of the fields matters.
struct SongStyle {
    double bpm;
    int root;    // MIDI note of the tonic, in the bass octave
    bool minor;
    int sectionBars;
    std::string plan;  // I intro, A verse, B chorus, C bridge, E ending
    // Degrees count from 0, the tonic. A list shorter than the section repeats. An 'A' entry is
    // required, since sections without their own list borrow it.
    std::map<char, std::vector<int>> progressions;  // chord degree per bar
    uint32_t seed;
    bool loops;
};

// Start is counted from the beginning of the section, so one melody can be replayed wherever its
// section recurs.
struct Note {
    double start;  // beats
    double length;
    int scaleStep;  // degree + 7 x octave, relative to the tonic
};

// Renders one song into a single buffer. Melody choices and drum noise draw from the same random
// stream, so the order of the calls is part of the result: an extra draw anywhere changes what
// follows it.
class Song {
public:
    explicit Song(const SongStyle& style) : style_(style), rng_(style.seed)
    {
        const double bars = double(style.plan.size() * size_t(style.sectionBars));
        length_ = size_t(std::lround(bars * 4 * Beat() * R));
        // A looping buffer is exactly the musical length, because Place wraps tails into it. Other
        // songs get two more seconds for the last notes to ring out. Ten 4-bar sections at 120 bpm
        // make 160 beats, or 80 s.
        out_.assign(length_ + (style.loops ? 0 : size_t(2 * R)), 0.0f);
    }

    // Call it once per object: the finished buffer is moved out at the end.
    Signal Compose()
    {
        for (size_t s = 0; s < style_.plan.size(); s++) {
            const char section = style_.plan[s];
            const double startBeat = double(s) * style_.sectionBars * 4;
            const std::vector<int>& chords = Progression(section);
            // The melody is made when its section letter first appears and reused afterwards,
            // which is what makes repeats identical.
            if (!melodies_.count(section))
                melodies_[section] = MakeMelody(section, chords);
            for (const Note& n : melodies_[section])
                Lead(startBeat + n.start, n.length, n.scaleStep);
            for (int bar = 0; bar < style_.sectionBars; bar++) {
                const int chord = chords[size_t(bar) % chords.size()];
                const double b = startBeat + bar * 4;
                // In a song that doesn't loop, the final pad is held two beats past the bar, into
                // the extra two seconds.
                const bool lastBar = s + 1 == style_.plan.size() && bar + 1 == style_.sectionBars;
                Pad(b, lastBar && !style_.loops ? 6.0 : 4.0, chord);
                Bass(section, b, chord);
                Drums(section, b, s);
            }
        }
        if (!style_.loops)
            FadeEdges(out_, 0, size_t(0.5 * R));
        return std::move(out_);
    }

private:
    double Beat() const { return 60.0 / style_.bpm; }

    // Returns a reference into style_, so nothing is copied. The intro of each song relies on the
    // fallback; at() throws if 'A' is missing too.
    const std::vector<int>& Progression(char section) const
    {
        auto it = style_.progressions.find(section);
        return it != style_.progressions.end() ? it->second : style_.progressions.at('A');
    }

    // Rounding down rather than towards zero keeps the degree within 0 to 6 for negative steps: -1
    // becomes octave -1, degree 6. With root 38 in minor, step 16 is octave 2, degree 2, giving 38
    // + 24 + 3 = 65.
    double Pitch(int scaleStep) const
    {
        const int octave = int(std::floor(scaleStep / 7.0));
        const int degree = scaleStep - 7 * octave;
        return style_.root + 12 * octave + (style_.minor ? kMinor : kMajor)[degree];
    }

    // Melody of one section: each bar picks a rhythm, lands on a chord tone on its
    // downbeat and walks by scale steps in between; the section ends on the tonic.
    std::vector<Note> MakeMelody(char section, const std::vector<int>& chords)
    {
        std::vector<Note> notes;
        if (section == 'I')
            return notes;
        if (section == 'E') {
            notes.push_back({0, 6, 14});
            return notes;
        }
        // Every rhythm adds up to four beats; a new one must too, or its notes would drift out of
        // the bar.
        static const std::vector<std::vector<double>> kRhythms = {
            {1, 1, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2},
            {2, 1, 1},    {1, 1, 2},        {0.5, 0.5, 0.5, 0.5, 1, 1}, {1.5, 0.5, 2},
        };
        int current = 14 + (section == 'B' ? 2 : 0);  // two octaves above the bass tonic
        // The third bar repeats the first bar's rhythm; the last bar ends on a long note.
        const size_t firstRhythm = rng_.Next() % kRhythms.size();
        for (int bar = 0; bar < style_.sectionBars; bar++) {
            const int chord = chords[size_t(bar) % chords.size()];
            const bool last = bar + 1 == style_.sectionBars;
            const size_t pick = last ? 4 : bar % 2 == 0 ? firstRhythm : rng_.Next() % kRhythms.size();
            const std::vector<double>& rhythm = kRhythms[pick];
            double beat = bar * 4;
            for (size_t k = 0; k < rhythm.size(); k++) {
                if (last && k + 1 == rhythm.size()) {
                    current = 14;
                } else if (k == 0 || rhythm[k] >= 2) {
                    current = NearestChordTone(current, chord);
                } else {
                    // Moves by -2 to +2 scale steps, and the clamp stops the walk from wandering
                    // out of the lead's register.
                    current += int(rng_.Next() % 5) - 2;
                    current = std::clamp(current, 10, 20);
                }
                // Leave a breath before the next bar now and then.
                const bool rest = !last && k + 1 == rhythm.size() && rng_.Float01() < 0.25f;
                // A rest drops only the note: the pitch and the beat still advance, so the next
                // bar starts in the right place.
                if (!rest)
                    notes.push_back({beat, rhythm[k] * 0.9, current});
                beat += rhythm[k];
            }
        }
        return notes;
    }

    // Tries the steps whose distance above the chord root is 0, 2 or 4, its root, third and fifth.
    // A random penalty of 1 varies close calls: from 15 over chord 0, steps 14 and 16 are equally
    // near, and 14 wins unless it alone is penalised. A chord tone within the range stays put, as
    // its neighbours are at least two steps away.
    int NearestChordTone(int from, int chord)
    {
        int best = from;
        int bestDistance = 99;
        for (int step = 8; step <= 22; step++) {
            const int d = ((step - chord) % 7 + 7) % 7;
            if (d != 0 && d != 2 && d != 4)
                continue;
            const int distance = std::abs(step - from) + (rng_.Float01() < 0.3f ? 1 : 0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = step;
            }
        }
        return best;
    }

    // Mixes a note into the song; tails past the end wrap to the start of a loop.
    void Place(const Signal& note, double beat, float gain)
    {
        const size_t at = size_t(std::lround(beat * Beat() * R));
        for (size_t i = 0; i < note.size(); i++) {
            size_t pos = at + i;
            // For example, a pad in the last bar of a looping song fades for 0.4 s after the bar
            // ends, and that fade is added to the song's opening. Without a loop, whatever passes
            // the end of the buffer is dropped.
            if (style_.loops)
                pos %= length_;
            else if (pos >= out_.size())
                break;
            out_[pos] += gain * note[i];
        }
    }

    // The buffer outlasts the hold by 0.15 s to fit the 0.12 s release. Oscillators and filter are
    // new for each note, so nothing carries over from the previous one.
    void Lead(double beat, double beats, int scaleStep)
    {
        const double f = NoteFrequency(Pitch(scaleStep));
        const double hold = beats * Beat();
        Oscillator tri{Wave::Triangle}, saw{Wave::Saw};
        OnePole lp;
        Signal s(size_t((hold + 0.15) * R));
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / R;
            // The vibrato grows to its full depth of 0.4 percent over 0.3 s, so short notes stay
            // nearly straight.
            const double vibrato = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
            const float v = tri.Next(f * vibrato, R) + 0.25f * saw.Next(f * vibrato, R);
            s[i] = lp.LowPass(v, 3500, R) * Envelope(t, 0.01, 0.12, 0.65f, hold, 0.12);
        }
        Place(s, beat, 0.32f);
    }

    void Pad(double beat, double beats, int chord)
    {
        const double hold = beats * Beat();
        Signal s(size_t((hold + 0.4) * R), 0.0f);
        for (int k = 0; k < 3; k++) {
            Oscillator osc{Wave::Triangle};
            // Stacks every other scale step from the chord degree, an octave above the bass tonic.
            // In D minor (root 38), chord 5 gives steps 12, 14 and 16, which are notes 58, 62 and
            // 65.
            const double f = NoteFrequency(Pitch(7 + chord + 2 * k));
            for (size_t i = 0; i < s.size(); i++) {
                const double t = double(i) / R;
                s[i] += osc.Next(f, R) * Envelope(t, 0.25, 0.5, 0.7f, hold, 0.4);
            }
        }
        Place(s, beat, 0.07f);
    }

    // Takes a MIDI note, not a scale step, because Bass adds its pattern in semitones.
    void BassNote(double beat, double beats, double pitch)
    {
        const double f = NoteFrequency(pitch);
        const double hold = beats * Beat();
        Oscillator saw{Wave::Saw}, sub{Wave::Sine};
        OnePole lp;
        Signal s(size_t((hold + 0.05) * R));
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / R;
            const float v = lp.LowPass(saw.Next(f, R), 500, R) + 0.8f * sub.Next(f, R);
            s[i] = v * Envelope(t, 0.005, 0.15, 0.6f, hold, 0.05);
        }
        Place(s, beat, 0.3f);
    }

    void Bass(char section, double bar, int chord)
    {
        // Roots five or more semitones above the tonic drop an octave, which keeps them between 7
        // below and 4 above it. With tonic 38 in minor, chord 5 is 46 and becomes 34, while chord
        // 2 stays at 41.
        const double root = Pitch(chord) - (Pitch(chord) >= style_.root + 5 ? 12 : 0);
        if (section == 'I' || section == 'E') {
            BassNote(bar, section == 'E' ? 5.0 : 1.9, root);
            if (section == 'I')
                BassNote(bar + 2, 1.9, root);
            return;
        }
        // Semitone offsets for the bar's eight half-beats: root, fifth (7) and octave (12).
        static const double kWalk[8] = {0, 0, 7, 0, 12, 0, 7, 12};
        static const double kPulse[8] = {0, 0, 0, 7, 0, 0, 7, 12};
        const double* pattern = section == 'B' ? kWalk : kPulse;
        for (int e = 0; e < 8; e++) {
            BassNote(bar + e * 0.5, 0.45, root + pattern[e]);
        }
    }

    void Kick(double beat)
    {
        Oscillator osc;
        Signal s(size_t(0.3 * R));
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / R;
            // The pitch falls quickly from 135 Hz towards 45 Hz, which gives the drum its punch;
            // after 0.03 s it is near 78 Hz.
            s[i] = osc.Next(45 + 90 * std::exp(-t / 0.03), R) * Pluck(t, 0.002, 0.09);
        }
        Place(s, beat, 0.55f);
    }

    void Snare(double beat, float gain)
    {
        OnePole hp;
        Oscillator tone;
        Signal s(size_t(0.2 * R));
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / R;
            // Each sample takes a value from the song's random stream, so adding, removing or
            // resizing a hit alters all later noise and any melody not yet made.
            const float noise = hp.HighPass(rng_.Float01() * 2 - 1, 1200, R);
            s[i] = noise * Pluck(t, 0.001, 0.06) + 0.5f * tone.Next(185, R) * Pluck(t, 0.001, 0.03);
        }
        Place(s, beat, gain);
    }

    void Hat(double beat, float gain, double tau)
    {
        OnePole hp1, hp2;
        // The length follows the decay, up to half a second: a tau of 0.02 gives 0.12 s, while the
        // crash values of 0.4 and 0.5 reach the cap.
        Signal s(size_t(std::min(0.5, tau * 6) * R));
        for (size_t i = 0; i < s.size(); i++) {
            const double t = double(i) / R;
            s[i] = hp2.HighPass(hp1.HighPass(rng_.Float01() * 2 - 1, 6000, R), 6000, R) * Pluck(t, 0.001, tau);
        }
        Place(s, beat, gain);
    }

    void Drums(char section, double bar, size_t sectionIndex)
    {
        // Here bar is the bar's starting beat in the whole song, not its index. With four-bar
        // sections, beats 0, 16 and 32 begin one.
        const bool firstBarOfSection = std::fmod(bar, style_.sectionBars * 4.0) == 0;
        if (section == 'E') {
            if (firstBarOfSection) {
                Kick(bar);
                Hat(bar, 0.2f, 0.5);
            }
            return;
        }
        if (section == 'I') {
            Kick(bar);
            Kick(bar + 2);
            for (int e = 0; e < 8; e++)
                Hat(bar + e * 0.5, e % 2 ? 0.05f : 0.08f, 0.02);
            return;
        }
        Kick(bar);
        Kick(bar + 2);
        if (section == 'B')
            Kick(bar + 2.5);
        Snare(bar + 1, 0.3f);
        Snare(bar + 3, 0.3f);
        for (int e = 0; e < 8; e++)
            Hat(bar + e * 0.5, e % 2 ? 0.07f : 0.11f, 0.025);
        if (firstBarOfSection && sectionIndex > 0)
            Hat(bar, 0.15f, 0.4);  // a crash marks the new section
        // A section's last bar ends where the next section starts: beat 12 + 4 = 16 in a four-bar
        // section. It gets two extra snare hits as a fill, except in the bridge.
        const bool lastBarOfSection = std::fmod(bar + 4, style_.sectionBars * 4.0) == 0;
        if (lastBarOfSection && section != 'C') {
            Snare(bar + 3.5, 0.18f);
            Snare(bar + 3.75, 0.22f);
        }
    }

    SongStyle style_;
    Random rng_;
    // Musical length in frames without the ringing tail; Place wraps on it when the song loops.
    size_t length_ = 0;
    Signal out_;
    std::map<char, std::vector<Note>> melodies_;
};

SoundFile MakeSong(const char* name, const SongStyle& style)
{
    const Signal signal = Song(style).Compose();
    // With both loop points 0, EncodeSoundFile writes no markers or sustain loop, even for the
    // songs styled to loop.
    return {std::filesystem::path("Audio") / name, EncodeSoundFile(ToPCM(signal, 0.85f), FOUR_CC("ima4"), 0, 0)};
}

}  // namespace

// Each song has its own seed and its own Song object, so editing one leaves the notes and noise of
// the others unchanged.
std::vector<SoundFile> BuildSongs()
{
    std::vector<SoundFile> songs;
    // Driving D minor, 40 bars at 120 bpm: 80 s.
    songs.push_back(MakeSong("GameSong.aiff", {120, 38, true, 4, "IAABBCAABB",
                                               {{'A', {0, 5, 2, 6}}, {'B', {3, 6, 0, 4}}, {'C', {5, 3, 6, 6}}},
                                               7001, true}));
    // Bright F major, 24 bars at 96 bpm: 60 s.
    songs.push_back(MakeSong("TitleSong.aiff", {96, 41, false, 4, "IAABAB",
                                                {{'A', {0, 4, 5, 3}}, {'B', {5, 3, 0, 4}}},
                                                7002, true}));
    // Short C major fanfare, 8 bars at 110 bpm and a ringing last chord: about 19 s.
    songs.push_back(MakeSong("Song_Quarvo.aiff", {110, 36, false, 2, "IABE",
                                                  {{'A', {0, 3, 4, 0}}, {'B', {5, 3, 4, 4}}, {'E', {0, 0}}},
                                                  7003, false}));
    return songs;
}

}  // namespace Content
