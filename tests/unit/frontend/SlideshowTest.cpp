// The boot slideshow and the help picture, driven frame by frame: the first
// picture's fade-in ignores presses, the continue prompt appears after two seconds
// on every picture, the overlays' colours in the screen port, a missing picture.
#include "ScreensTestSupport.h"

#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "frontend/Slideshow.h"
#include "frontend/TitleScreens.h"
#include "game/Difficulty.h"
#include "render/Renderer.h"
#include "toolbox/Font.h"
#include "writers/ContentPack.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>
#include <vector>

using namespace ScreensTest;

namespace {

constexpr int kWidth = 640;

// The first point, above the overlay and prompt rows, where the two boot cards differ.
struct Probe {
    int x = 0, y = 0;
    uint32_t first = 0, second = 0;
};

Probe FindBootProbe(bool extreme)
{
    const Content::CardImage a = Content::DrawBootCard(extreme);
    const Content::CardImage b = Content::DrawSecondBootCard();
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            if (PictureRGB(a.argb, a.width, x, y) != PictureRGB(b.argb, b.width, x, y))
                return {x, y, PictureRGB(a.argb, a.width, x, y), PictureRGB(b.argb, b.width, x, y)};
    ADD_FAILURE() << "the boot cards do not differ";
    return {};
}

// Which boot card the screen port shows: 1, 2, or 0 for neither.
int ShownCard(const Probe& probe)
{
    const uint32_t rgb = PortRGB(probe.x, probe.y);
    return rgb == probe.first ? 1 : rgb == probe.second ? 2 : 0;
}

// The box DrawStringC fills behind text written at pen (x, y).
struct TextBox {
    int left, top, right, bottom;
};

TextBox BoxOfText(int x, int y, const char* text)
{
    return {x, y - Mirel::Font::kPenOffsetY, x + TextWidthC(text), y - Mirel::Font::kPenOffsetY + Mirel::Font::kGlyphRows};
}

int Area(const TextBox& b)
{
    return (b.right - b.left) * (b.bottom - b.top);
}

// Text drawn in the two colours: every pixel of its box is one of them, both present.
void ExpectTextColours(const TextBox& box, uint32_t fore, uint32_t back)
{
    const int nFore = CountPortPixels(box.left, box.top, box.right, box.bottom, fore);
    const int nBack = CountPortPixels(box.left, box.top, box.right, box.bottom, back);
    EXPECT_GT(nFore, 0);
    EXPECT_GT(nBack, 0);
    EXPECT_EQ(nFore + nBack, Area(box));
}

class SlideshowTest : public ScreenTest {
protected:
    void TearDown() override
    {
        gDifficulty.isExtreme = 0;
        ScreenTest::TearDown();
    }
};

TEST_F(SlideshowTest, FirstPictureIgnoresConfirmAndBackWhileFadingIn)
{
    const Probe probe = FindBootProbe(false);
    std::vector<int> cardAt;
    std::vector<float> opacityAt;
    // Call 0 comes before the first frame; frame n (call n + 1) shows the fade at n/4.
    SetScript([&](int call) -> std::vector<int> {
        cardAt.push_back(ShownCard(probe));
        opacityAt.push_back(gFadeOverlayOpacity);
        switch (call) {
        case 1:
        case 2:
            return {SDL_SCANCODE_RETURN};  // pressed at 0 %, held at 25 %
        case 4:
            return {SDL_SCANCODE_SPACE};   // 75 %
        case 5:
            return {};                     // 100 %, nothing pressed
        case 6:
            return {SDL_SCANCODE_ESCAPE};  // skips the first picture
        case 8:
            return {SDL_SCANCODE_RETURN};  // the second has no fade-in: skipped at once
        default:
            return {};
        }
    });

    DoBootSlideshow();

    ASSERT_GE(cardAt.size(), 9u);
    for (int call = 0; call <= 6; call++)
        EXPECT_EQ(cardAt[size_t(call)], 1) << "call " << call;
    EXPECT_EQ(cardAt[7], 2);
    EXPECT_EQ(cardAt[8], 2);
    EXPECT_FLOAT_EQ(opacityAt[1], 1.0f);
    EXPECT_FLOAT_EQ(opacityAt[4], 0.25f);
    EXPECT_FLOAT_EQ(opacityAt[5], 0.0f);
    // The second picture ended at call 8: what follows is the fade-out, which ends black.
    for (size_t i = 9; i < opacityAt.size(); i++)
        EXPECT_EQ(cardAt[i], 2);
    EXPECT_FLOAT_EQ(gFadeOverlayOpacity, 1.0f);
    ExpectNothingLeft();
}

TEST_F(SlideshowTest, ContinuePromptAppearsTwoSecondsAfterEachPicture)
{
    const Probe probe = FindBootProbe(false);
    const TextBox prompt = BoxOfText(494, 476, kSlideshowPrompt);
    struct Seen {
        int card;
        int white, black;
    };
    std::vector<Seen> seen;
    int secondStart = -1;
    SetScript([&](int call) -> std::vector<int> {
        const int card = ShownCard(probe);
        seen.push_back({card, CountPortPixels(prompt.left, prompt.top, prompt.right, prompt.bottom, 0xFFFFFF),
                        CountPortPixels(prompt.left, prompt.top, prompt.right, prompt.bottom, 0x000000)});
        if (card == 2 && secondStart < 0)
            secondStart = call;
        // Leave each picture three seconds after it came up.
        if (call == 13 || (secondStart >= 0 && call == secondStart + 13))
            return {SDL_SCANCODE_SPACE};
        return {};
    });

    DoBootSlideshow();

    // Frame n adds 1/4 s after the check of frame n - 1: t > 2 s first holds in frame 8,
    // which draws the prompt before its input call (call 9).
    ASSERT_EQ(secondStart, 14);
    for (int first : {0, secondStart}) {
        for (int call = first; call <= first + 8; call++)
            EXPECT_EQ(seen[size_t(call)].white + seen[size_t(call)].black,
                      seen[size_t(first)].white + seen[size_t(first)].black)
                << "the prompt area changed early, call " << call;
        for (int call = first + 9; call <= first + 13; call++) {
            EXPECT_EQ(seen[size_t(call)].white + seen[size_t(call)].black, Area(prompt)) << "call " << call;
            EXPECT_GT(seen[size_t(call)].white, 0);
            EXPECT_GT(seen[size_t(call)].black, 0);
        }
    }
    ExpectNothingLeft();
}

// The version line over the first picture, on each difficulty's picture and grey.
TEST_F(SlideshowTest, BootOverlayDrawsTheVersionOverTheDifficultysPicture)
{
    for (bool extreme : {false, true}) {
        SCOPED_TRACE(extreme ? "extreme" : "easy");
        gDifficulty.isExtreme = extreme;
        const Content::CardImage card = Content::DrawBootCard(extreme);
        bool checked = false;
        SetScript([&](int call) -> std::vector<int> {
            if (call == 0) {
                checked = true;
                EXPECT_EQ(PortRGB(320, 100), PictureRGB(card.argb, card.width, 320, 100));
                ExpectTextColours(BoxOfText(4, 476, "Version 1.4.4"), 0x606060, extreme ? 0xA0A0A0 : 0xA5A5A5);
            }
            return call >= 5 && call % 2 == 1 ? std::vector<int>{SDL_SCANCODE_RETURN} : std::vector<int>{};
        });
        DoBootSlideshow();
        EXPECT_TRUE(checked);
        ExpectNothingLeft();
    }
}

TEST_F(SlideshowTest, HelpScreenWritesTheBuildLinesInDarkGreyOnGrey)
{
    const std::string driver = SDL_GetCurrentVideoDriver();
    const std::string glVersion = "OpenGL " + std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string lines[4] = {"Gorvalix v1.4.4 / " + driver, SDL_GetRevision(), glVersion, renderer};
    const int ys[4] = {434, 448, 462, 476};

    const Content::CardImage card = Content::DrawHelpCard();
    bool checked = false;
    SetScript([&](int call) -> std::vector<int> {
        if (call == 0) {
            checked = true;
            EXPECT_EQ(PortRGB(320, 100), PictureRGB(card.argb, card.width, 320, 100));
            for (int i = 0; i < 4; i++) {
                SCOPED_TRACE(lines[i]);
                if (!lines[i].empty())
                    ExpectTextColours(BoxOfText(4, ys[i], lines[i].c_str()), 0x404040, 0x9E9E9E);
            }
        }
        return call >= 5 && call % 2 == 1 ? std::vector<int>{SDL_SCANCODE_ESCAPE} : std::vector<int>{};
    });

    DoHelpScreen();

    EXPECT_TRUE(checked);
    ExpectNothingLeft();
}

// The window is wider than 4:3: the bars beside the picture take its corner's colour.
TEST_F(SlideshowTest, BarsBesideThePictureTakeItsCornerColour)
{
    const Content::CardImage first = Content::DrawBootCard(false);
    const Content::CardImage second = Content::DrawSecondBootCard();
    std::vector<std::pair<GLTest::RGB, uint32_t>> bars;  // pixel read, expected corner
    // A frame drawn after input call n is in the back buffer (the software GL keeps it
    // through the swap) at call n + 1. The first picture is fully in at call 6, the
    // second has been drawn once at call 9.
    SetScript([&](int call) -> std::vector<int> {
        if (call == 6 || call == 9) {
            const uint32_t corner = call == 6 ? PictureRGB(first.argb, first.width, 0, 0)
                                              : PictureRGB(second.argb, second.width, 0, 0);
            bars.push_back({GLTest::ReadPixel(40, 360), corner});
            bars.push_back({GLTest::ReadPixel(GLTest::kWindowWidth - 40, 100), corner});
            return {SDL_SCANCODE_RETURN};
        }
        return {};
    });

    DoBootSlideshow();

    ASSERT_EQ(bars.size(), 4u);
    for (const auto& [pixel, corner] : bars) {
        EXPECT_NEAR(pixel.r, int(corner >> 16), 1);
        EXPECT_NEAR(pixel.g, int((corner >> 8) & 0xFF), 1);
        EXPECT_NEAR(pixel.b, int(corner & 0xFF), 1);
    }
}

// The boot pictures come before the sound bank: the ambient-sound key must not try
// to play the effect that is not loaded yet.
TEST_F(SlideshowTest, AmbientSoundKeyDuringTheBootPicturesIsHarmless)
{
    gGamePrefs.ambientSounds = 1;
    ASSERT_FALSE(IsSoundEffectLoaded(kEffect_Ambient));
    SetScript([](int call) -> std::vector<int> {
        if (call == 1 || call == 7)
            return {SDL_SCANCODE_B};
        return call >= 6 && call % 2 == 0 ? std::vector<int>{SDL_SCANCODE_SPACE} : std::vector<int>{};
    });

    EXPECT_NO_THROW(DoBootSlideshow());

    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(gAmbientChannel, -1);
    ExpectNothingLeft();
}

TEST_F(SlideshowTest, MissingPictureIsAnAssertionOfTheSlideshow)
{
    const SlideshowEntry entries[] = {{":images:NoSuchPicture.tga", nullptr}, {nullptr, nullptr}};
    EXPECT_THROW(Slideshow(entries), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().back().title, "Gorvalix: Assertion Failed!");
    EXPECT_EQ(TestSupport::MessageBoxes().back().text.rfind("result == noErr\nSlideshow:", 0), 0u)
        << TestSupport::MessageBoxes().back().text;
    Render_FreeBackdrop();
}

}  // namespace
