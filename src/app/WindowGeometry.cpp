/*
 * Works out sizes without touching a window: one function fits an aspect ratio into a target, the
 * other scales that fit down for start-up.
 */
#include "app/WindowGeometry.h"

namespace {

constexpr int32_t kLogicalWidth = 640;
constexpr int32_t kLogicalHeight = 480;
constexpr float kWindowShare = 0.6666667f;

}  // namespace

FloatSize FitRectKeepAspectRatio(int32_t sourceWidth, int32_t sourceHeight, float targetWidth, float targetHeight)
{
    const float aspect = float(sourceWidth) / float(sourceHeight);
    // A target wider than the source is limited by its height: 640 x 480 into 1920 x 1080 gives
    // 1440 x 1080.
    if (targetWidth / targetHeight >= aspect)
        return {aspect * targetHeight, targetHeight};
    return {targetWidth, targetWidth / aspect};
}

IntSize CalcInitialWindowSize(bool haveUsableBounds, int32_t usableWidth, int32_t usableHeight)
{
    int32_t areaWidth = kLogicalWidth;
    int32_t areaHeight = kLogicalHeight;
    // An empty usable area would give an empty window; treat it like a failed query.
    if (haveUsableBounds && usableWidth > 0 && usableHeight > 0) {
        areaWidth = usableWidth;
        areaHeight = usableHeight;
    }

    // A usable area of 1920 x 1080 ends as 960 x 720; without one, 426.67 x 320 truncates to 426 x
    // 320.
    const FloatSize fitted =
        FitRectKeepAspectRatio(kLogicalWidth, kLogicalHeight, float(areaWidth), float(areaHeight));
    return {int32_t(fitted.width * kWindowShare), int32_t(fitted.height * kWindowShare)};
}
