// The screens between games driven for real: a GL window under Xvfb, a small data
// folder (the generated models and pictures, short songs, one menu effect and
// fixture creatures), and the keyboard scripted call by call of UpdateInput.
#pragma once

#include "../render/GLTestSupport.h"

#include "input/Input.h"
#include "toolbox/QuickDraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace ScreensTest {

// The Data folder of the process, written on first use.
const std::filesystem::path& DataFolder();

// Keys held during UpdateInput call number `call` (0 for the first call of the test).
using Script = std::function<std::vector<int>(int call)>;

class ScreenTest : public GLTest::GLTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every later UpdateInput asks the script for its keys. Every frame also holds the
    // slow-motion keys of the frame clock, so each frame lasts exactly 0.25 s.
    void SetScript(Script script);
    int Calls() const;

    // What a screen must leave behind: no objects, no models, no skeleton types, no view.
    void ExpectNothingLeft();

private:
    bool ready = false;
    FSSpec savedDataSpec{};
    float savedFramesPerSecond = 0;
    float savedFramesPerSecondFrac = 0;
};

inline constexpr float kFrame = 0.25f;  // seconds per scripted frame

// Script that presses nothing.
inline Script NoKeys()
{
    return [](int) { return std::vector<int>{}; };
}

// The screen port's pixel as 0xRRGGBB.
uint32_t PortRGB(int x, int y);

// Pixels of the port rectangle [left, right) x [top, bottom) that have the colour.
int CountPortPixels(int left, int top, int right, int bottom, uint32_t rgb);

// Pixels of a picture (A, R, G, B bytes, top row first) as 0xRRGGBB.
uint32_t PictureRGB(const std::vector<uint8_t>& argb, int width, int x, int y);

}  // namespace ScreensTest
