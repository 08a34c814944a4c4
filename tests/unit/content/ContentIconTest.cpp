// The desktop icon at each size it is installed in: a picture with a transparent
// outside and crisp straight edges, whose portal ring and egg spots stay visible even
// at 16 pixels, where shrinking the big icon would blur them away.
#include "writers/ContentIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel At(const std::vector<uint8_t>& rgba, int size, int x, int y)
{
    const uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ContentIcon, EverySizeKeepsItsEdgesRingAndSpots)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> rgba = Content::DrawIcon(size);
        ASSERT_EQ(rgba.size(), size_t(size) * size_t(size) * 4);
        EXPECT_EQ(At(rgba, size, 0, 0).a, 0);
        EXPECT_EQ(At(rgba, size, size / 2, size / 2).a, 255);

        // The square's sides fall on whole pixels: fully transparent outside, fully
        // opaque inside, no half-covered column to blur a small icon's edge.
        const int inset = int(std::lround(0.04 * size));
        for (int x = 0; x < size; x++) {
            const int alpha = At(rgba, size, x, size / 2).a;
            if (x < inset || x >= size - inset)
                EXPECT_EQ(alpha, 0) << "x " << x;
            else
                EXPECT_EQ(alpha, 255) << "x " << x;
        }

        // Pixels where the violet ring and the green spots dominate.
        int violet = 0, green = 0;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                const Pixel p = At(rgba, size, x, y);
                if (p.r > p.g + 80 && p.b > p.g + 120)
                    violet++;
                if (p.g > p.r + 60 && p.g > p.b + 60)
                    green++;
            }
        }
        EXPECT_GE(violet, size / 2);
        EXPECT_GE(green, 2);
    }
}

}  // namespace
