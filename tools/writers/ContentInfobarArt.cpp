// The infobar frame, its 50 sprite frames and the shadow spot. Positions here are the
// ones the game draws its gauges at; every gauge sprite is opaque so that a new frame
// covers the old one completely.
#include "writers/ContentCanvas.h"
#include "writers/ContentInfobarArt.h"
#include "writers/ContentPack.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Content {

using namespace Canvas;

namespace {

constexpr uint32_t kFrameDark = 0x1C2430, kFrameLight = 0x4A5A70, kPanel = 0x0C1018, kLabel = 0xF0D060;
constexpr uint32_t kGaugeBack = 0x101820;

// A raised frame: light top-left edge, dark bottom-right edge.
void Bevel(int left, int top, int right, int bottom, uint32_t face, bool raised)
{
    const uint32_t hi = raised ? Lerp(face, 0xFFFFFF, 0.35f) : Lerp(face, 0x000000, 0.5f);
    const uint32_t lo = raised ? Lerp(face, 0x000000, 0.5f) : Lerp(face, 0xFFFFFF, 0.35f);
    _FillRect(left, top, right, bottom, Opaque(face));
    _FillRect(left, top, right, top + 2, Opaque(hi));
    _FillRect(left, top, left + 2, bottom, Opaque(hi));
    _FillRect(left, bottom - 2, right, bottom, Opaque(lo));
    _FillRect(right - 2, top, right, bottom, Opaque(lo));
}

// A sunken panel with a margin of pad pixels round the given content rectangle.
void Well(int left, int top, int right, int bottom, int pad = 3)
{
    Bevel(left - pad, top - pad, right + pad, bottom + pad, kPanel, false);
}

void Label(int left, int baseline, const std::string& text)
{
    DrawText(left + 1, baseline + 1, text, 0x000000, kFrameDark);
    DrawText(left, baseline, text, kLabel, kFrameDark);
}

}  // namespace

CardImage DrawInfobarFrame()
{
    OffscreenCanvas canvas;
    FillGradient(0, kHeight, kFrameLight, kFrameDark, 24);
    // Rivets along the frame's edges.
    for (int x = 8; x < kWidth; x += 40) {
        FillEllipse(x, 3, 2, 2, 0x8090A0);
        FillEllipse(x, 476, 2, 2, 0x8090A0);
    }
    // The 3D pane, with a rim round it.
    Bevel(114, 5, 632, 374, kFrameDark, false);
    _FillRect(118, 9, 628, 370, Opaque(0x000000));

    DrawBigText(10, 30, "GORVALIX", 1, 0x000000);
    DrawBigText(9, 29, "GORVALIX", 1, 0xFFD040);

    // Time: minutes end at x 31 + 16, seconds at x 69 + 16, digits 22 tall at y 52.
    Label(12, 46, "TIME");
    Well(15, 52, 85, 52 + kDigitHeight);
    _FillRect(49, 57, 52, 60, Opaque(kLabel));
    _FillRect(49, 66, 52, 69, Opaque(kLabel));

    // Weapon icon at (21, 133) and its three ammunition digits ending at x 64 + 16.
    Label(12, 126, "WEAPON");
    Well(21, 133, 21 + kWeaponIconWidth, 133 + kWeaponIconHeight);
    Well(32, 213, 80, 213 + kDigitHeight);
    Label(34, 252, "AMMO");

    // Fuel gauge at (38, 274).
    Label(36, 269, "FUEL");
    Well(38, 274, 38 + kFuelGaugeWidth, 274 + kFuelGaugeHeight);

    // Lives digit at (44, 452).
    Label(6, 468, "LIVES");
    Well(44, 452, 60, 452 + kDigitHeight);

    // Score: eight digits ending at x 263 + 16, y 413.
    Label(151, 404, "SCORE");
    Well(151, 413, 279, 413 + kDigitHeight);

    // Health bar, rows 457 to 466 from x 189 to 402 (the game paints inside it).
    Label(140, 466, "HEALTH");
    Well(189, 457, 402, 467, 2);
    _FillRect(189, 457, 402, 467, Opaque(0x000000));

    // Egg marks at (463 + 29 i, 415): an empty slot per species until it is saved.
    Label(463, 404, "EGGS SAVED");
    Well(463, 415, 463 + 4 * 29 + kEggMarkWidth, 415 + kEggMarkHeight);
    for (int i = 0; i < 5; i++) {
        const int cx = 463 + 29 * i + kEggMarkWidth / 2, cy = 415 + kEggMarkHeight / 2;
        FillEllipse(cx, cy, kEggMarkWidth / 2 - 3, kEggMarkHeight / 2 - 2, Lerp(kEggColors[i], kPanel, 0.8f));
    }
    return canvas.Take();
}

