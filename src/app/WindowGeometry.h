// Rectangle fitting for the window size at start-up and the forced 4:3 viewport.
#pragma once

#include <cstdint>

struct FloatSize {
    float width;
    float height;
};

struct IntSize {
    int32_t width;
    int32_t height;
};

// Largest rectangle with the source's aspect ratio that fits the target.
FloatSize FitRectKeepAspectRatio(int32_t sourceWidth, int32_t sourceHeight, float targetWidth, float targetHeight);

// Initial window size: 640 x 480 fitted into the display's usable area (or 640 x
// 480 itself when none is known), times two thirds, truncated.
IntSize CalcInitialWindowSize(bool haveUsableBounds, int32_t usableWidth, int32_t usableHeight);
