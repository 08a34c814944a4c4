/*
 * Exercises the drawing layer through its public calls and reads the results back from the pixel
 * buffers. Drawing goes to the current port, which also collects a damage rectangle, so many tests
 * clear the damage, draw, and then check both pixels and bounds. The fixture sets up the screen
 * port again before each test, which lets a test switch ports or leave none set. Calls differ at
 * the edges: fills, copies and pictures are clipped, while frames and lines that leave the port
 * throw. ExpectRect takes top, left, bottom, right, whereas MakeRect and _FillRect take left, top,
 * right, bottom.
 */
#include "ImageTestSupport.h"
#include "toolbox/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

using namespace ImageTest;

TEST_F(QuickDrawTest, ScreenPortLayout)
{
    GWorldPtr screen = Screen();
    ASSERT_NE(screen, nullptr);
    ExpectRect(screen->portRect, 0, 0, 480, 640);
    GrafPtr current;
    GetPort(&current);
    EXPECT_EQ(current, screen);

    PixMapHandle pm = GetGWorldPixMap(screen);
    EXPECT_EQ((*pm)->pixelSize, 32);
    // A row is 640 * 4 = 2560 bytes, with the top bit of the 16-bit field set as well. Code that
    // wants the stride has to mask that bit off; the cast keeps the sign out of the comparison.
    EXPECT_EQ(uint16_t((*pm)->rowBytes), 640 * 4 | 0x8000);
    auto* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm));
    ASSERT_NE(base, nullptr);
    // A fresh port is opaque magenta, bytes A, R, G, B.
    EXPECT_EQ(base[0], 0xFF);
    EXPECT_EQ(base[1], 0xFF);
    EXPECT_EQ(base[2], 0x00);
    EXPECT_EQ(base[3], 0xFF);
    EXPECT_FALSE(IsPortDamaged());
}

TEST_F(QuickDrawTest, FillRectClipsAndUnitesDamage)
{
    // The damage is one bounding rectangle, not a list: the two fills unite to top 5, left 10,
    // bottom 20, right 40, including area that neither of them painted.
    _FillRect(10, 10, 20, 20, 0xFF112233);
    _FillRect(30, 5, 40, 15, 0xFF112233);
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 5, 10, 20, 40);

    ClearPortDamage();
    EXPECT_FALSE(IsPortDamaged());
    // Clipping leaves x 0 to 2 and y 470 to 479. Right and bottom are exclusive, so column 3 keeps
    // the magenta of the fresh port. The alpha of 0x80 is stored as given, not blended.
    _FillRect(-5, 470, 3, 500, 0x80ABCDEF);  // partly outside
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 470, 0, 480, 3);
    EXPECT_EQ(PortPixel(Screen(), 0, 479), 0x80ABCDEFu);
    EXPECT_EQ(PortPixel(Screen(), 2, 470), 0x80ABCDEFu);
    EXPECT_EQ(PortPixel(Screen(), 3, 470), 0xFFFF00FFu);

    ClearPortDamage();
    // A rectangle that is empty after clipping must not touch the damage, or the union would grow
    // for nothing.
    _FillRect(700, 10, 800, 20, 0xFF000000);  // entirely outside
    _FillRect(50, 50, 40, 60, 0xFF000000);    // inverted
    EXPECT_FALSE(IsPortDamaged());
}

