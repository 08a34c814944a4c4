// The infobar gauges as the backdrop shows them: each drawn at its place from its
// sprite frame, only the ones marked dirty, and nothing uploaded when nothing is.
#include "../render/GLTestSupport.h"

#include "app/Shell.h"
#include "game/GameState.h"
#include "frontend/Infobar.h"
#include "game/Score.h"
#include "game/Weapons.h"
#include "images/Sprites.h"
#include "toolbox/Memory.h"
#include "toolbox/QuickDraw.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSpriteSize = 8;
constexpr uint32_t kBackground = 0xFF203040;

// Frame f is an opaque 8 x 8 square whose red is 5 f, so a pixel names its frame.
uint32_t FrameColour(int frame)
{
    return 0xFF008011u | uint32_t(frame * 5) << 16;
}

class InfobarGauges : public GLTest::GLTestBase {
protected:
    void SetUp() override
    {
        GLTestBase::SetUp();
        if (IsSkipped())
            return;
        // One window pixel per port pixel.
        SDL_SetWindowSize(gSDLWindow, kScreenPortWidth, kScreenPortHeight);
        SDL_PumpEvents();
        RefreshDrawableSize();
        SetPort(gCoverWindow);
        MakeView({9, 118, 110, 12});

        DisposeSpriteGroup(kInfobarSpriteGroup);
        for (int f = 0; f < MAX_SPRITE_FRAMES; f++) {
            Ptr pixels = NewPtr(kSpriteSize * kSpriteSize * 4);
            const uint32_t c = FrameColour(f);
            const uint8_t argb[4] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
            for (int i = 0; i < kSpriteSize * kSpriteSize; i++)
                std::memcpy(pixels + i * 4, argb, 4);
            AddSpriteFrame(kInfobarSpriteGroup, kSpriteSize, kSpriteSize, pixels);
        }

        _FillRect(0, 0, kScreenPortWidth, kScreenPortHeight, kBackground);
        gScore = 0;
        gTimeRemaining = 0;
        gFuel = 0;
        gPlayerHealth = 1.0f;
        gLives = 2;
        gCurrentWeapon = kWeapon_Blaster;
        std::memset(gWeaponAmmo, 0, sizeof gWeaponAmmo);
        std::memset(gEggsSaved, 0, sizeof gEggsSaved);
        gInfobarDirty = 0;
        ShowPort();
    }

    void TearDown() override
    {
        if (!IsSkipped())
            DisposeSpriteGroup(kInfobarSpriteGroup);
        GLTestBase::TearDown();
    }

    // Uploads the port's damage to the backdrop and draws it over the whole window.
    void ShowPort()
    {
        Render_StartFrame();
        Render_DrawBackdrop(false);
        Render_EndFrame();
    }

    void Redraw(uint16_t dirty)
    {
        gInfobarDirty = dirty;
        UpdateInfobar();
        EXPECT_EQ(gInfobarDirty, 0);
        ShowPort();
    }

    // The colour the window shows at port pixel (x, y).
    static uint32_t Shown(int x, int y)
    {
        const GLTest::RGB c = GLTest::ReadPixel(x, kScreenPortHeight - 1 - y);
        return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    }

    // The frame shown by the sprite whose top-left corner is (x, y); -1 if none.
    static int FrameAt(int x, int y)
    {
        const uint32_t c = Shown(x + kSpriteSize / 2, y + kSpriteSize / 2);
        for (int f = 0; f < MAX_SPRITE_FRAMES; f++)
            if (c == FrameColour(f))
                return f;
        return -1;
    }

    // The digits shown by a number whose last digit is at (x, y), most significant first.
    static std::vector<int> DigitsAt(int x, int y, int count)
    {
        std::vector<int> digits;
        for (int i = count - 1; i >= 0; i--)
            digits.push_back(FrameAt(x - 16 * i, y) - 5);
        return digits;
    }
};

TEST_F(InfobarGauges, ScoreShowsEightDigitsWithLeadingZeros)
{
    const struct {
        uint32_t score;
        std::vector<int> digits;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {90210, {0, 0, 0, 9, 0, 2, 1, 0}},
        {12345678, {1, 2, 3, 4, 5, 6, 7, 8}},
        {123456789, {2, 3, 4, 5, 6, 7, 8, 9}},  // only the last eight fit
    };
    for (const auto& c : cases) {
        gScore = c.score;
        Redraw(INFOBAR_DIRTY_SCORE);
        EXPECT_EQ(DigitsAt(263, 413, 8), c.digits) << "score " << c.score;
    }
}

