// The main menu's carousel: turning it both ways with wrap-around, each turn ending
// exactly on its target, presses during a turn ignored, the item placement, the
// falling models, the help line, and the choice and angle kept across visits.
#include "ScreensTestSupport.h"

#include "app/MathUtils.h"
#include "frontend/MainMenu.h"
#include "frontend/Prefs.h"
#include "frontend/ScreenModels.h"
#include "frontend/TitleScreens.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"
#include "toolbox/Font.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <vector>

using namespace ScreensTest;

namespace {

// The step is a fifth of a circle, 2 pi / 5 or about 1.2566 rad. Two passes of 0.625 rad reach
// 1.25, so the third has just 0.0066 left to cover and has to be cut short there.
constexpr float kStep = kMenuCarouselStep;

struct MenuState {
    int selection;
    float angle;
};

// Reads the menu's own globals, so a script can call it in the middle of DoMainMenu and get the
// state as of that input call.
MenuState Now()
{
    return {gMenuSelection, gMenuCarouselAngle};
}

// The move routine serves as the mark of an object's kind; each match adds 1.
int CountByMoveCall(ObjNodeMoveCall call)
{
    int n = 0;
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
        n += node->MoveCall == call;
    return n;
}

// The selection, the angle and the drop timer are globals that outlive a visit to the menu. Each
// test therefore puts them back to item 0, angle 0 and no elapsed drop time, or its expected call
// numbers and angles would depend on the test that ran before.
class MainMenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        gMenuSelection = 0;
        gMenuCarouselAngle = 0.0f;
        gMenuDropTimer = 0.0f;
    }
};

// With 1/4 s frames a turn takes three passes (0.625 rad each, the third clamped),
// each ending with an input call; the menu's own loop asks again after that.
TEST_F(MainMenuTest, TurnsWrapBothWaysAndEndExactlyOnTheTarget)
{
    // Entry n is the state as input call n begins, before the key returned by that call takes
    // effect: the LEFT of call 2 first shows in entry 3.
    std::vector<MenuState> at;
    SetScript([&](int call) -> std::vector<int> {
        at.push_back(Now());
        switch (call) {
        case 2:
            return {SDL_SCANCODE_LEFT};   // 0 -> 4
        case 3:
            return {SDL_SCANCODE_RIGHT};  // during the turn: ignored
        case 8:
            return {SDL_SCANCODE_RIGHT};  // 4 -> 0
        case 14:
            return {SDL_SCANCODE_RIGHT};  // 0 -> 1
        case 20:
            return {SDL_SCANCODE_LEFT};   // 1 -> 0
        case 26:
            return {SDL_SCANCODE_RETURN};
        default:
            return {};
        }
    });

    DoMainMenu();

    // Entry 26 is the highest one read below, so a menu that ended early has to stop the test here
    // rather than be indexed past its end.
    ASSERT_GE(at.size(), 27u);
    EXPECT_FLOAT_EQ(at[3].angle, 2.5f * kFrame);
    EXPECT_FLOAT_EQ(at[4].angle, 2.0f * 2.5f * kFrame);
    struct Expect {
        int call;
        int selection;
        float angle;
    };
    // The LEFT of call 2 is finished by call 5. Call 7 shows that the RIGHT of call 3 was dropped
    // and not queued, since a queued press would by then be turning the carousel back. RIGHT
    // lowers the angle and LEFT raises it, so 4 -> 0 comes back to 0 and 0 -> 1 ends at minus one
    // step.
    for (const Expect& e : {Expect{1, 0, 0.0f}, Expect{5, 4, kStep}, Expect{7, 4, kStep}, Expect{11, 0, 0.0f},
                            Expect{17, 1, -kStep}, Expect{23, 0, 0.0f}, Expect{26, 0, 0.0f}}) {
        SCOPED_TRACE(e.call);
        EXPECT_EQ(at[size_t(e.call)].selection, e.selection);
        EXPECT_EQ(at[size_t(e.call)].angle, e.angle);  // exactly: a turn lands on its target
    }
    EXPECT_EQ(gMenuSelection, 0);
    ExpectNothingLeft();
}