TEST_F(QuickDrawTest, ColoursAndPaintEraseRect)
{
    // The last entry is not a known colour constant and must fall back to opaque magenta.
    struct {
        int32_t constant;
        uint32_t color;
    } const kColors[] = {{whiteColor, 0xFFFFFFFF}, {blackColor, 0xFF000000}, {yellowColor, 0xFFFCF305},
                         {magentaColor, 0xFFF20884}, {redColor, 0xFFDD0806}, {cyanColor, 0xFF02ABEA},
                         {greenColor, 0xFF1FB714}, {blueColor, 0xFF0000D4}, {12345, 0xFFFF00FF}};
    Rect r = MakeRect(1, 1, 3, 3);
    for (const auto& c : kColors) {
        ForeColor(c.constant);
        PaintRect(&r);
        EXPECT_EQ(PortPixel(Screen(), 2, 2), c.color) << c.constant;
        BackColor(c.constant);
        // Wipes what PaintRect left; otherwise the check on EraseRect would pass even if it drew
        // nothing, as both use the same colour here.
        _FillRect(1, 1, 3, 3, 0);
        EraseRect(&r);
        EXPECT_EQ(PortPixel(Screen(), 1, 1), c.color) << c.constant;
    }

    // Only the high byte of each 16-bit component is kept, and alpha is forced to 0xFF: 0x1234,
    // 0xABCD, 0xFFFF become 0xFF12ABFF. The 24-bit setters add the same opaque alpha.
    RGBColor rgb{0x1234, 0xABCD, 0xFFFF};
    RGBForeColor(&rgb);
    EXPECT_EQ(GetForeColor24(), 0xFF12ABFFu);
    RGBBackColor(&rgb);
    EXPECT_EQ(GetBackColor24(), 0xFF12ABFFu);
    RGBForeColor24(0x123456);
    EXPECT_EQ(GetForeColor24(), 0xFF123456u);
    RGBBackColor24(0x00FF00);
    EXPECT_EQ(GetBackColor24(), 0xFF00FF00u);

    SetRect(&r, 1, 2, 3, 4);
    ExpectRect(r, 2, 1, 4, 3);
}