TEST_F(InfobarGauges, TimeShowsMinutesAndSeconds)
{
    const struct {
        float remaining;
        std::vector<int> minutes, seconds;
    } cases[] = {
        {1200.0f, {2, 0}, {0, 0}},
        {1199.7f, {1, 9}, {5, 9}},  // a started second still shows
        {65.0f, {0, 1}, {0, 5}},
        {0.4f, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        gTimeRemaining = c.remaining;
        Redraw(INFOBAR_DIRTY_TIMER);
        EXPECT_EQ(DigitsAt(31, 52, 2), c.minutes) << c.remaining << " s";
        EXPECT_EQ(DigitsAt(69, 52, 2), c.seconds) << c.remaining << " s";
    }
}

TEST_F(InfobarGauges, FuelGaugeRunsFromFrame16FullTo44Empty)
{
    const struct {
        float fuel;
        int frame;
    } cases[] = {{MAX_FUEL, 16}, {14.0f, 30}, {13.5f, 30}, {0.0f, 44}};
    for (const auto& c : cases) {
        gFuel = c.fuel;
        Redraw(INFOBAR_DIRTY_FUEL);
        EXPECT_EQ(FrameAt(38, 274), c.frame) << "fuel " << c.fuel;
    }
}

TEST_F(InfobarGauges, HealthBarIsRedUpToTheHealthAndBlackBeyond)
{
    const uint32_t red = 0xFF900008;
    const uint32_t black = 0xFF000000;
    const struct {
        float health;
        int split;  // first black column
    } cases[] = {{1.0f, 402}, {0.5f, 295}, {0.0f, 189}, {-0.3f, 189}};
    for (const auto& c : cases) {
        Redraw(INFOBAR_DIRTY_HEALTH);  // a full bar first, so the black part is new
        gPlayerHealth = c.health;
        Redraw(INFOBAR_DIRTY_HEALTH);
        for (int y : {457, 461, 465}) {
            if (c.split > 189) {
                EXPECT_EQ(Shown(189, y), red) << "health " << c.health;
            }
            EXPECT_EQ(Shown(c.split - 1, y), c.split > 189 ? red : kBackground) << "health " << c.health;
            if (c.split < 402) {
                EXPECT_EQ(Shown(c.split, y), black) << "health " << c.health;
            }
            EXPECT_EQ(Shown(401, y), c.split == 402 ? red : black) << "health " << c.health;
            EXPECT_EQ(Shown(402, y), kBackground) << "health " << c.health;
        }
        EXPECT_EQ(Shown(300, 456), kBackground);
        EXPECT_EQ(Shown(300, 466), kBackground);
        gPlayerHealth = 1.0f;
    }
}

TEST_F(InfobarGauges, EggMarksOnlyForSavedSpecies)
{
    gEggsSaved[0] = 1;
    gEggsSaved[2] = 3;
    gEggsSaved[4] = 1;
    Redraw(INFOBAR_DIRTY_EGGS);
    EXPECT_EQ(FrameAt(463, 415), 45);
    EXPECT_EQ(FrameAt(463 + 29, 415), -1);
    EXPECT_EQ(FrameAt(463 + 58, 415), 47);
    EXPECT_EQ(FrameAt(463 + 87, 415), -1);
    EXPECT_EQ(FrameAt(463 + 116, 415), 49);
}

TEST_F(InfobarGauges, LivesShowTheLastDigit)
{
    for (int16_t lives : {0, 2, 13}) {
        gLives = lives;
        Redraw(INFOBAR_DIRTY_LIVES);
        EXPECT_EQ(FrameAt(44, 452), lives % 10 + 5) << lives << " lives";
    }
}

TEST_F(InfobarGauges, WeaponIconAndItsAmmunition)
{
    gCurrentWeapon = kWeapon_Triple;
    gWeaponAmmo[kWeapon_Triple] = 42;
    gWeaponAmmo[kWeapon_Blaster] = 999;
    Redraw(INFOBAR_DIRTY_WEAPON);
    EXPECT_EQ(FrameAt(21, 133), int(kWeapon_Triple));
    EXPECT_EQ(DigitsAt(64, 213, 3), (std::vector<int>{0, 4, 2}));

    gCurrentWeapon = kWeapon_Blaster;
    Redraw(INFOBAR_DIRTY_WEAPON);
    EXPECT_EQ(FrameAt(21, 133), int(kWeapon_Blaster));
    EXPECT_EQ(DigitsAt(64, 213, 3), (std::vector<int>{9, 9, 9}));
}

TEST_F(InfobarGauges, OnlyDirtyGaugesAreRedrawnAndACleanFrameUploadsNothing)
{
    gScore = 11;
    gLives = 1;
    Redraw(0xFFFF);
    ASSERT_EQ(FrameAt(44, 452), 6);

    // Lives changed but not marked: the old digit stays; the score is marked and shows.
    gLives = 3;
    gScore = 22;
    Redraw(INFOBAR_DIRTY_SCORE);
    EXPECT_EQ(FrameAt(44, 452), 6);
    EXPECT_EQ(DigitsAt(263, 413, 2), (std::vector<int>{2, 2}));

    // Nothing marked: nothing drawn, no damage, no texel sent to the backdrop.
    const int64_t before = gBackdropTexelsUploaded;
    Redraw(0);
    EXPECT_FALSE(gCoverWindow->damaged);
    EXPECT_EQ(gBackdropTexelsUploaded - before, 0);

    // One gauge marked: only its rectangle is uploaded.
    gFuel = 0.0f;
    const int64_t beforeFuel = gBackdropTexelsUploaded;
    Redraw(INFOBAR_DIRTY_FUEL);
    EXPECT_EQ(gBackdropTexelsUploaded - beforeFuel, kSpriteSize * kSpriteSize);
}

}  // namespace
