/*
 * Checks what the alert functions leave behind: a line on stdout, a message box, a
 * Mirel::QuitRequest when the program has to end, and a preferences file when it ends cleanly. An
 * environment first moves the process into a scratch folder, and the fixture then clears boxes,
 * preferences and output before each test, so that what a test finds is its own doing. The boxes
 * land in the recorder of TestSupport instead of on a screen. The last test swaps that recorder
 * for a function that fails and reads stderr instead.
 */
#include "TestSupport.h"

#include "app/Alerts.h"
#include "frontend/Prefs.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Toolbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using TestSupport::MessageBoxes;

namespace {

// The process works in a scratch folder with its own preferences base, so that the
// clean quit's preferences save lands there.
class AlertsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The folder has to exist before ScopedCurrentDir enters it, because fs::current_path
        // throws on a missing one.
        fs::create_directories(root_ / "cwd");
        cwd_ = std::make_unique<TestSupport::ScopedCurrentDir>(root_ / "cwd");
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        if (!Mirel::Files::IsInitialized())
            Mirel::Files::Init();
    }

    static fs::path PrefsPath() { return root_.Path() / "config" / "Gorvalix" / "Prefs"; }

private:
    // Static, so that PrefsPath() can be asked without an environment object; the folder is made
    // before main and removed at the exit.
    static inline TestSupport::TempDir root_;
    std::unique_ptr<TestSupport::ScopedCurrentDir> cwd_;
};

[[maybe_unused]] ::testing::Environment* const gAlertsEnvironment =
    ::testing::AddGlobalTestEnvironment(new AlertsEnvironment);

class Alerts : public ::testing::Test {
protected:
    // The recorded boxes and the preferences file outlive a test, so both are cleared here;
    // removing a file that does not exist is no error. The capture starts last and stays open
    // until the test calls Printed().
    void SetUp() override
    {
        TestSupport::ClearMessageBoxes();
        fs::remove(AlertsEnvironment::PrefsPath());
        InitDefaultPrefs();
        testing::internal::CaptureStdout();
    }

    // Ends the capture as well as returning its text, so a test calls it exactly once. A test that
    // has no interest in the text calls it too, since gtest allows only one stdout capture at a
    // time and the next SetUp() would abort.
    std::string Printed() { return testing::internal::GetCapturedStdout(); }

    void ExpectOneBox(uint32_t flags, const std::string& title, const std::string& text)
    {
        // Stops this helper before the lines below index an empty list.
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].flags, flags);
        EXPECT_EQ(MessageBoxes()[0].title, title);
        EXPECT_EQ(MessageBoxes()[0].text, text);
    }

    bool PrefsSaved() { return fs::exists(AlertsEnvironment::PrefsPath()); }
};

}  // namespace

TEST_F(Alerts, NonFatalAlertReturns)
{
    DoAlert("Disk is dusty");
    EXPECT_EQ(Printed(), "GORVALIX ALERT: Disk is dusty\n");
    ExpectOneBox(0x20, "Gorvalix", "Disk is dusty");
    EXPECT_FALSE(PrefsSaved());
}

TEST_F(Alerts, FatalAlertQuitsCleanlyAndSavesPrefs)
{
    // The quit arrives as an exception, so the test can go on and look at what was printed, shown
    // and saved before it.
    EXPECT_THROW(DoFatalAlert("Cannot locate the Gorvalix Data folder."), Mirel::QuitRequest);
    EXPECT_EQ(Printed(), "GORVALIX FATAL ALERT: Cannot locate the Gorvalix Data folder.\n");
    ExpectOneBox(0x10, "Gorvalix: Fatal Alert", "Cannot locate the Gorvalix Data folder.");
    EXPECT_TRUE(PrefsSaved());
}

// The two strings are joined by a line break in both the print and the box. The exception is the
// same as for DoFatalAlert, and only the absent preferences file tells the two apart.
TEST_F(Alerts, SecondFatalFormSkipsTheCleanQuit)
{
    EXPECT_THROW(DoFatalAlert2("Attempted to Double Delete an Object.  Object was already deleted!", "7"),
                 Mirel::QuitRequest);
    EXPECT_EQ(Printed(), "GORVALIX FATAL ALERT: Attempted to Double Delete an Object.  Object was already deleted!\n7\n");
    ExpectOneBox(0x10, "Gorvalix: Fatal Alert", "Attempted to Double Delete an Object.  Object was already deleted!\n7");
    EXPECT_FALSE(PrefsSaved());
}

TEST_F(Alerts, AssertionShowsExpressionFunctionAndLine)
{
    EXPECT_THROW(DoAssert("index >= 0", "Pool_Next", 165), Mirel::QuitRequest);
    // The console gets expression and place on one line, parted by a dash, while the box puts the
    // place on a second line.
    EXPECT_EQ(Printed(), "GORVALIX ASSERTION FAILED: index >= 0 - Pool_Next:165\n");
    ExpectOneBox(0x10, "Gorvalix: Assertion Failed!", "index >= 0\nPool_Next:165");
    EXPECT_FALSE(PrefsSaved());
}

namespace {

void CheckPositive(int value)
{
    GAME_ASSERT(value > 0);
}

// The line number is passed in, so the test can compare the whole text; in CheckPositive it is the
// macro's own line, which moves with every edit above it.
void CheckAtFixedLine(bool ok)
{
    GAME_ASSERT_MESSAGE_AT(ok, "shadow texture already allocated", 249);
}

}  // namespace