TEST_F(QuickDrawTest, FrameRectDrawsTheBorderOnly)
{
    _FillRect(0, 0, 40, 40, 0xFF000000);
    ClearPortDamage();
    ForeColor(whiteColor);
    // Right and bottom are exclusive, so the last border column is 19 and the last border row is
    // 16. The scan goes a few pixels beyond the frame to catch drawing outside it.
    Rect r = MakeRect(10, 12, 20, 17);
    FrameRect(&r);
    for (int y = 8; y < 22; y++) {
        for (int x = 8; x < 24; x++) {
            const bool inside = x >= 10 && x < 20 && y >= 12 && y < 17;
            const bool border = inside && (x == 10 || x == 19 || y == 12 || y == 16);
            EXPECT_EQ(PortPixel(Screen(), x, y), border ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 12, 10, 17, 20);

    // The right edge is at 641, so its border column would be x = 640, one past the screen.
    // FrameRect does not clip as _FillRect does. The inner handler checks the message and rethrows
    // so that EXPECT_THROW still sees the exception.
    Rect outside = MakeRect(630, 470, 641, 480);
    EXPECT_THROW(
        {
            try {
                FrameRect(&outside);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "ARGBPixmap::Plot: out of bounds");
                throw;
            }
        },
        std::out_of_range);
}

namespace {

// Collects the (x, y) positions in the top left w x h pixels whose colour matches exactly, alpha
// included. Callers paint that area in another colour first, so that the set holds just what they
// drew.
std::set<std::pair<int, int>> LitPixels(GWorldPtr port, uint32_t color, int w, int h)
{
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (PortPixel(port, x, y) == color)
                lit.insert({x, y});
    return lit;
}

}  // namespace

TEST_F(QuickDrawTest, LineToFollowsBresenham)
{
    _FillRect(0, 0, 40, 40, 0xFF000000);
    ForeColor(whiteColor);
    MoveTo(0, 0);
    LineTo(5, 2);
    // The ideal heights for x = 0 to 5 are 0, 0.4, 0.8, 1.2, 1.6 and 2, which round to 0, 0, 1, 1,
    // 2, 2. Both end points are drawn, and the pen stays on the last one.
    const std::set<std::pair<int, int>> expected{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    EXPECT_EQ(LitPixels(Screen(), 0xFFFFFFFF, 40, 40), expected);
    int32_t x, y;
    GetPenPosition(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 2);
}

TEST_F(QuickDrawTest, LinesInEveryDirectionAreConnectedAndDamageTheirBounds)
{
    // Covers steep and shallow slopes in all four quadrants, a diagonal, a vertical and a
    // horizontal line, and a line of zero length that must still light one pixel.
    const struct { int x0, y0, x1, y1; } kLines[] = {
        {20, 20, 35, 24}, {20, 20, 22, 37}, {20, 20, 3, 30}, {20, 20, 8, 2},
        {20, 20, 20, 20}, {20, 20, 32, 32}, {20, 20, 20, 5}, {20, 20, 0, 20},
    };
    for (const auto& line : kLines) {
        _FillRect(0, 0, 40, 40, 0xFF000000);
        ClearPortDamage();
        ForeColor(whiteColor);
        MoveTo(int16_t(line.x0), int16_t(line.y0));
        LineTo(int16_t(line.x1), int16_t(line.y1));

        auto lit = LitPixels(Screen(), 0xFFFFFFFF, 40, 40);
        const int dx = std::abs(line.x1 - line.x0), dy = std::abs(line.y1 - line.y0);
        // One pixel per step along the longer axis, plus the starting one: from (20, 20) to (35,
        // 24) that is max(15, 4) + 1 = 16.
        EXPECT_EQ(int(lit.size()), std::max(dx, dy) + 1) << line.x1 << "," << line.y1;
        EXPECT_TRUE(lit.count({line.x0, line.y0}));
        EXPECT_TRUE(lit.count({line.x1, line.y1}));
        // Every pixel has exactly one step along the major axis per pixel: no gaps.
        for (auto [px, py] : lit) {
            // The end point is left out because the zero-length line has just this pixel and so no
            // neighbour.
            if (px == line.x1 && py == line.y1)
                continue;
            bool hasNeighbour = false;
            for (int ny = -1; ny <= 1; ny++)
                for (int nx = -1; nx <= 1; nx++)
                    hasNeighbour |= (nx || ny) && lit.count({px + nx, py + ny});
            EXPECT_TRUE(hasNeighbour) << px << "," << py;
        }
        Rect damage;
        GetPortDamageRegion(&damage);
        // The end pixel is part of the line but the rectangle's right and bottom are exclusive,
        // hence the + 1.
        ExpectRect(damage, std::min(line.y0, line.y1), std::min(line.x0, line.x1), std::max(line.y0, line.y1) + 1,
                   std::max(line.x0, line.x1) + 1);
    }

    // The start is on the screen and the end is not. Lines are not clipped, so the call throws.
    MoveTo(630, 470);
    EXPECT_THROW(LineTo(650, 475), std::out_of_range);
}

TEST_F(QuickDrawTest, DrawingWithoutAPortThrows)
{
    SetPort(nullptr);
    try {
        _FillRect(0, 0, 1, 1, 0);
        // Reached only if nothing was thrown; without it a silent return would pass the test.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "_FillRect: no port set");
    }
    Rect r = MakeRect(0, 0, 2, 2);
    EXPECT_THROW(PaintRect(&r), std::runtime_error);
    EXPECT_THROW(FrameRect(&r), std::runtime_error);
    EXPECT_THROW(DrawStringC("x"), std::runtime_error);
}

TEST_F(QuickDrawTest, OffscreenWorldsAndTheCurrentPort)
{
    GWorldPtr world = nullptr;
    // Drawing uses port coordinates, while the buffer starts at its own (0, 0). PortPixel
    // subtracts the origin, so (104, 51) reads buffer pixel (4, 1).
    Rect bounds = MakeRect(100, 50, 110, 58);  // an origin away from (0, 0)
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, 0), noErr);
    EXPECT_EQ(world->pixels.width, 10);
    EXPECT_EQ(world->pixels.height, 8);
    EXPECT_FALSE(world->damaged);

    CGrafPtr saved;
    // Starts as a non-null dummy that is never dereferenced, to prove that GetGWorld really writes
    // null here.
    GDHandle device = reinterpret_cast<GDHandle>(1);
    GetGWorld(&saved, &device);
    EXPECT_EQ(saved, Screen());
    EXPECT_EQ(device, nullptr);

    SetGWorld(world, nullptr);
    _FillRect(0, 0, 105, 52, 0xFF010203);  // clipped to (100, 50) .. (105, 52)
    EXPECT_TRUE(IsPortDamaged());
    EXPECT_EQ(PortPixel(world, 100, 50), 0xFF010203u);
    EXPECT_EQ(PortPixel(world, 104, 51), 0xFF010203u);
    EXPECT_EQ(PortPixel(world, 105, 51), 0xFFFF00FFu);
    ForeColor(blackColor);
    Rect frame = bounds;
    FrameRect(&frame);
    EXPECT_EQ(PortPixel(world, 109, 57), 0xFF000000u);

    // Damage belongs to each port: the offscreen world has been drawn on, yet the screen reports
    // none once it is current again.
    SetGWorld(saved, nullptr);
    EXPECT_FALSE(IsPortDamaged());  // the screen was not touched

    // Disposing of the current port leaves no port rather than a dangling one.
    SetGWorld(world, nullptr);
    DisposeGWorld(world);
    EXPECT_THROW(_FillRect(0, 0, 1, 1, 0), std::runtime_error);
}

