/*
 * Checks the window size arithmetic with tables of cases. FitRectKeepAspectRatio scales a source
 * shape by the smaller of the two side ratios, and the initial window is two thirds of 640 x 480
 * fitted into the usable screen area.
 */
#include "app/WindowGeometry.h"

#include <gtest/gtest.h>

TEST(WindowGeometry, FitKeepsTheSourceAspect)
{
    struct Case {
        float targetWidth, targetHeight, width, height;
    } cases[] = {
        {640, 480, 640, 480},    // same shape
        {1920, 1080, 1440, 1080},  // wider: height limits
        {1280, 1024, 1280, 960},   // taller: width limits
        {320, 1000, 320, 240},
    };
    for (const Case& c : cases) {
        // For 1920 x 1080 the ratios are 3 and 2.25; the smaller one gives 1440 x 1080.
        FloatSize fitted = FitRectKeepAspectRatio(640, 480, c.targetWidth, c.targetHeight);
        EXPECT_NEAR(fitted.width, c.width, 1e-3) << c.targetWidth << "x" << c.targetHeight;
        EXPECT_NEAR(fitted.height, c.height, 1e-3) << c.targetWidth << "x" << c.targetHeight;
    }
}

TEST(WindowGeometry, InitialWindowIsTwoThirdsOfTheFittedArea)
{
    struct Case {
        bool haveBounds;
        int32_t usableWidth, usableHeight;
        int32_t width, height;
    } cases[] = {
        {false, 0, 0, 426, 320},
        {false, 1920, 1080, 426, 320},  // bounds ignored when the query failed
        {true, 1280, 1024, 853, 640},
        {true, 1920, 1080, 960, 720},
        {true, 640, 480, 426, 320},
        // An empty usable area would give an empty window: fall back to 640 x 480.
        {true, 0, 0, 426, 320},
        {true, 1920, 0, 426, 320},
    };
    for (const Case& c : cases) {
        // For 1280 x 1024 the fitted area is 1280 x 960; two thirds of it is 853.33 x 640, and the
        // fraction is cut off.
        IntSize size = CalcInitialWindowSize(c.haveBounds, c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}