// Item i stands at i x 2 pi / 5 + the carousel angle on a circle of 310 around
// (0, 0, -5); the dinosaur is turned a further quarter to show its side.
TEST_F(MainMenuTest, PositionsTheItemsOnTheCircle)
{
    // Placement needs nothing but objects with coordinates, so bare ones fill the carousel and no
    // model file is loaded.
    for (int i = 0; i < kMenuCarouselItems; i++) {
        NewObjectDefinition def{};
        def.genre = 2;
        def.slot = 10;
        def.scale = 1.0f;
        gMenuCarousel[i] = MakeNewObject(&def);
    }
    struct Case {
        float angle;
        int item;
        float x, z, rotY;
    };
    // With a = item x step + carousel angle, x is 310 sin a and z is 310 cos a - 5. Item 1 at
    // angle 0 has a = 72 degrees, giving x = 310 x 0.9511 = 294.83 and z = 310 x 0.3090 - 5 =
    // 90.80. At angle -step the two cancel and the item stands in front, at z = 305.
    const Case cases[] = {
        {0.0f, 0, 0.0f, 305.0f, kPi / 2},
        {0.0f, 1, 294.8275f, 90.7953f, kStep},
        {0.0f, 3, -182.2135f, -255.7953f, 3 * kStep},
        {0.0f, 4, -294.8275f, 90.7953f, 4 * kStep},
        {-kStep, 1, 0.0f, 305.0f, 0.0f},
        {-kStep, 0, -294.8275f, 90.7953f, -kStep + kPi / 2},
        {kPi / 2, 0, 310.0f, -5.0f, kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " item " << c.item);
        gMenuCarouselAngle = c.angle;
        PositionMenuCarousel();
        const ObjNode* item = gMenuCarousel[c.item];
        EXPECT_NEAR(item->Coord.x, c.x, 0.01f);
        EXPECT_EQ(item->Coord.y, 0.0f);
        EXPECT_NEAR(item->Coord.z, c.z, 0.01f);
        EXPECT_NEAR(item->Rot.y, c.rotY, 1e-5f);
        // Row 3 of the matrix holds the translation. Checking it as well as Coord catches a
        // placement that changes the coordinates but leaves the matrix stale.
        EXPECT_NEAR(item->BaseTransformMatrix.value[3][0], c.x, 0.01f) << "transform not updated";
    }
    // The array still points at the deleted objects, and it is global. Clearing it keeps later
    // tests from following dead pointers, and one of them takes a non-null first item as the sign
    // that the menu is up.
    DeleteAllObjects();
    for (ObjNode*& item : gMenuCarousel)
        item = nullptr;
}

TEST_F(MainMenuTest, BuildsTheFiveItemsAndTheCentrePiece)
{
    // The expectations sit inside the script, so a menu that never asked for input would pass
    // without checking anything; this flag rules that out.
    bool checked = false;
    SetScript([&](int call) -> std::vector<int> {
        if (call == 0) {
            checked = true;
            ObjNode* dino = gMenuCarousel[0];
            EXPECT_EQ(dino->Genre, 0);
            EXPECT_EQ(dino->Skeleton->Definition, gLoadedSkeletonsList[SKELETON_TYPE_DEINON]);
            EXPECT_EQ(dino->Skeleton->ActiveAnim, 1);
            EXPECT_FLOAT_EQ(dino->Skeleton->AnimRate, 0.8f);
            EXPECT_FLOAT_EQ(dino->Scale.x, 0.8f);
            // Model index in the screen group for each item: item 3 uses model 0 and item 4 uses
            // model 3. Item 0 is the skeleton dinosaur, so its -1 is never used as an index.
            const int models[kMenuCarouselItems] = {-1, 1, 2, 0, 3};
            for (int i = 0; i < kMenuCarouselItems; i++) {
                SCOPED_TRACE(i);
                ObjNode* item = gMenuCarousel[i];
                EXPECT_EQ(item->Slot, 10);
                EXPECT_TRUE(item->StatusBits & STATUS_HELD);
                if (i > 0) {
                    EXPECT_EQ(item->Genre, 1);
                    EXPECT_EQ(item->MeshList[0], gObjectGroupList[kScreenModelGroup][models[i]].meshes[0]);
                    EXPECT_FLOAT_EQ(item->Scale.x, 1.0f);
                }
            }
            ObjNode* centre = nullptr;
            for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
                if (node->MoveCall == MoveMenuCentrePiece)
                    centre = node;
            // ASSERT macros return void and cannot be used in a lambda that returns a vector. The
            // failure is recorded by hand, and the key press leaves the menu before the null
            // pointer is used.
            if (!centre) {
                ADD_FAILURE() << "no centre piece";
                return {SDL_SCANCODE_SPACE};
            }
            EXPECT_EQ(centre->MeshList[0], gObjectGroupList[kScreenModelGroup][5].meshes[0]);
            EXPECT_FLOAT_EQ(centre->Scale.x, 5.0f);
            EXPECT_FLOAT_EQ(centre->Scale.y, 2.5f);
            EXPECT_FLOAT_EQ(centre->Scale.z, 5.0f);
            EXPECT_TRUE(centre->StatusBits & STATUS_ENV_MAP);
            EXPECT_FLOAT_EQ(centre->Rot.y, kFrame) << "turned once by its move routine";
        }
        return call == 1 ? std::vector<int>{SDL_SCANCODE_SPACE} : std::vector<int>{};
    });

    DoMainMenu();

    EXPECT_TRUE(checked);
    ExpectNothingLeft();
}