TEST_F(QuickDrawTest, CopyBitsSourceCopyAndTransparent)
{
    GWorldPtr src = nullptr;
    Rect bounds = MakeRect(0, 0, 4, 1);
    NewGWorld(&src, 32, &bounds, 0);
    SetGWorld(src, nullptr);
    _FillRect(0, 0, 1, 1, 0xFFFFFFFF);
    _FillRect(1, 0, 2, 1, 0xFF00FF00);
    // Transparent mode skips a source pixel only if all 32 bits equal the background colour. This
    // one differs from white in alpha alone and has to be copied.
    _FillRect(2, 0, 3, 1, 0xFEFFFFFF);  // not quite the background colour
    _FillRect(3, 0, 4, 1, 0xFFFFFFFF);
    SetGWorld(Screen(), nullptr);

    _FillRect(0, 0, 640, 480, 0xFF000000);
    ClearPortDamage();
    BackColor(whiteColor);
    Rect dst = MakeRect(10, 20, 14, 21);
    CopyBits(*GetGWorldPixMap(src), *GetGWorldPixMap(Screen()), &bounds, &dst, transparent, nullptr);
    EXPECT_EQ(PortPixel(Screen(), 10, 20), 0xFF000000u);
    EXPECT_EQ(PortPixel(Screen(), 11, 20), 0xFF00FF00u);
    EXPECT_EQ(PortPixel(Screen(), 12, 20), 0xFEFFFFFFu);
    EXPECT_EQ(PortPixel(Screen(), 13, 20), 0xFF000000u);
    Rect damage;
    GetPortDamageRegion(&damage);
    // The damage covers the whole destination, including the skipped pixels at both ends, x = 10
    // and x = 13.
    ExpectRect(damage, 20, 10, 21, 14);

    Rect dst2 = MakeRect(10, 30, 14, 31);
    // The same source in srcCopy mode: the white end pixels are now written too, although the
    // background colour is still white.
    CopyBits(*GetGWorldPixMap(src), *GetGWorldPixMap(Screen()), &bounds, &dst2, srcCopy, nullptr);
    EXPECT_EQ(PortPixel(Screen(), 10, 30), 0xFFFFFFFFu);
    EXPECT_EQ(PortPixel(Screen(), 13, 30), 0xFFFFFFFFu);
    DisposeGWorld(src);
}

TEST_F(QuickDrawTest, CopyBitsRefusesWhatItCannotDo)
{
    GWorldPtr src = nullptr;
    Rect bounds = MakeRect(0, 0, 4, 4);
    NewGWorld(&src, 32, &bounds, 0);
    PixMap* s = *GetGWorldPixMap(src);
    PixMap* d = *GetGWorldPixMap(Screen());
    Rect sameSize = MakeRect(0, 0, 4, 4);
    Rect bigger = MakeRect(0, 0, 5, 4);

    // The refusals also print to stderr. The capture keeps that out of the test log and lets the
    // end of the test check that the text names CopyBits.
    testing::internal::CaptureStderr();
    try {
        CopyBits(s, d, &bounds, &sameSize, 1, nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("unsupported CopyBits mode 1"), std::string::npos);
    }
    try {
        CopyBits(s, d, &bounds, &bigger, srcCopy, nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("can only copy between rects of same dimensions"), std::string::npos);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CopyBits"), std::string::npos);
    DisposeGWorld(src);
}

TEST_F(QuickDrawTest, CopyBitsKeepsToBothPixelBuffers)
{
    GWorldPtr src = nullptr;
    Rect bounds = MakeRect(0, 0, 8, 8);
    NewGWorld(&src, 32, &bounds, 0);
    SetGWorld(src, nullptr);
    _FillRect(0, 0, 8, 8, 0xFF445566);
    SetGWorld(Screen(), nullptr);
    ClearPortDamage();

    // A destination hanging over the screen's corner and a source hanging off its own pixels.
    Rect srcRect = MakeRect(-4, -4, 12, 12);
    // Both rectangles are 16 x 16, and source x = 0 maps to 630 + 4 = 634. The source has pixels
    // for 634 to 641 across and 474 to 481 down; the screen cuts that at 640 and 480. Column 633
    // would read source x = -1 and must stay untouched.
    Rect dstRect = MakeRect(630, 470, 646, 486);
    CopyBits(*GetGWorldPixMap(src), *GetGWorldPixMap(Screen()), &srcRect, &dstRect, srcCopy, nullptr);
    EXPECT_EQ(PortPixel(Screen(), 634, 474), 0xFF445566u);
    EXPECT_EQ(PortPixel(Screen(), 639, 479), 0xFF445566u);
    EXPECT_EQ(PortPixel(Screen(), 633, 474), 0xFFFF00FFu);
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 474, 634, 480, 640);

    // The damage call clips to the port but knows nothing of the source, so the union now starts
    // at (630, 470).
    DamagePortRegion(&dstRect);  // also kept inside the port
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 470, 630, 480, 640);
    DisposeGWorld(src);
}

