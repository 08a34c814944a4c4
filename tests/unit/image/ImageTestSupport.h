// Helpers shared by the image suites.
#pragma once

#include "ImageFilesSupport.h"

#include "images/TGA.h"
#include "toolbox/Memory.h"
#include "toolbox/QuickDraw.h"
#include "toolbox/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ImageTest {

using Bytes = std::vector<uint8_t>;

// A small ARGB test card: colour gradients broken by runs of one colour, so that
// run-length encoders produce both kinds of packets, and a few alpha levels.
inline Bytes MakeTestCard(int width, int height, bool withAlpha)
{
    Bytes argb;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool flat = (x >= 2 && x < 6);
            uint8_t a = withAlpha ? uint8_t((x * 37 + y * 91) & 0xFF) : 0xFF;
            uint8_t r = flat ? 200 : uint8_t(x * 29 + y * 7);
            uint8_t g = flat ? 40 : uint8_t(255 - y * 41);
            uint8_t b = flat ? 90 : uint8_t((x * y * 13) & 0xFF);
            argb.insert(argb.end(), {a, r, g, b});
        }
    }
    return argb;
}

// Decodes bytes that live in a buffer of exactly their size (so that the sanitizer
// catches any read past the end) and returns the pixels as a vector.
struct Decoded {
    OSErr err = noErr;
    TGAHeader header{};
    Bytes pixels;
};

inline Decoded Decode(const Bytes& file, bool argb = true)
{
    Decoded d;
    Bytes exact(file.begin(), file.end());
    Ptr p = nullptr;
    d.err = DecodeTGA(exact.data(), exact.size(), &p, &d.header, argb);
    if (d.err == noErr) {
        d.pixels.assign(reinterpret_cast<uint8_t*>(p), reinterpret_cast<uint8_t*>(p) + GetPtrSize(p));
        DisposePtr(p);
    }
    return d;
}

// A TGA header with the given fields; the rest zero.
inline Bytes MakeHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bpp, uint8_t descriptor,
                        uint16_t paletteCount = 0, uint8_t paletteBits = 0)
{
    return Bytes{0, uint8_t(paletteCount ? 1 : 0), imageType, 0, 0, uint8_t(paletteCount & 0xFF),
                 uint8_t(paletteCount >> 8), paletteBits, 0, 0, 0, 0, uint8_t(width & 0xFF), uint8_t(width >> 8),
                 uint8_t(height & 0xFF), uint8_t(height >> 8), bpp, descriptor};
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline uint32_t PixelOf(const Bytes& argb, int width, int x, int y)
{
    const uint8_t* p = &argb[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline uint32_t PortPixel(GWorldPtr port, int x, int y)
{
    return port->pixels.GetPixel(x - port->portRect.left, y - port->portRect.top);
}

inline Rect MakeRect(int left, int top, int right, int bottom)
{
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

inline void ExpectRect(const Rect& r, int top, int left, int bottom, int right)
{
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

using TestSupport::ScopedEnv;

// For loops that fail many assertions on purpose: their console lines are swallowed and
// no message box can open.
class SilentAlerts {
public:
    SilentAlerts() { testing::internal::CaptureStdout(); }
    ~SilentAlerts() { testing::internal::GetCapturedStdout(); }
    SilentAlerts(const SilentAlerts&) = delete;
    SilentAlerts& operator=(const SilentAlerts&) = delete;

private:
    ScopedEnv noX11_{"DISPLAY", std::nullopt};
    ScopedEnv noWayland_{"WAYLAND_DISPLAY", std::nullopt};
};

// Runs f, which must fail an assertion or raise a fatal alert, and returns the line
// printed for it (without the trailing newline), e.g.
// "GORVALIX ASSERTION FAILED: frame >= 0 - DrawSpriteFrameToScreen:150".
template <typename F>
std::string FatalLineOf(F&& f)
{
    // Without a display an alert's message box cannot open and wait for a click.
    ScopedEnv noX11("DISPLAY", std::nullopt);
    ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    testing::internal::CaptureStdout();
    bool quit = false;
    try {
        f();
    } catch (const Mirel::QuitRequest&) {
        quit = true;
    }
    std::string out = testing::internal::GetCapturedStdout();
    if (!quit)
        return "(no failure)";
    const size_t end = out.find('\n');
    return out.substr(0, end);
}

// Each test starts with a fresh screen port, current, colours and pen reset.
class QuickDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal alert's clean quit saves the preferences through the file layer.
        ImageTest::EnsureFilesInitialized();
        Mirel::QuickDraw::Init();
    }
    GWorldPtr Screen() const { return GetScreenPort(); }
};

}  // namespace ImageTest