CardImage DrawShadowSpot()
{
    // A soft round spot: the game takes the blue channel as the opacity.
    CardImage spot{kShadowSize, kShadowSize, std::vector<uint8_t>(size_t(kShadowSize) * kShadowSize * 4)};
    const float centre = (kShadowSize - 1) / 2.0f;
    for (int y = 0; y < kShadowSize; y++) {
        for (int x = 0; x < kShadowSize; x++) {
            const float d = std::hypot(float(x) - centre, float(y) - centre) / (kShadowSize / 2.0f);
            const float t = std::clamp(1 - d, 0.0f, 1.0f);
            const auto v = uint8_t(std::lround(255 * std::min(1.0f, t * t * (3 - 2 * t) * 1.15f)));
            uint8_t* p = &spot.argb[(size_t(y) * kShadowSize + size_t(x)) * 4];
            p[0] = 255;
            p[1] = p[2] = p[3] = v;
        }
    }
    return spot;
}

namespace {

void DrawWeaponIcon(int weapon)
{
    const int w = kWeaponIconWidth, h = kWeaponIconHeight;
    _FillRect(0, 0, w, h, Opaque(kPanel));
    const int cx = w / 2, cy = h / 2 - 6;
    switch (weapon) {
    case 0:  // blaster: a red bolt
        FillEllipse(cx, cy, 26, 7, 0xFF4020);
        FillEllipse(cx + 6, cy - 1, 14, 3, 0xFFC0A0);
        break;
    case 1:  // heat-seeker: a missile with fins
        _FillRect(cx - 20, cy - 4, cx + 16, cy + 5, Opaque(0xE0E0E8));
        for (int i = 0; i < 8; i++)
            _FillRect(cx + 16 + i, cy - 4 + i / 2, cx + 17 + i, cy + 5 - i / 2, Opaque(0xE02020));
        _FillRect(cx - 24, cy - 10, cx - 14, cy - 4, Opaque(0x404050));
        _FillRect(cx - 24, cy + 5, cx - 14, cy + 11, Opaque(0x404050));
        FillEllipse(cx - 28, cy, 4, 3, 0xFFB020);
        break;
    case 2:  // sonic: rings
        for (int r = 3; r >= 1; r--) {
            FillEllipse(cx, cy, 8 * r + 3, 7 * r + 3, 0x40F0FF);
            FillEllipse(cx, cy, 8 * r, 7 * r, kPanel);
        }
        FillEllipse(cx, cy, 3, 3, 0x40F0FF);
        break;
    case 3:  // triple shot: three yellow bolts
        for (int i = -1; i <= 1; i++)
            FillEllipse(cx, cy + 12 * i, 22 - 4 * std::abs(i), 4, 0xFFE830);
        break;
    default:  // bomb: a black ball with a lit fuse
        FillEllipse(cx, cy + 3, 17, 17, 0x505060);
        FillEllipse(cx, cy + 3, 15, 15, 0x202028);
        FillEllipse(cx - 5, cy - 3, 4, 4, 0x606070);
        _FillRect(cx + 8, cy - 18, cx + 11, cy - 10, Opaque(0xA08050));
        FillEllipse(cx + 12, cy - 20, 4, 4, 0xFFE040);
        break;
    }
    static const char* const kNames[5] = {"BLASTER", "SEEKER", "SONIC", "TRIPLE", "BOMB"};
    DrawText((w - TextWidthC(kNames[weapon])) / 2, h - 3, kNames[weapon], 0xFFFFFF, kPanel);
}

void DrawDigit(int digit)
{
    _FillRect(0, 0, kDigitWidth, kDigitHeight, Opaque(kPanel));
    const std::string text(1, char('0' + digit));
    const int left = (kDigitWidth - BigTextWidth(text, 2)) / 2 + 1;
    // Capitals and digits fill font rows 3 to 11: 18 pixels at scale 2, centred.
    DrawBigText(left + 1, kDigitHeight - 1, text, 2, 0x203040);
    DrawBigText(left, kDigitHeight - 2, text, 2, 0x60FF80);
}

// Fuel frame f: 0 full to 28 empty.
void DrawFuelGauge(int f)
{
    const int w = kFuelGaugeWidth, h = kFuelGaugeHeight;
    _FillRect(0, 0, w, h, Opaque(kGaugeBack));
    const float level = 1 - float(f) / 28;
    const int inner = h - 8;
    const int filled = int(std::lround(level * float(inner)));
    for (int y = 0; y < filled; y++) {
        const int row = h - 4 - 1 - y;
        const float t = float(y) / float(inner);
        _FillRect(6, row, w - 6, row + 1, Opaque(Lerp(0xFF3010, 0x40E040, std::min(1.0f, t * 1.6f))));
    }
    // Scale marks every quarter.
    for (int q = 0; q <= 4; q++) {
        const int y = 4 + (inner - 1) * q / 4;
        _FillRect(0, y, 5, y + 1, Opaque(0xC0C0C0));
        _FillRect(w - 5, y, w, y + 1, Opaque(0xC0C0C0));
    }
}

void DrawEggMark(int species)
{
    // Transparent round the egg: the frame's empty slot shows there.
    const int w = kEggMarkWidth, h = kEggMarkHeight;
    FillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, Lerp(kEggColors[species], 0x000000, 0.5f));
    FillEllipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, kEggColors[species]);
    FillEllipse(w / 2 - 4, h / 2 - 6, 3, 5, Lerp(kEggColors[species], 0xFFFFFF, 0.6f));
}

}  // namespace

