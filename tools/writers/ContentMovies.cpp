// Movies/Win.mov and Movies/Lose.mov: ten seconds of 320 x 240 pictures drawn in 2D at
// 15 frames per second, Cinepak-encoded by the project's encoder, with a synthesised
// sound track.
#include "writers/ContentMovies.h"

#include "writers/CinepakEncoder.h"
#include "writers/ContentCanvas.h"
#include "writers/ContentMesh.h"
#include "writers/ContentSynth.h"

#include <algorithm>
#include <cmath>

namespace Content {

using namespace Canvas;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kRate = 22050;

// Vertical gradient across the movie frame in flat bands.
void Sky(int top, int bottom, uint32_t from, uint32_t to, int bands)
{
    for (int i = 0; i < bands; i++) {
        const int y0 = top + (bottom - top) * i / bands, y1 = top + (bottom - top) * (i + 1) / bands;
        _FillRect(0, y0, kWidth, y1, Opaque(Lerp(from, to, float(i) / float(std::max(bands - 1, 1)))));
    }
}

void CentredText(int baseline, const std::string& text, int scale, uint32_t rgb)
{
    const int left = (kWidth - BigTextWidth(text, scale)) / 2;
    DrawBigText(left + scale, baseline + scale, text, scale, 0x000000);
    DrawBigText(left, baseline, text, scale, rgb);
}

// The hero seen from the side: body, head, tail, legs and the jetpack with its flame.
void DrawHero(int x, int y, float t)
{
    const int flame = 10 + int(6 * std::fabs(std::sin(t * 20)));
    FillEllipse(x - 12, y + 22 + flame / 2, 5, flame / 2 + 2, 0xFFA020);
    FillEllipse(x - 12, y + 20 + flame / 3, 3, flame / 3 + 1, 0xFFF0A0);
    _FillRect(x - 18, y - 6, x - 6, y + 18, Opaque(0x707880));  // jetpack
    FillEllipse(x, y + 6, 12, 16, 0x50B048);                     // body
    FillEllipse(x + 10, y - 14, 9, 7, 0x50B048);                 // head
    FillEllipse(x + 13, y - 16, 2, 2, 0x000000);                 // eye
    FillEllipse(x - 14, y + 18, 10, 4, 0x50B048);                // tail
    _FillRect(x - 4, y + 18, x, y + 30, Opaque(0x3C8C38));       // legs
    _FillRect(x + 4, y + 18, x + 8, y + 30, Opaque(0x3C8C38));
}

void DrawRing(int cx, int cy, int rx, int ry, uint32_t rgb)
{
    FillEllipse(cx, cy, rx, ry, rgb);
    FillEllipse(cx, cy, rx - 6, std::max(ry - 4, 1), Lerp(rgb, 0x100828, 0.85f));
}

CardImage DrawWinFrame(int frame)
{
    const float t = float(frame) / kMovieFramesPerSecond;
    OffscreenCanvas canvas(kWidth, kHeight);
    Sky(0, kHeight, 0x100828, 0x5030A0, 12);
    // Stars drifting down as the hero rises.
    Random random(77);
    for (int i = 0; i < 40; i++) {
        const int sx = int(random.Range(0, kWidth));
        const int sy = (int(random.Range(0, kHeight)) + int(t * 40)) % kHeight;
        _FillRect(sx, sy, sx + 2, sy + 2, Opaque(0xFFFFE0));
    }
    // Portal rings sliding down past the hero, who climbs through them in the first half.
    for (int i = 0; i < 4; i++) {
        const int cy = int(std::fmod(t * 70 + float(i) * 70, 280.0f)) - 20;
        DrawRing(160, cy, 60, 14, 0xB060FF);
    }
    const float rise = std::min(t / 5, 1.0f);
    DrawHero(160, int(200 - 60 * rise), t);
    // From 4 s the eggs hatch on the ground: each shell splits and a baby looks out.
    _FillRect(0, 214, kWidth, kHeight, Opaque(0x3C8C3C));
    for (int i = 0; i < 5; i++) {
        const int cx = 40 + 60 * i, cy = 206;
        const float hatch = std::clamp((t - 4 - 0.5f * float(i)) / 1.0f, 0.0f, 1.0f);
        const int gap = int(10 * hatch);
        if (hatch > 0.3f) {
            FillEllipse(cx, cy - 10 - gap, 8, 8, 0x70C060);  // baby's head
            FillEllipse(cx + 3, cy - 12 - gap, 1, 1, 0x000000);
        }
        FillEllipse(cx, cy + 4, 12, 9, kEggColors[i]);  // lower shell
        FillEllipse(cx, cy - 10 - gap * 2, 11, 7, kEggColors[i]);  // upper shell lifted off
    }
    if (t >= 5.5f) {
        CentredText(44, "YOU SAVED", 3, 0xFFE040);
        CentredText(80, "THEM ALL!", 3, 0xFFE040);
    }
    return canvas.Take();
}

CardImage DrawLoseFrame(int frame)
{
    const float t = float(frame) / kMovieFramesPerSecond;
    OffscreenCanvas canvas(kWidth, kHeight);
    // Day turns to dusk: the sky and the island darken over the first six seconds.
    const float dark = std::min(t / 6, 1.0f);
    Sky(0, 160, Lerp(0x4080D0, 0x180818, dark), Lerp(0xA0D0F0, 0x602010, dark), 10);
    Sky(160, kHeight, Lerp(0x2060A0, 0x080818, dark), 0x040410, 4);
    FillEllipse(160, 170, 140, 34, Lerp(0x3C8C3C, 0x102010, dark));
    for (int y = 0; y < 60; y++) {
        const int half = 10 + y;
        _FillRect(220 - half, 110 + y, 220 + half, 111 + y, Opaque(Lerp(0x604030, 0x201010, dark)));
    }
    // The meteor falls from the top left and strikes at 6 s.
    constexpr float kImpact = 6;
    if (t < kImpact) {
        const float k = t / kImpact;
        const int mx = int(-20 + 190 * k), my = int(-20 + 185 * k);
        for (int i = 6; i >= 1; i--)
            FillEllipse(mx - 8 * i, my - 8 * i, 10 - i, 10 - i, Lerp(0xFFE080, 0x802000, float(i) / 6));
        FillEllipse(mx, my, 9, 9, 0xFFF0C0);
    } else {
        // The flash, then a glowing cloud that settles.
        const float after = t - kImpact;
        const int r = int(20 + 90 * std::min(after, 1.0f));
        FillEllipse(170, 165, r, r * 2 / 3, Lerp(0xFFF0C0, 0x601008, std::min(after / 2, 1.0f)));
        if (after > 0.8f)
            CentredText(120, "GAME OVER", 4, Lerp(0xFF4020, 0xFFFFFF, 0.2f));
    }
    return canvas.Take();
}

// Major arpeggios climbing by fifths, then a held chord: the rescue.
std::vector<int16_t> WinSound(size_t frames)
{
    Synth::Signal out(frames, 0.0f);
    const int roots[4] = {60, 65, 67, 72};
    for (int bar = 0; bar < 4; bar++) {
        for (int step = 0; step < 8; step++) {
            const int intervals[4] = {0, 4, 7, 12};
            const double note = roots[bar] + intervals[step % 4] + (step >= 4 ? 12 : 0);
            const size_t at = size_t((bar * 1.25 + step * 0.15) * kRate);
            Synth::Signal tone(size_t(0.4 * kRate));
            Synth::Oscillator osc{Synth::Wave::Triangle};
            for (size_t i = 0; i < tone.size(); i++)
                tone[i] = osc.Next(Synth::NoteFrequency(note), kRate) * Synth::Pluck(double(i) / kRate, 0.005, 0.12);
            Synth::MixInto(out, tone, at, 0.5f);
        }
    }
    Synth::Signal chord(size_t(4.5 * kRate));
    Synth::Oscillator oscs[3] = {{Synth::Wave::Saw}, {Synth::Wave::Saw}, {Synth::Wave::Saw}};
    Synth::OnePole filter;
    for (size_t i = 0; i < chord.size(); i++) {
        const double s = double(i) / kRate;
        float v = 0;
        for (int k = 0; k < 3; k++)
            v += oscs[k].Next(Synth::NoteFrequency(72 + (k == 1 ? 4 : k == 2 ? 7 : 0)), kRate);
        chord[i] = filter.LowPass(v, 1800, kRate) * Synth::Envelope(s, 0.05, 0.4, 0.6f, 3.6, 0.8);
    }
    Synth::MixInto(out, chord, size_t(5.2 * kRate), 0.35f);
    out.resize(frames);
    Synth::FadeEdges(out, 200, 2000);
    return Synth::ToPCM(out, 0.8f);
}

// A falling whistle, the impact's rumble and a low, sad close.
std::vector<int16_t> LoseSound(size_t frames)
{
    Synth::Signal out(frames, 0.0f);
    Synth::Oscillator whistle{Synth::Wave::Sine};
    for (size_t i = 0; i < size_t(6 * kRate); i++) {
        const double s = double(i) / kRate;
        out[i] += 0.3f * whistle.Next(1400 - 160 * s, kRate) * float(std::min(1.0, s / 2));
    }
    Random random(0xB00F);
    Synth::OnePole low;
    for (size_t i = size_t(6 * kRate); i < frames; i++) {
        const double s = double(i) / kRate - 6;
        out[i] += low.LowPass(random.Range(-1, 1), 300 + 900 * std::exp(-s * 2), kRate) * float(std::exp(-s * 0.9)) * 1.6f;
    }
    const int notes[3] = {55, 51, 48};
    for (int n = 0; n < 3; n++) {
        Synth::Signal tone(size_t(1.2 * kRate));
        Synth::Oscillator osc{Synth::Wave::Triangle};
        for (size_t i = 0; i < tone.size(); i++)
            tone[i] = osc.Next(Synth::NoteFrequency(notes[n]), kRate) * Synth::Envelope(double(i) / kRate, 0.02, 0.2, 0.7f, 0.9, 0.3);
        Synth::MixInto(out, tone, size_t((7.2 + 0.9 * n) * kRate), 0.45f);
    }
    out.resize(frames);
    Synth::FadeEdges(out, 200, 3000);
    return Synth::ToPCM(out, 0.8f);
}

QuickTimeWriter::Movie MakeMovie(CardImage (*draw)(int), std::vector<int16_t> (*sound)(size_t), OSType soundFormat)
{
    QuickTimeWriter::Movie movie;
    movie.video.width = kWidth;
    movie.video.height = kHeight;
    movie.video.timeScale = 600;
    movie.video.frameDuration = 600 / kMovieFramesPerSecond;
    // Flat 2D pictures need little codebook training: one k-means pass keeps the whole
    // pack's generation within its time budget.
    CinepakEncoder::Settings settings;
    settings.iterations = 1;
    CinepakEncoder::Encoder encoder(kWidth, kHeight, settings);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int frame = 0; frame < kMovieFrames; frame++) {
        const CardImage picture = draw(frame);
        for (size_t i = 0; i < size_t(kWidth) * kHeight; i++) {
            rgb[i * 3] = picture.argb[i * 4 + 1];
            rgb[i * 3 + 1] = picture.argb[i * 4 + 2];
            rgb[i * 3 + 2] = picture.argb[i * 4 + 3];
        }
        movie.video.frames.push_back(encoder.EncodeFrame(rgb.data()));
        movie.video.keyFrames.push_back(encoder.LastFrameWasKey());
    }
    movie.sound.format = soundFormat;
    movie.sound.channels = 1;
    movie.sound.sampleRate = uint32_t(kRate);
    movie.sound.samples = sound(size_t(kRate) * kMovieFrames / kMovieFramesPerSecond);
    return movie;
}

}  // namespace

CardImage DrawMovieFrame(bool win, int frame) { return win ? DrawWinFrame(frame) : DrawLoseFrame(frame); }

QuickTimeWriter::Movie MakeWinMovie() { return MakeMovie(DrawWinFrame, WinSound, FOUR_CC("twos")); }
QuickTimeWriter::Movie MakeLoseMovie() { return MakeMovie(DrawLoseFrame, LoseSound, FOUR_CC("ima4")); }

}  // namespace Content