TEST_F(Alerts, AssertionMacrosRecordTextFunctionAndLine)
{
    EXPECT_NO_THROW(CheckPositive(1));
    EXPECT_THROW(CheckPositive(0), Mirel::QuitRequest);
    EXPECT_THROW(CheckAtFixedLine(false), Mirel::QuitRequest);
    // Closes the capture; the printed text is not compared here.
    Printed();
    ASSERT_EQ(MessageBoxes().size(), 2u);
    // Compares the beginning only, up to the colon before the line number.
    EXPECT_EQ(MessageBoxes()[0].text.rfind("value > 0\nCheckPositive:", 0), 0u);
    EXPECT_EQ(MessageBoxes()[1].text, "shadow texture already allocated\nCheckAtFixedLine:249");
}

// Both forms show the bare number as an ordinary alert, with the title and flags of DoAlert.
// ShowSystemErr then quits the clean way, which is why the preferences are there.
TEST_F(Alerts, SystemErrors)
{
    ShowSystemErr_NonFatal(-39);
    EXPECT_THROW(ShowSystemErr(-43), Mirel::QuitRequest);
    EXPECT_EQ(Printed(), "GORVALIX ALERT: -39\nGORVALIX ALERT: -43\n");
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].flags, 0x20u);
    EXPECT_EQ(MessageBoxes()[1].title, "Gorvalix");
    EXPECT_EQ(MessageBoxes()[1].text, "-43");
    EXPECT_TRUE(PrefsSaved());
}

TEST_F(Alerts, OpenGLErrorText)
{
    // The error code is shown in hexadecimal and the line number in decimal.
    EXPECT_THROW(DoOpenGLErrorAlert(0x502, "Render_DrawMeshList", 412), Mirel::QuitRequest);
    Printed();
    ExpectOneBox(0x10, "Gorvalix: Fatal Alert", "OpenGL error 0x502\nin Render_DrawMeshList:412");
}

TEST_F(Alerts, LongBoxTextsAreCutAt1023Bytes)
{
    std::string longText(2000, 'x');
    EXPECT_THROW(DoAssert(longText.c_str(), "F", 1), Mirel::QuitRequest);
    EXPECT_THROW(DoFatalAlert2(longText.c_str(), "y"), Mirel::QuitRequest);
    std::string printed = Printed();
    ASSERT_EQ(MessageBoxes().size(), 2u);
    // The 2000 letters alone exceed the limit, so the place \"F:1\" and the second string \"y\"
    // are lost from the boxes.
    EXPECT_EQ(MessageBoxes()[0].text, std::string(1023, 'x'));
    EXPECT_EQ(MessageBoxes()[1].text, std::string(1023, 'x'));
    // The assertion's printed line is not cut.
    EXPECT_NE(printed.find("GORVALIX ASSERTION FAILED: " + longText + " - F:1\n"), std::string::npos);
}

TEST_F(Alerts, CleanQuitSavesEveryTime)
{
    EXPECT_THROW(CleanQuit(), Mirel::QuitRequest);
    EXPECT_TRUE(PrefsSaved());
    // With the first file gone, only a second save can bring it back.
    fs::remove(AlertsEnvironment::PrefsPath());
    EXPECT_THROW(CleanQuit(), Mirel::QuitRequest);
    EXPECT_TRUE(PrefsSaved());
    Printed();
    EXPECT_TRUE(MessageBoxes().empty());
}

namespace {

// A display that cannot show boxes, as Xvfb without core fonts: SDL reports -1.
int FailingMessageBox(uint32_t, const char*, const char*)
{
    // SDL keeps this text as its last error, and the test below expects to find it on stderr.
    SDL_SetError("No fonts available");
    return -1;
}

// Puts the failing box in place for one test and the recorder back after it.
class AlertsWithoutBoxes : public Alerts {
protected:
    // The base SetUp() already captures stdout; this adds stderr, which gtest captures separately.
    void SetUp() override
    {
        Alerts::SetUp();
        SetMessageBoxFunc(FailingMessageBox);
        testing::internal::CaptureStderr();
    }
    // The box function is shared by the whole process, so later tests would record nothing if the
    // failing one stayed.
    void TearDown() override { TestSupport::RestoreMessageBoxRecorder(); }
};

}  // namespace

TEST_F(AlertsWithoutBoxes, AlertsStillReachStderrAndFatalOnesStillQuit)
{
    struct Case {
        const char* name;
        void (*raise)();
        bool quits;
        const char* text;
    };
    const Case cases[] = {
        {"alert", [] { DoAlert("Disk is dusty"); }, false, "Disk is dusty"},
        {"fatal alert", [] { DoFatalAlert("Cannot locate the Gorvalix Data folder."); }, true,
         "Cannot locate the Gorvalix Data folder."},
        {"assertion", [] { DoAssert("x > 0", "Move", 12); }, true, "x > 0\nMove:12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quits)
            EXPECT_THROW(c.raise(), Mirel::QuitRequest);
        else
            EXPECT_NO_THROW(c.raise());
        // Taking the text ends the capture, so it is started again at the end of each round; each
        // case is then judged by its own output alone.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("could not show the message box"), std::string::npos) << err;
        EXPECT_NE(err.find("No fonts available"), std::string::npos) << err;
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
        testing::internal::CaptureStderr();
    }
    // Closes the capture that the last round opened.
    testing::internal::GetCapturedStderr();
    Printed();
}