// A model drops every frame longer than 0.2 s, but none while the carousel turns.
TEST_F(MainMenuTest, DropsFallingModelsExceptDuringATurn)
{
    // Both lists get one entry per input call, so their index is the call number.
    std::vector<int> fallers;
    std::vector<float> newestY;
    SetScript([&](int call) -> std::vector<int> {
        fallers.push_back(CountByMoveCall(MoveMenuFallingModel));
        float lowest = 1e9f, highest = -1e9f;
        for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode)
            if (node->MoveCall == MoveMenuFallingModel) {
                EXPECT_LE(std::abs(node->Coord.x), 350.0f);
                EXPECT_GE(node->Coord.z, -200.0f);
                EXPECT_LE(node->Coord.z, 500.0f);
                lowest = std::min(lowest, node->Coord.y);
                highest = std::max(highest, node->Coord.y);
            }
        // All fallers start at the same height and sink at the same speed, so the highest one is
        // the newest.
        newestY.push_back(highest);
        if (call == 3)
            return {SDL_SCANCODE_RIGHT};
        if (call == 10)
            return {SDL_SCANCODE_LEFT};  // back to item 0, to leave for a game
        // Staying until call 50 gives the first models time to drop out of sight. Six of the 51
        // passes belong to the two turns, so about 45 models are made; finding fewer than 40 shows
        // that fallen ones are deleted.
        return call == 50 ? std::vector<int>{SDL_SCANCODE_RETURN} : std::vector<int>{};
    });

    DoMainMenu();

    ASSERT_GE(fallers.size(), 51u);
    for (int call = 0; call <= 3; call++)
        EXPECT_EQ(fallers[size_t(call)], call + 1) << call;
    // Calls 4 to 6 are the three passes of the turn begun at call 3: the count stands still, then
    // goes on with the first pass after it.
    for (int call = 4; call <= 6; call++)
        EXPECT_EQ(fallers[size_t(call)], 4) << "made during the turn, call " << call;
    EXPECT_EQ(fallers[7], 5);
    // Made above and moved once before the call: 400 - 70 x 1/4.
    EXPECT_FLOAT_EQ(newestY[0], 400.0f - 70.0f * kFrame);
    // A model falls 17.5 per frame from 400 and goes once below -250: 38 frames.
    EXPECT_LT(fallers[50], 40);
    ExpectNothingLeft();
}