std::vector<CardImage> DrawInfobarSprites()
{
    std::vector<CardImage> frames;
    for (int weapon = 0; weapon < 5; weapon++) {
        OffscreenCanvas canvas(kWeaponIconWidth, kWeaponIconHeight);
        DrawWeaponIcon(weapon);
        frames.push_back(canvas.Take());
    }
    for (int digit = 0; digit < 10; digit++) {
        OffscreenCanvas canvas(kDigitWidth, kDigitHeight);
        DrawDigit(digit);
        frames.push_back(canvas.Take());
    }
    {
        OffscreenCanvas canvas(16, 16);  // frame 15 is not used by the game
        _FillRect(0, 0, 16, 16, Opaque(kPanel));
        frames.push_back(canvas.Take());
    }
    for (int f = 0; f <= 28; f++) {
        OffscreenCanvas canvas(kFuelGaugeWidth, kFuelGaugeHeight);
        DrawFuelGauge(f);
        frames.push_back(canvas.Take());
    }
    for (int species = 0; species < 5; species++) {
        OffscreenCanvas canvas(kEggMarkWidth, kEggMarkHeight);
        _FillRect(0, 0, kEggMarkWidth, kEggMarkHeight, 0x00000000);
        DrawEggMark(species);
        frames.push_back(canvas.Take());
    }
    return frames;
}

}  // namespace Content