TEST_F(QuickDrawTest, DumpGWorldToGWorldCopiesAndRestoresThePort)
{
    GWorldPtr a = nullptr, b = nullptr;
    Rect bounds = MakeRect(0, 0, 3, 3);
    NewGWorld(&a, 32, &bounds, 0);
    NewGWorld(&b, 32, &bounds, 0);
    SetGWorld(a, nullptr);
    _FillRect(0, 0, 3, 3, 0xFF0A0B0C);
    SetGWorld(Screen(), nullptr);

    DumpGWorldToGWorld(a, b, &bounds, &bounds);
    EXPECT_EQ(PortPixel(b, 2, 2), 0xFF0A0B0Cu);
    // The copy goes between two worlds that are not current, and the caller must find its own port
    // still selected afterwards, with black and white as the colours.
    GrafPtr current;
    GetPort(&current);
    EXPECT_EQ(current, Screen());
    EXPECT_EQ(GetForeColor24(), 0xFF000000u);
    EXPECT_EQ(GetBackColor24(), 0xFFFFFFFFu);
    DisposeGWorld(a);
    DisposeGWorld(b);
}

TEST_F(QuickDrawTest, DrawPictureCopiesAtTheDestinationAndRefusesScaling)
{
    std::vector<uint8_t> argb{0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0x80, 7, 8, 9, 0xFF, 10, 11, 12, 0xFF, 13, 14, 15,
                              0xFF, 16, 17, 18};  // 3 x 2
    PicHandle pic = NewPictureFromARGB(3, 2, argb.data());
    EXPECT_EQ((**pic).picSize, -1);
    ExpectRect((**pic).picFrame, 0, 0, 2, 3);
    // Header and pixels share one handle block: the pixel pointer leads to the byte right after
    // the Picture struct, and the size is 3 * 2 * 4 = 24 pixel bytes plus 24 more. The frame is 3
    // wide and 2 high.
    EXPECT_EQ((**pic).pixels, reinterpret_cast<uint8_t*>(*pic) + sizeof(Picture));
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(pic)), Size(3 * 2 * 4 + 24));

    ClearPortDamage();
    Rect dst = MakeRect(50, 60, 53, 62);
    DrawPicture(pic, &dst);
    EXPECT_EQ(PortPixel(Screen(), 50, 60), 0xFF010203u);
    EXPECT_EQ(PortPixel(Screen(), 52, 60), 0x80070809u);
    EXPECT_EQ(PortPixel(Screen(), 52, 61), 0xFF101112u);
    Rect damage;
    GetPortDamageRegion(&damage);
    ExpectRect(damage, 60, 50, 62, 53);

    // Hanging off the port: only the visible part is drawn.
    Rect corner = MakeRect(638, 479, 641, 481);
    DrawPicture(pic, &corner);
    EXPECT_EQ(PortPixel(Screen(), 639, 479), 0xFF040506u);

    // Exactly twice the size in both directions is refused as well; no scaling is attempted.
    Rect scaled = MakeRect(0, 0, 6, 4);
    testing::internal::CaptureStderr();
    try {
        DrawPicture(pic, &scaled);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "[TODO] \x1b[1mDrawPicture\x1b[22m: we only support dstRect with the same width/height as the "
                     "source picture");
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\x1b[31m"), std::string::npos);
    DisposePicture(pic);
}