TEST_F(MainMenuTest, HelpLineShowsBelowTheRaisedPane)
{
    const char* text = "Use the Arrow Keys to change the Selection.  Press the Spacebar to make a Selection.";
    for (bool showHelp : {true, false}) {
        SCOPED_TRACE(showHelp);
        gGamePrefs.showHelpInMainMenu = showHelp;
        // None of the expectations accepts -1, so a menu that ends before call 3 fails in both
        // rounds.
        int paneBottom = -1;
        int portWhite = -1, portBlack = -1;
        int screenWhite = -1;
        SetScript([&](int call) -> std::vector<int> {
            if (call == 3) {
                paneBottom = gGameViewInfoPtr->paneClip.bottom;
                portWhite = CountPortPixels(0, 0, 640, 480, 0xFFFFFF);
                portBlack = CountPortPixels(0, 0, 640, 480, 0x000000);
                // The frame just shown: the software GL keeps the back buffer
                // through the swap. The strip under the pane shows the port.
                screenWhite = 0;
                for (int x = 0; x < GLTest::kWindowWidth; x++)
                    for (int y = 0; y < 16; y++) {  // the pane starts 11 x 1.5 pixels up
                        // GL counts rows from the bottom of the window. The pane's lower edge is
                        // raised by 11 port rows, or 16.5 window rows, so rows 0 to 15 lie wholly
                        // beneath it.
                        const GLTest::RGB p = GLTest::ReadPixel(x, y);
                        // A threshold on all three channels is used instead of exact white, so
                        // slightly darker text pixels still count.
                        screenWhite += p.r > 200 && p.g > 200 && p.b > 200;
                    }

            }
            return call == 4 ? std::vector<int>{SDL_SCANCODE_RETURN} : std::vector<int>{};
        });

        DoMainMenu();

        if (showHelp) {
            const int w = TextWidthC(text);
            // The line is centred on the 640 wide port, so its box begins half a text width left
            // of 320.
            const int left = 320 - w / 2;
            EXPECT_EQ(paneBottom, 11);
            EXPECT_GT(portWhite, 0);
            EXPECT_EQ(portWhite + portBlack, 640 * 480) << "black port, white text";
            // Only inside the text's box.
            EXPECT_EQ(CountPortPixels(left, 478 - Mirel::Font::kPenOffsetY, left + w, 480, 0xFFFFFF), portWhite);
            EXPECT_GT(screenWhite, 0);
        } else {
            EXPECT_EQ(paneBottom, 0);
            EXPECT_EQ(portBlack, 640 * 480);
            EXPECT_EQ(screenWhite, 0);
        }
        ExpectNothingLeft();
    }
}

// Leaving for the help picture and coming back shows the same item at the same angle.
TEST_F(MainMenuTest, KeepsTheChoiceAndTheAngleAcrossVisits)
{
    int visit = 0;
    int visitStart = 0;
    bool wasInMenu = false;
    MenuState secondVisit{-1, 0};
    TQ3Point3D helpItemAtReturn{};
    int helpCalls = 0;
    SetScript([&](int call) -> std::vector<int> {
        // A filled carousel is taken as the sign that the menu is up, and the change from empty to
        // filled as the start of a visit. This relies on the menu clearing the array when it
        // leaves.
        const bool inMenu = gMenuCarousel[0] != nullptr;
        if (inMenu && !wasInMenu) {
            visit++;
            visitStart = call;
            if (visit == 2) {
                secondVisit = Now();
                helpItemAtReturn = gMenuCarousel[kMenuItem_Help]->Coord;
            }
        }
        wasInMenu = inMenu;

        // With neither a carousel nor a 3D view, the call is counted as coming from the help
        // picture. Escape is down on odd calls and up on even ones, so the picture gets a fresh
        // press wherever its polling starts.
        if (!inMenu && !gGameViewInfoPtr) {
            helpCalls++;
            return call % 2 ? std::vector<int>{SDL_SCANCODE_ESCAPE} : std::vector<int>{};
        }
        // Key presses are timed from the start of each visit, because the number of calls spent in
        // the help picture is not fixed.
        const int k = call - visitStart;
        // The first visit goes right twice, from item 0 to the help item. The second goes left
        // twice, back to the play item, whose choice ends DoMainMenu.
        const int sideways = visit == 1 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
        if (k == 2 || k == 8)
            return {sideways};
        if (k == 14)
            return {SDL_SCANCODE_RETURN};
        return {};
    });

    DoMainMenu();

    EXPECT_EQ(visit, 2);
    EXPECT_GT(helpCalls, 4) << "the help picture was shown";
    EXPECT_EQ(secondVisit.selection, kMenuItem_Help);
    // Two steps to the right, not reset or wrapped. The help item's own offset cancels this angle,
    // which puts it in front at x = 0, z = 310 - 5 = 305.
    EXPECT_EQ(secondVisit.angle, -kStep - kStep);
    EXPECT_NEAR(helpItemAtReturn.x, 0.0f, 0.01f);
    EXPECT_NEAR(helpItemAtReturn.z, 305.0f, 0.01f);
    EXPECT_EQ(gMenuSelection, kMenuItem_Play);
    EXPECT_EQ(gMenuCarouselAngle, 0.0f);
    ExpectNothingLeft();
}

}  // namespace
